// Shot-data files are outside input: any bytes must read into the table or fail with error_string,
// and every record the reading stores sits at its own id with an alpha in 1-255.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/file/tokenizer.h"
#include "stg/shot/shot_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  (void)HasShotDataHeader(text, size);
  static ShotDataTable table;
  table = ShotDataTable{};
  try {
    (void)ReadShotDataText(text, size, table);
  } catch (const error_string& e) {
    (void)TokenizerMessageToUtf8(e.GetMessage()).size();
  }
  const CSTGShotDataRecord fresh;
  if (!(table[0] == fresh)) std::abort();
  for (size_t i = 1; i < kShotDataTableSize; ++i) {
    const CSTGShotDataRecord& r = table[i];
    if (r == fresh) continue;
    if (r.id != static_cast<int32_t>(i) || r.alpha < 1 || r.alpha > 255) std::abort();
    if (r.animated == 0 && !r.frames.empty()) std::abort();
  }
  return 0;
}
