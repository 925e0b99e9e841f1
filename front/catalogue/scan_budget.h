#pragma once
// How many files a scan of the program directory may look at: each file it considers takes one, and
// so does each entry of an archive; once none is left the scan looks at nothing more (what it found
// stays). A folder of millions of files, or an archive of millions of entries, so costs no more than
// the limit's worth.
#include <cstddef>

class ScanBudget {
 public:
  explicit ScanBudget(size_t files) : left_(files) {}
  // Takes one file; false when none is left, and the file is then not looked at.
  bool Take() {
    if (left_ == 0) return false;
    --left_;
    return true;
  }
  bool Spent() const { return left_ == 0; }
  size_t Left() const { return left_; }

 private:
  size_t left_;
};
