#pragma once
// How many files a scan of the program directory may look at, and how many bytes it may read of them:
// each file it considers takes one, and so does each entry of an archive; once none is left the scan
// looks at nothing more (what it found stays). A folder of millions of files, or an archive of
// millions of entries, so costs no more than the limit's worth; so does a folder of large files, for
// a scan that reads files whole.
#include <cstddef>
#include <cstdint>

class ScanBudget {
 public:
  explicit ScanBudget(size_t files, uint64_t bytes = UINT64_MAX) : left_(files), bytesLeft_(bytes) {}
  // Takes one file; false when none is left, and the file is then not looked at.
  bool Take() {
    if (left_ == 0) return false;
    --left_;
    return true;
  }
  // Takes `bytes` of reading; false when fewer are left: nothing is read then, and the scan is over
  // (the files after are not looked at, as past the count of files).
  bool TakeBytes(uint64_t bytes) {
    if (bytes > bytesLeft_) {
      left_ = 0;
      return false;
    }
    bytesLeft_ -= bytes;
    return true;
  }
  bool Spent() const { return left_ == 0; }
  size_t Left() const { return left_; }

 private:
  size_t left_;
  uint64_t bytesLeft_;
};
