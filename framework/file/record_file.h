#pragma once
// A keyed-record file ("DATA_FILE"): named byte blobs behind a small directory. Keys compare byte for
// byte; a file may hold one key twice and lookups take the first.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CRecordFile {
 public:
  // Empties the record list, reads the file from disk (never from a pack) and parses it. 1, or 0 when
  // it cannot be opened or is damaged: a field or record past the end of the file, or a record that
  // shares bytes with an earlier one (records before the damage stay).
  int ReadFromFile(const std::string& path);
  // Parses a file image already in memory, appending its records. 1 or 0 as above.
  int ReadFromImage(const uint8_t* image, uint64_t size);
  // As ReadFromFile, but of the records only the first of each named key is read: for lists that
  // show a few small records of many large files. 0 when the directory is damaged or a named record
  // cannot be read.
  int ReadRecordsFromFile(const std::string& path, const std::vector<std::string>& keys);
  // Replaces the file safely (temporary file, flushed, renamed over it). 1, or 0 on any failure, the
  // old file then left as it was.
  int WriteToFile(const std::string& path);
  // The bytes WriteToFile writes; every record's offset is set to where its bytes begin. Empty when the
  // records do not fit the 32-bit layout.
  std::vector<uint8_t> BuildImage();

  bool IsExists(const std::string& key) const;
  std::vector<uint8_t> GetRecord(const std::string& key) const;
  // Copies at most size bytes of the record; null (nothing copied) when it is missing or empty.
  void* GetRecordToBuffer(const std::string& key, void* buffer, uint32_t size) const;
  // The record's bytes as text; "NULL" when it is missing or empty.
  std::string GetRecordAsString(const std::string& key) const;
  void SetRecord(const std::string& key, const void* data, uint32_t size);
  void SetRecordString(const std::string& key, const std::string& text);

  size_t GetRecordCount() const { return records_.size(); }

 private:
  struct Record {
    std::string key;
    std::vector<uint8_t> data;
    uint32_t offset = 0;
  };
  const Record* Find(const std::string& key) const;

  std::list<Record> records_;
  std::string header_ = "DATA_FILE";
};
