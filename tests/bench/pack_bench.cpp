// Registering pack archives and loading from them, on archives of 200, 1,000 and 3,000 entries
// written with the project's pack writer into a temporary program directory. Besides Google
// Benchmark's table it prints, at exit, one "name value unit" line per figure:
//   add_pack_<n>           registering the n-entry archive with two archives of 500 entries
//                          registered: CPU ms, and _bytes the bytes it read (only its own archive
//                          should be read: its file's first bytes through its directory)
//   lookup_<n>             one CFileReader::Load of the n-entry archive's last entry: CPU us, and
//                          _bytes, _lookups and _reads the bytes read, path lookups (a stat or an open,
//                          a directory opened to match a name's case) and read calls it made
//   lookup_3000_over_200.bytes, .lookups, .reads
//                          those counts for 3,000 entries over those for 200: what the checks read.
//                          A lookup that reads the archive's directory again grows with its size;
//                          one that reads only the entry stays at 1.
// Times are this thread's CPU time, each the median of its runs; counts are the same every run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/file/file_reader.h"
#include "framework/file/pack_writer.h"
#include "platform/file_work.h"
#include "tests/support/bench_figures.h"
#include "tests/support/program_directory.h"
#include "tests/support/read_call_count.h"

namespace {

using testsupport::Figures;
using testsupport::ThreadCpuMs;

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

// What one operation cost in file-system work and read calls.
struct Work {
  double bytes = 0, lookups = 0, reads = 0;
};

template <typename Operation>
Work WorkOf(const Operation& operation) {
  // Each read-call figure counts the read of the one taken before it.
  const uint64_t first = testsupport::ReadCallCount();
  const uint64_t own = testsupport::ReadCallCount() - first;
  const platform::FileWork before = platform::ThisThreadFileWork();
  const uint64_t readsBefore = testsupport::ReadCallCount();
  operation();
  const uint64_t reads = testsupport::ReadCallCount() - readsBefore - own;
  const platform::FileWork& after = platform::ThisThreadFileWork();
  return {double(after.bytes - before.bytes), double(after.lookups - before.lookups), double(reads)};
}

// The lookup counts of each archive size, for the ratios.
std::map<int, Work>& LookupWork() {
  static std::map<int, Work> work;
  return work;
}

void BM_AddPack(benchmark::State& state) {
  Archives& a = GetArchives();
  CGameAppBase& app = a.program.app();
  const std::string n = std::to_string(state.range(0));
  const std::string name = "pack" + n + ".dat";
  app.AddPackFile("other1.dat");
  app.AddPackFile("other2.dat");
  for (auto _ : state) {
    double ms = 0;
    const Work work = WorkOf([&] {
      const double start = ThreadCpuMs();
      app.AddPackFile(name);
      ms = ThreadCpuMs() - start;
    });
    state.SetIterationTime(ms / 1e3);
    Figures().Add("add_pack_" + n, ms, "ms");
    Figures().Add("add_pack_" + n + "_bytes", work.bytes, "bytes");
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
  const std::string size = std::to_string(n);
  const std::string name = "pack" + size + ".dat";
  app.AddPackFile(name);
  const std::string last = "script\\" + EntryName("p" + size, n - 1);
  for (auto _ : state) {
    CFileReader reader;
    int ok = 0;
    double ms = 0;
    const Work work = WorkOf([&] {
      const double start = ThreadCpuMs();
      ok = reader.Load(last);
      ms = ThreadCpuMs() - start;
    });
    state.SetIterationTime(ms / 1e3);
    Figures().Add("lookup_" + size, ms * 1e3, "us");
    Figures().Add("lookup_" + size + "_bytes", work.bytes, "bytes");
    Figures().Add("lookup_" + size + "_lookups", work.lookups, "lookups");
    Figures().Add("lookup_" + size + "_reads", work.reads, "reads");
    LookupWork()[n] = work;
    if (!ok) state.SkipWithError("the last entry was not found");
  }
  app.RemovePackFile(name);
  if (n == 3000 && LookupWork().count(200)) {
    const Work& small = LookupWork()[200];
    const Work& large = LookupWork()[3000];
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    Figures().Add("lookup_3000_over_200.bytes", ratio(large.bytes, small.bytes), "x");
    Figures().Add("lookup_3000_over_200.lookups", ratio(large.lookups, small.lookups), "x");
    Figures().Add("lookup_3000_over_200.reads", ratio(large.reads, small.reads), "x");
  }
}
BENCHMARK(BM_Lookup)->Arg(200)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
