// The catalogue's cache file, script and player headers and replay files are outside input: any bytes
// must be refused or read into entries that write back to a file that reads the same, any text must
// give a header record (or none) whose values stay within their bound, and any record file a replay
// line (or none) without reading past a record.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "front/catalogue/script_header.h"
#include "front/catalogue/script_index.h"
#include "front/player_list.h"
#include "front/replay_list.h"
#include "framework/file/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (std::optional<std::vector<ScriptIndexEntry>> entries = ParseScriptIndex(bytes)) {
    const std::string written = SerializeScriptIndex(*entries);
    std::optional<std::vector<ScriptIndexEntry>> again = ParseScriptIndex(written);
    if (!again || SerializeScriptIndex(*again) != written) std::abort();
  }

  for (const char* path : {"script\\a\\b.txt", "script\\p.dat"}) {
    std::optional<CScriptInfo> info = ParseScriptHeader(bytes, path, "", 0);
    if (!info) continue;
    if (info->type < 0 || info->type > 2) std::abort();
    for (const std::string* s : {&info->title, &info->text, &info->playLevel, &info->player}) {
      if (s->size() > kHeaderValueBytes) std::abort();
    }
    // The cache keeps what the header gave.
    std::optional<std::vector<ScriptIndexEntry>> cached = ParseScriptIndex(SerializeScriptIndex({ToIndexEntry(*info)}));
    if (!cached || cached->size() != 1 || FromIndexEntry((*cached)[0]).title != info->title) std::abort();
  }
  CPlayerSelectInfo player;
  player.playerFile = ".\\p.txt";
  if (ParsePlayerHeader(bytes, "script\\a\\b.txt", player) && player.replayName.size() > 8) std::abort();

  CRecordFile file;
  file.ReadFromImage(data, size);
  const std::string id = "sorvan010vb.txtT";
  if (std::optional<ReplayListEntry> entry = ReadReplayEntry(file, id)) {
    if (ReplayHeaderName(*entry).size() > 8) std::abort();
    if (FormatReplayLine(" User", *entry).size() > 255) std::abort();
  }
  return 0;
}
