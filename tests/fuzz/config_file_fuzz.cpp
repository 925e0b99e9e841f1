// config.dat is a user's file: any bytes must read safely, each record within the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/file/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CConfigFile config;
  if (config.ReadFromImage(data, size) == 0) return 0;
  unsigned char device[68] = {};
  for (const char* key : {"Device", "Key", "Option"}) {
    std::vector<uint8_t> record = config.GetRecord(key);
    if (record.size() > size) std::abort();
    if (!record.empty()) std::memcpy(device, record.data(), record.size() < 68 ? record.size() : 68);
  }
  return device[0] == 0xFF && device[67] == 0xFF ? 0 : 0;
}
