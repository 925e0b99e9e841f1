/*
 * Turns the text of a script into a catalogue record, and a record into its cache entry and back.
 * The markers decide first whether the text belongs in the catalogue at all; then each field is
 * searched for on its own, so the order of the fields in the script does not matter. A missing
 * field gets a default and does not reject the script. The functions share no state.
 */
#include "front/catalogue/script_header.h"

#include <cstdlib>

#include "framework/file/string_util.h"
#include "front/catalogue/script_markers.h"
#include "platform/codepage.h"
#include "script/script_text.h"

namespace {

// Cut to at most `limit` bytes, never between a lead byte and its trail byte.
std::string CutWhole(std::string value, size_t limit) {
  if (value.size() <= limit) return value;
  // Walks from the start, because a byte near the limit does not show by itself whether it is a
  // lead or a trail byte. With limit 4, a single-byte character and two double-byte ones: end
  // becomes 1, then 3, and the step to 5 is refused, so 3 bytes stay.
  size_t end = 0;
  while (end < limit) {
    const size_t step = platform::IsDBCSLeadByte(static_cast<unsigned char>(value[end])) ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  value.resize(end);
  return value;
}

// A value written relative to the script ("." + "\" somewhere) lies beside the script.
std::string ResolvedHeaderPath(std::string_view text, std::string_view key, const std::string& path,
                               const std::string& absent) {
  std::optional<std::string> value = ReadHeaderValue(text, key);
  // The default is returned as it stands, not resolved against the script's path.
  if (!value) return absent;
  return ResolveRelativePath(path, *value);
}

// Leading blanks, a sign and decimal digits, as C's atoi reads them (no digits: 0).
int32_t DecimalValue(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // The cap keeps a long run of digits from overflowing n. It is one above the largest int32_t
    // so that a negative number can still reach the smallest: "-2147483649" gives -2147483648, and
    // "3000000000" is brought down to 2147483647 below.
    if (n > 0x80000000LL) n = 0x80000000LL;
  }
  n = negative ? -n : n;
  if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  return static_cast<int32_t>(n);
}

}  // namespace

std::optional<std::string> ReadHeaderValue(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  // The search begins at the key, so a bracket earlier in the text cannot be taken for its value.
  std::optional<BracketBlock> block = ExtractBracketBlock(text.substr(at), "[", "]");
  if (!block) return std::nullopt;
  return CutWhole(std::move(block->text), kHeaderValueBytes);
}

// The file times stay 0 here, since the text does not hold them; a caller that caches the record
// must set them first, or a later lookup by time will miss it.
std::optional<CScriptInfo> ParseScriptHeader(std::string_view text, const std::string& path,
                                             const std::string& packEntry, int32_t inPack) {
  if (!IsCatalogueScript(text)) return std::nullopt;
  CScriptInfo info;
  info.path = path;
  info.packEntry = packEntry;
  info.inPack = inPack;
  info.type = ScriptTypeOfText(text);
  info.title = ReadHeaderValue(text, "#Title").value_or("");
  info.text = ReadHeaderValue(text, "#Text").value_or("");
  info.playLevel = ReadHeaderValue(text, "#PlayLevel").value_or("");
  info.player = ReadHeaderValue(text, "#Player").value_or("");
  info.image = ResolvedHeaderPath(text, "#Image", path, "");
  info.bgm = ResolvedHeaderPath(text, "#BGM", path, "bgm\\bgm.wav");
  std::optional<std::string> version = ReadHeaderValue(text, "#ScriptVersion");
  // A script without the field is version 1, but a field that does not begin with a number gives
  // 0.
  info.scriptVersion = version ? DecimalValue(*version) : 1;
  return info;
}

// The list position and the directory flag are not carried over, so they come back as 0. A field
// added here must also be added to FromIndexEntry and to the reading and writing of the cache
// file.
ScriptIndexEntry ToIndexEntry(const CScriptInfo& info) {
  ScriptIndexEntry e;
  e.fileTimeLow = info.fileTimeLow;
  e.fileTimeHigh = info.fileTimeHigh;
  e.type = info.type;
  e.scriptVersion = info.scriptVersion;
  e.inPack = info.inPack;
  e.path = info.path;
  e.packEntry = info.packEntry;
  e.title = info.title;
  e.text = info.text;
  e.image = info.image;
  e.bgm = info.bgm;
  e.playLevel = info.playLevel;
  e.player = info.player;
  return e;
}

CScriptInfo FromIndexEntry(const ScriptIndexEntry& e) {
  CScriptInfo info;
  info.fileTimeLow = e.fileTimeLow;
  info.fileTimeHigh = e.fileTimeHigh;
  info.type = e.type;
  info.scriptVersion = e.scriptVersion;
  info.inPack = e.inPack;
  info.path = e.path;
  info.packEntry = e.packEntry;
  info.title = e.title;
  info.text = e.text;
  info.image = e.image;
  info.bgm = e.bgm;
  info.playLevel = e.playLevel;
  info.player = e.player;
  return info;
}
