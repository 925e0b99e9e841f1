#pragma once
// Where the steps of a plural are read from: the disk, or the entries of one archive looked up by
// file name. A step path finds a file named by a key that every path finding that file shares (on
// disk the file it resolves to, whatever the spelling; in an archive the entry), so a file listed
// under many spellings is read once.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/path_resolver.h"

class CPackFile;

class StepFileSource {
 public:
  enum class ReadResult { kRead, kMissing, kTooLarge };
  virtual ~StepFileSource() = default;
  // The key of the file the path finds; empty when it finds none (a path leaving the program
  // directory finds none).
  virtual std::string KeyOf(const std::string& path) = 0;
  // The text of the file the path finds: kTooLarge, reading nothing, when it is larger than maxBytes;
  // kMissing when it cannot be read (one larger than kMaxParsedFileSize cannot).
  virtual ReadResult Read(const std::string& path, uint64_t maxBytes, std::string* text) = 0;
};

// Files on disk (paths include the program directory). A source serves one run of lookups (one
// start): the folders a spelling is matched in ignoring letter case are read once per name, not once
// per spelling.
class DiskStepFiles : public StepFileSource {
 public:
  std::string KeyOf(const std::string& path) override;
  ReadResult Read(const std::string& path, uint64_t maxBytes, std::string* text) override;

 private:
  platform::CaseMatchMemo matches_;
};

// The entries of one archive, opened and its directory read once, when first asked.
class PackStepFiles : public StepFileSource {
 public:
  explicit PackStepFiles(std::string archivePath);
  ~PackStepFiles() override;
  std::string KeyOf(const std::string& path) override;
  ReadResult Read(const std::string& path, uint64_t maxBytes, std::string* text) override;

 private:
  // The archive, or null when it cannot be opened (or leaves the program directory).
  CPackFile* Archive();

  std::string archivePath_;
  std::unique_ptr<CPackFile> pack_;
  bool opened_ = false;
};
