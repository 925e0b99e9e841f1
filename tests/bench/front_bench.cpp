// The script catalogue and the player scan on a generated program directory: 1,000 scripts
// (directories of 18 scripts and an archive of 100 scripts with pictures) and 200 player scripts.
// Every figure is this thread's CPU time. Besides Google Benchmark's table it prints, at exit, one
// "name value unit" line per figure:
//   catalogue_cold <ms> ms   load, scan and save without a cache
//   catalogue_warm <ms> ms   the same with the cache the cold run wrote
//   list_build <ms> ms       the All list's whole construction on the warm tree, the system task
//                            holding the index lists as in the game (items render when shown)
//   player_scan <ms> ms      the scan of player\ at start-up
//   list_build_5000, list_build_20000 <ms> ms
//                            list_build on trees of 5,000 and 20,000 scripts
//   list_build_20000_over_5000 <x>
//                            the ratio of those two, measured in the same run: what the checks read
//                            (the list grows no faster than its count: at most about 4)
//   list_large_files, list_crowded_archive <ms> ms, and _wall <ms> ms
//                            the All list built without a cache over a folder of 4,000 files of
//                            15 MiB (a script's header, then a hole) and over an archive of 1,000,000
//                            entries of one script each: the time until it appears (target: 2 s), in
//                            CPU time and in wall time
//   player_scan_large_files <ms> ms, and _wall <ms> ms
//                            the scan of player\ over 4,000 player files of 15 MiB (a header, then a
//                            hole): files are read whole, so only the scan's bytes bound it
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "front/catalogue/script_index.h"
#include "front/catalogue/script_scan.h"
#include "front/player_script_scan.h"
#include "front/script_list.h"
#include "front/system_task.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/program_directory.h"
#include "tests/support/sparse_files.h"

namespace {

using testsupport::Figures;
using testsupport::ThreadCpuMs;

std::string Script(int i) {
  return "#Sorvane[Single]\n#Title[Script " + std::to_string(i) + "]\n#Text[A generated script.]\n#ScriptVersion[2]\n" +
         std::string(2000, '/') + "\nscript_enemy_main { @Initialize { SetLife(100); } }\n";
}

enum class TreeKind { kScripts, kLargeFiles, kCrowdedArchive, kLargePlayers };

struct Tree {
  Tree(TreeKind kind, int count) : kind(kind), count(count) {
    switch (kind) {
      case TreeKind::kScripts: Scripts(); break;
      case TreeKind::kLargeFiles:
        // Each file's header, then a hole up to 15 MiB: a scan that read files whole would read them all.
        for (int i = 0; i < count; ++i)
          testsupport::WriteSparseFile(program.dir().path() / "script" / "large" / ("s" + std::to_string(i) + ".txt"),
                                       Script(i), uint64_t{15} << 20);
        break;
      case TreeKind::kLargePlayers:
        // The player scan reads files whole (the marker may stand anywhere): only its bytes bound it.
        for (int i = 0; i < count; ++i)
          testsupport::WriteSparseFile(program.dir().path() / "player" / ("p" + std::to_string(i) + ".txt"),
                                       "#Sorvane[Player]\n#Menu[P]\n", uint64_t{15} << 20);
        break;
      case TreeKind::kCrowdedArchive:
        testsupport::WriteSharedDataPack(program.dir().path() / "script" / "crowd.dat", size_t(count),
                                         [](size_t i) { return "s" + std::to_string(i) + ".txt"; }, Script(0));
        break;
    }
  }
  // count - 100 plain scripts in directories of 18, then the archive of 100, and 200 players.
  void Scripts() {
    int n = 0;
    for (; n < count - 100; ++n)
      program.dir().Write("script/dir" + std::to_string(n / 18) + "/s" + std::to_string(n % 18) + ".txt", Script(n));
    std::vector<PackWriterEntry> entries;
    for (int i = 0; i < 100; ++i, ++n) {
      const std::string text = Script(n);
      entries.push_back({"p" + std::to_string(i) + ".txt", std::vector<uint8_t>(text.begin(), text.end()), i % 2 == 0});
      entries.push_back({"p" + std::to_string(i) + ".png", std::vector<uint8_t>(512, 0x55), false});
    }
    std::vector<uint8_t> image;
    std::string error;
    BuildPackArchive(entries, &image, &error);
    program.dir().Write("script/pack.dat", image);
    for (int i = 0; i < 200; ++i) program.dir().Write("player/p" + std::to_string(i) + ".txt", "#Sorvane[Player]\n#Menu[P]\n");
  }
  TreeKind kind;
  int count;
  testsupport::ProgramDirectory program;
};

// One tree at a time is the program directory: asking for another replaces it.
Tree& GetTree(int count = 1000, TreeKind kind = TreeKind::kScripts) {
  static std::unique_ptr<Tree> tree;
  if (!tree || tree->count != count || tree->kind != kind) {
    tree.reset();
    tree = std::make_unique<Tree>(kind, count);
  }
  return *tree;
}

double Catalogue(bool cold, int count = 1000) {
  Tree& tree = GetTree(count);
  if (cold) std::filesystem::remove(tree.program.dir().path() / "script_index.dat");
  std::vector<ScriptIndexEntry> oldIndex, newIndex;
  ScriptIndexLists lists{oldIndex, newIndex};
  std::vector<CScriptInfo> records;
  const double start = ThreadCpuMs();
  lists.Load();
  ScanScripts("script\\", lists, records);
  lists.Save();
  return ThreadCpuMs() - start;
}

void BM_CatalogueCold(benchmark::State& state) {
  for (auto _ : state) Figures().Add("catalogue_cold", Catalogue(true), "ms");
}
BENCHMARK(BM_CatalogueCold)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CatalogueWarm(benchmark::State& state) {
  Catalogue(true);
  for (auto _ : state) Figures().Add("catalogue_warm", Catalogue(false), "ms");
}
BENCHMARK(BM_CatalogueWarm)->Iterations(10)->Unit(benchmark::kMillisecond);

// The CPU milliseconds of each list build of a figure, for the ratios between them.
std::map<std::string, std::vector<double>>& ListSamples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The All list built on the tree as the figure `name`: with the cache as it is (a warm one), or, with
// `cold`, with the cache removed before each build; `wall` adds the figure name_wall.
void ListBuild(benchmark::State& state, Tree& tree, const std::string& name, bool cold = false, bool wall = false) {
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  if (!graphics) {
    state.SkipWithError("no headless device");
    return;
  }
  CTextureManager textures(graphics.get(), 1);
  CTextRenderer text(graphics.get());
  text.SetColor(1, 64, 64, 255, 255, 255, 255);
  // As in the game, the system task holds the two index lists from one list to the next.
  CSystem system;
  const std::filesystem::path cache = tree.program.dir().path() / "script_index.dat";
  for (auto _ : state) {
    if (cold) std::filesystem::remove(cache);
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = ThreadCpuMs();
    auto list = std::make_unique<CSelectScriptA_All>(kListAll);
    const double ms = ThreadCpuMs() - start;
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    Figures().Add(name, ms, "ms");
    if (wall) Figures().Add(name + "_wall", wallMs, "ms");
    ListSamples()[name].push_back(ms);
    benchmark::DoNotOptimize(list->records.size());
    state.counters["records"] = double(list->records.size());
  }
}

void BM_ListBuild(benchmark::State& state) {
  Catalogue(true, 1000);
  ListBuild(state, GetTree(1000), "list_build");
}
BENCHMARK(BM_ListBuild)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PlayerScan(benchmark::State& state) {
  GetTree();
  for (auto _ : state) {
    std::vector<std::string> list;
    const double start = ThreadCpuMs();
    ScanPlayerScripts("player\\", list);
    Figures().Add("player_scan", ThreadCpuMs() - start, "ms");
  }
}
BENCHMARK(BM_PlayerScan)->Iterations(10)->Unit(benchmark::kMillisecond);

// After the others: they share the tree of 1,000 scripts. The 20,000 tree comes last, so the ratio of
// the two is taken once both are measured.
void BM_ListBuildOf(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Catalogue(true, count);
  ListBuild(state, GetTree(count), "list_build_" + std::to_string(count));
  const std::vector<double>& small = ListSamples()["list_build_5000"];
  const std::vector<double>& large = ListSamples()["list_build_20000"];
  // Google Benchmark's first, sizing run of each is left out, as the figures leave it out.
  if (count == 20000 && small.size() > 1 && large.size() > 1) {
    const double ratio = Median({large.begin() + 1, large.end()}) / Median({small.begin() + 1, small.end()});
    Figures().Add("list_build_20000_over_5000", ratio, "x");
  }
}
BENCHMARK(BM_ListBuildOf)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The lists over pathological trees, each built without a cache every time.
void BM_ListOverLargeFiles(benchmark::State& state) {
  ListBuild(state, GetTree(4000, TreeKind::kLargeFiles), "list_large_files", true, true);
}
BENCHMARK(BM_ListOverLargeFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PlayerScanOverLargeFiles(benchmark::State& state) {
  GetTree(4000, TreeKind::kLargePlayers);
  for (auto _ : state) {
    std::vector<std::string> list;
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = ThreadCpuMs();
    ScanPlayerScripts("player\\", list);
    Figures().Add("player_scan_large_files", ThreadCpuMs() - start, "ms");
    Figures().Add("player_scan_large_files_wall",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(), "ms");
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_PlayerScanOverLargeFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ListOverCrowdedArchive(benchmark::State& state) {
  ListBuild(state, GetTree(1000000, TreeKind::kCrowdedArchive), "list_crowded_archive", true, true);
}
BENCHMARK(BM_ListOverCrowdedArchive)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
