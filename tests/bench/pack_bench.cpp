// Registering pack archives and loading from them, on archives of 200, 1,000 and 3,000 entries
// written with the project's pack writer into a temporary program directory. Besides Google
// Benchmark's table it prints, at exit, one "name value unit" line per figure:
//   add_pack_<n> <ms> ms   registering the n-entry archive with two other archives registered
//   lookup_<n> <us> us     one CFileReader::Load of the n-entry archive's last entry
// Each figure is the median of its timed runs; the add_pack figures show how the cost grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/file/file_reader.h"
#include "framework/file/pack_writer.h"
#include "tests/support/program_directory.h"

namespace {

constexpr int kSizes[] = {200, 1000, 3000};

std::string EntryName(const std::string& archive, int i) { return archive + "_entry_" + std::to_string(i) + ".txt"; }

struct Archives {
  Archives() {
    for (int n : kSizes) Write("pack" + std::to_string(n) + ".dat", "p" + std::to_string(n), n);
    // The two archives registered beside the one measured.
    Write("other1.dat", "o1", 500);
    Write("other2.dat", "o2", 500);
  }
  void Write(const std::string& file, const std::string& prefix, int n) {
    std::vector<PackWriterEntry> entries;
    for (int i = 0; i < n; ++i) {
      std::string text = "entry " + std::to_string(i) + " of " + file + "\n";
      entries.push_back({EntryName(prefix, i), std::vector<uint8_t>(text.begin(), text.end()), i % 2 == 0});
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!BuildPackArchive(entries, &image, &error)) std::fprintf(stderr, "pack writer: %s\n", error.c_str());
    program.dir().Write(file, image);
  }
  testsupport::ProgramDirectory program;
};

Archives& GetArchives() {
  static Archives archives;
  return archives;
}

struct Figure {
  std::vector<double> samples;
  const char* unit;
};

std::map<std::string, Figure>& Table() {
  struct Figures {
    std::map<std::string, Figure> rows;
    ~Figures() {
      for (auto& [name, f] : rows) {
        std::sort(f.samples.begin(), f.samples.end());
        if (!f.samples.empty()) std::printf("%s %.3f %s\n", name.c_str(), f.samples[f.samples.size() / 2], f.unit);
      }
    }
  };
  static Figures f;
  return f.rows;
}

using Clock = std::chrono::steady_clock;

void BM_AddPack(benchmark::State& state) {
  Archives& a = GetArchives();
  CGameAppBase& app = a.program.app();
  const std::string name = "pack" + std::to_string(state.range(0)) + ".dat";
  app.AddPackFile("other1.dat");
  app.AddPackFile("other2.dat");
  Figure& figure = Table()["add_pack_" + std::to_string(state.range(0))];
  figure.unit = "ms";
  for (auto _ : state) {
    const auto start = Clock::now();
    app.AddPackFile(name);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    figure.samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (app.GetPackList().size() != 3) state.SkipWithError("the archive was not registered");
    state.PauseTiming();
    app.RemovePackFile(name);
    state.ResumeTiming();
  }
  app.RemovePackFile("other1.dat");
  app.RemovePackFile("other2.dat");
}
BENCHMARK(BM_AddPack)->Arg(200)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state) {
  Archives& a = GetArchives();
  CGameAppBase& app = a.program.app();
  const int n = int(state.range(0));
  const std::string name = "pack" + std::to_string(n) + ".dat";
  app.AddPackFile(name);
  const std::string last = "script\\" + EntryName("p" + std::to_string(n), n - 1);
  Figure& figure = Table()["lookup_" + std::to_string(n)];
  figure.unit = "us";
  for (auto _ : state) {
    CFileReader reader;
    const auto start = Clock::now();
    const int ok = reader.Load(last);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    figure.samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (!ok) state.SkipWithError("the last entry was not found");
  }
  app.RemovePackFile(name);
}
BENCHMARK(BM_Lookup)->Arg(200)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
