// The script catalogue and the player scan on a generated program directory: 1,000 scripts (50
// directories of 18 scripts and an archive of 100 scripts with pictures) and 200 player scripts.
// Besides Google Benchmark's table it prints, at exit, one "name value unit" line per figure:
//   catalogue_cold <ms> ms   load, scan and save without a cache
//   catalogue_warm <ms> ms   the same with the cache the cold run wrote
//   list_build <ms> ms       the All list's whole construction on the warm tree (items rendered)
//   player_scan <ms> ms      the scan of player\ at start-up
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
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/program_directory.h"

namespace {

std::string Script(int i) {
  return "#Sorvane[Single]\n#Title[Script " + std::to_string(i) + "]\n#Text[A generated script.]\n#ScriptVersion[2]\n" +
         std::string(2000, '/') + "\nscript_enemy_main { @Initialize { SetLife(100); } }\n";
}

struct Tree {
  Tree() {
    int n = 0;
    for (int d = 0; d < 50; ++d) {
      for (int i = 0; i < 18; ++i, ++n) program.dir().Write("script/dir" + std::to_string(d) + "/s" + std::to_string(i) + ".txt", Script(n));
    }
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
  testsupport::ProgramDirectory program;
};

Tree& GetTree() {
  static Tree tree;
  return tree;
}

testsupport::BenchFigures& Figures() {
  static testsupport::BenchFigures figures;
  return figures;
}

double Catalogue(bool cold) {
  GetTree();
  if (cold) std::filesystem::remove(GetTree().program.dir().path() / "script_index.dat");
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

void BM_ListBuild(benchmark::State& state) {
  GetTree();
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  if (!graphics) {
    state.SkipWithError("no headless device");
    return;
  }
  CTextureManager textures(graphics.get(), 1);
  CTextRenderer text(graphics.get());
  text.SetColor(1, 64, 64, 255, 255, 255, 255);
  Catalogue(true);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto list = std::make_unique<CSelectScriptA_All>(kListAll);
    Figures().Add("list_build", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), "ms");
    benchmark::DoNotOptimize(list->records.size());
  }
}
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

}  // namespace
