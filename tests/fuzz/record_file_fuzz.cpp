// Keyed-record files (replays, common data) are shared between players: any bytes must parse safely,
// and whatever parses must write back to an image that parses to the same records.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/file/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRecordFile first;
  first.ReadFromImage(data, size);
  std::vector<uint8_t> image = first.BuildImage();
  if (image.empty()) std::abort();

  CRecordFile second;
  if (second.ReadFromImage(image.data(), image.size()) != 1) std::abort();
  if (second.GetRecordCount() != first.GetRecordCount()) std::abort();
  if (second.BuildImage() != image) std::abort();

  char header[16];
  for (const char* key : {"Header", "KeyData1", "FpsData1", "Player", ""}) {
    second.GetRecordToBuffer(key, header, sizeof(header));
    if (second.GetRecord(key) != first.GetRecord(key)) std::abort();
    std::string s = second.GetRecordAsString(key);
    if (s.empty()) std::abort();
  }
  return 0;
}
