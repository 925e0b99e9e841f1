#pragma once
// The settings file config.dat ("CONFIG_FILEv000"): the keyed-record directory layout behind its own
// header. Read only; nothing writes it.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CConfigFile {
 public:
  // 1, or 0 when the file cannot be opened or its header differs. A damaged directory entry (an
  // over-long key, a field or record past the end of the file, a record sharing bytes with an earlier
  // one) ends the list there; the records before it stay readable.
  int ReadFromFile(const std::string& path);
  int ReadFromImage(const uint8_t* image, uint64_t size);
  // A copy of the first matching record's bytes; empty when none matches.
  std::vector<uint8_t> GetRecord(const std::string& key) const;

  size_t GetRecordCount() const { return records_.size(); }

 private:
  struct Record {
    std::string key;
    std::vector<uint8_t> data;
  };
  std::string header_ = std::string("CONFIG_FILEv000", 16);  // with its NUL
  std::list<Record> records_;
};
