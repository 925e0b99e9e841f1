/*
 * Reads what the replay list shows of a replay file, formats it as a line, and builds and
 * recognises numbered replay names. An entry is accepted only if the id in its header equals the
 * one asked for; the ReplayHeader functions then decode fields straight from the stored header
 * bytes. They check nothing themselves, so they count on an entry from ReadReplayEntry.
 */
#include "front/replay_list.h"

#include <cstring>

#include "framework/file/record_file.h"
#include "framework/file/string_util.h"
#include "platform/little_endian.h"
#include "platform/path_confinement.h"

namespace {

// Byte offsets into the header record; the time follows directly on the 512 bytes of the id.
constexpr size_t kNameOffset = 528, kScoreOffset = 548, kFpsOffset = 552, kTimeOffset = 512;

// A field that is filled to its end has no zero byte and is taken whole. The early return covers
// an empty vector, whose data() may be null.
std::string UpToZero(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size == 0) return std::string();
  const void* zero = std::memchr(bytes, 0, size);
  const size_t n = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

std::optional<ReplayListEntry> ReadReplayEntry(const CRecordFile& file, const std::string& replayId) {
  ReplayListEntry entry;
  if (file.GetRecordToBuffer("Header", entry.header.data(), kReplayHeaderSize) == nullptr) return std::nullopt;
  // Without a zero byte within the id's 512 bytes the id never matches.
  if (std::memchr(entry.header.data(), 0, kReplayIdSize) == nullptr) return std::nullopt;
  if (UpToZero(entry.header.data(), kReplayIdSize) != replayId) return std::nullopt;
  const std::vector<uint8_t> name = file.GetRecord("ReplayName");
  entry.replayName = UpToZero(name.data(), name.size());
  return entry;
}

std::optional<ReplayListEntry> ReadReplayEntry(const std::string& filePath, const std::string& replayId) {
  // Only what a line shows: the key data of a long play stays on disk.
  CRecordFile file;
  if (file.ReadRecordsFromFile(filePath, {"Header", "ReplayName"}) != 1) return std::nullopt;
  std::optional<ReplayListEntry> entry = ReadReplayEntry(file, replayId);
  // Only this overload knows the path; entries from the other one leave filePath unset.
  if (entry) entry->filePath = filePath;
  return entry;
}

std::string ReplayHeaderName(const ReplayListEntry& entry) {
  return UpToZero(entry.header.data() + kNameOffset, kReplayNameSize);
}

int32_t ReplayHeaderScore(const ReplayListEntry& entry) {
  return static_cast<int32_t>(LoadU32(entry.header.data() + kScoreOffset));
}

float ReplayHeaderFps(const ReplayListEntry& entry) {
  const uint32_t bits = LoadU32(entry.header.data() + kFpsOffset);
  float fps = 0.0f;
  // Copies the bit pattern, as a conversion from the integer would change the value.
  std::memcpy(&fps, &bits, sizeof fps);
  return fps;
}

std::string FormatReplayLine(const std::string& lead, const ReplayListEntry& entry) {
  const uint8_t* time = entry.header.data() + kTimeOffset;
  // Year, month, day of week, day, hour, minute.
  return Format("%s %-8s %.9d %-8s (%.2ffps) [%d/%.2d/%.2d %.2d:%.2d]", lead.c_str(), ReplayHeaderName(entry).c_str(),
                ReplayHeaderScore(entry), entry.replayName.c_str(), static_cast<double>(ReplayHeaderFps(entry)),
                LoadU16(time), LoadU16(time + 2), LoadU16(time + 6), LoadU16(time + 8), LoadU16(time + 10));
}

// Slot 3 of a script with the stem "a" gives "replay\a_replay03.dat". Slots must stay within 0 to
// 99: 100 would give three digits, which IsNumberedReplayFileName does not accept.
std::string NumberedReplayPath(const std::string& scriptPath, int32_t slot) {
  return "replay\\" + Format("%s_replay%.2d.dat", GetFileStem(scriptPath).c_str(), slot);
}

bool IsNumberedReplayFileName(std::string_view fileName) {
  constexpr std::string_view kMark = "_replay", kExtension = ".dat";
  // 7 + 2 + 4 = 13 characters. Only this tail is tested, so whatever stands before it, even
  // nothing, is accepted.
  const size_t tail = kMark.size() + 2 + kExtension.size();
  if (fileName.size() < tail) return false;
  const std::string_view end = fileName.substr(fileName.size() - tail);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return platform::CompareFileNames(end.substr(0, kMark.size()), kMark) == 0 && digit(end[kMark.size()]) &&
         digit(end[kMark.size() + 1]) && platform::CompareFileNames(end.substr(kMark.size() + 2), kExtension) == 0;
}
