// The script catalogue and the player scan on a generated program directory: 1,000 scripts
// (directories of 18 scripts and an archive of 100 scripts with pictures) and 200 player scripts.
// Besides Google Benchmark's table it prints, at exit, one "name value unit" line per figure:
//   catalogue_cold <ms> ms   load, scan and save without a cache
//   catalogue_warm <ms> ms   the same with the cache the cold run wrote
//   list_build <ms> ms       the All list's whole construction on the warm tree, the system task
//                            holding the index lists as in the game (items render when shown)
//   player_scan <ms> ms      the scan of player\ at start-up
//   list_build_5000, list_build_20000 <ms> ms
//                            list_build on trees of 5,000 and 20,000 scripts (limit: 100 ms for
//                            20,000, and growing no faster than the count)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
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

namespace {

std::string Script(int i) {
  return "#Sorvane[Single]\n#Title[Script " + std::to_string(i) + "]\n#Text[A generated script.]\n#ScriptVersion[2]\n" +
         std::string(2000, '/') + "\nscript_enemy_main { @Initialize { SetLife(100); } }\n";
}

// count - 100 plain scripts in directories of 18, then the archive of 100.
struct Tree {
  explicit Tree(int count) : count(count) {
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
  int count;
  testsupport::ProgramDirectory program;
};

// One tree at a time is the program directory: asking for another size replaces it.
Tree& GetTree(int count = 1000) {
  static std::unique_ptr<Tree> tree;
  if (!tree || tree->count != count) {
    tree.reset();
    tree = std::make_unique<Tree>(count);
  }
  return *tree;
}

testsupport::BenchFigures& Figures() {
  static testsupport::BenchFigures figures;
  return figures;
}

double Catalogue(bool cold, int count = 1000) {
  Tree& tree = GetTree(count);
  if (cold) std::filesystem::remove(tree.program.dir().path() / "script_index.dat");
  std::vector<ScriptIndexEntry> oldIndex, newIndex;
  ScriptIndexLists lists{oldIndex, newIndex};
  std::vector<CScriptInfo> records;
  const auto start = std::chrono::steady_clock::now();
  lists.Load();
  ScanScripts("script\\", lists, records);
  lists.Save();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

// The All list built on the warm tree of `count` scripts, as the figure `name`.
void ListBuild(benchmark::State& state, int count, const std::string& name) {
  GetTree(count);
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
  Catalogue(true, count);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto list = std::make_unique<CSelectScriptA_All>(kListAll);
    Figures().Add(name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), "ms");
    benchmark::DoNotOptimize(list->records.size());
  }
}

void BM_ListBuild(benchmark::State& state) { ListBuild(state, 1000, "list_build"); }
BENCHMARK(BM_ListBuild)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PlayerScan(benchmark::State& state) {
  GetTree();
  for (auto _ : state) {
    std::vector<std::string> list;
    const auto start = std::chrono::steady_clock::now();
    ScanPlayerScripts("player\\", list);
    Figures().Add("player_scan", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), "ms");
  }
}
BENCHMARK(BM_PlayerScan)->Iterations(10)->Unit(benchmark::kMillisecond);

// After the others: they share the tree of 1,000 scripts.
void BM_ListBuildOf(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListBuild(state, count, "list_build_" + std::to_string(count));
}
BENCHMARK(BM_ListBuildOf)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
