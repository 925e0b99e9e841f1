#pragma once
// What the benchmarks share: this thread's CPU clock (llvmpipe's rasteriser threads are not
// counted) and the table of figures each prints at exit, one "name value unit" line per figure in
// the order first added, the value being the median of its samples. Google Benchmark calls each
// benchmark once more than asked, first, to size its iterations: that cold sample is left out
// whenever the figure has others.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class BenchFigures {
 public:
  void Add(const std::string& name, double value, const char* unit) {
    if (!rows_.count(name)) order_.push_back(name);
    rows_[name].samples.push_back(value);
    rows_[name].unit = unit;
  }
  ~BenchFigures() {
    for (const std::string& name : order_) {
      Figure& f = rows_[name];
      if (f.samples.size() > 1) f.samples.erase(f.samples.begin());
      std::sort(f.samples.begin(), f.samples.end());
      // Significant digits, so a figure of microseconds printed in ms does not read as 0.000.
      const size_t n = f.samples.size();
      const double median = n % 2 ? f.samples[n / 2] : (f.samples[n / 2 - 1] + f.samples[n / 2]) / 2;
      std::printf("%s %.6g %s\n", name.c_str(), median, f.unit.c_str());
    }
  }

 private:
  struct Figure {
    std::vector<double> samples;
    std::string unit;
  };
  std::vector<std::string> order_;
  std::map<std::string, Figure> rows_;
};

// The program's one table.
inline BenchFigures& Figures() {
  static BenchFigures figures;
  return figures;
}

}  // namespace testsupport
