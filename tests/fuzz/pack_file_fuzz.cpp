// Pack archives come from script packages: any bytes must be read safely.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/file/pack_file.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/sorvane-pack-fuzz-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    std::string p = name;
    static std::string removeAtExit = p;
    std::atexit([] { std::remove(removeAtExit.c_str()); });
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  CPackFile pack;
  if (!pack.Open(path, 1)) std::abort();
  unsigned sum = 0;
  for (int i = 0; i < 32; ++i) {
    std::string name = pack.GetEntryName(i);
    if (name.empty()) break;
    if (pack.LoadEntry("dir\\" + name)) {
      // Every byte handed out must be readable, and nothing may claim to be there that is not.
      if (pack.GetData() == nullptr) std::abort();
      for (uint32_t k = 0; k < pack.GetDataSize(); ++k) sum += pack.GetData()[k];
    } else if (pack.GetData() != nullptr || pack.GetDataSize() != 0) {
      std::abort();
    }
  }
  if (pack.LoadEntry("no such entry.none") && pack.GetName().empty()) std::abort();
  return static_cast<int>(sum & 0);
}
