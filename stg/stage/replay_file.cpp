/*
 * Converts between ReplayContents and a container of keyed records. Saving packs a fixed-size
 * header in little-endian order, then adds the text records and, for each present stage, a
 * key-data and a frame-rate record numbered by slot. Loading reads the same offsets back and gives
 * up the whole replay as soon as one present stage fails its checks. Header entry i and the
 * records ending in i describe the same slot, and the sizes in the entry decide how much of those
 * records is used, so the writing and reading sides must change together.
 */
#include "stg/stage/replay_file.h"

#include <algorithm>
#include <cstring>

#include "framework/file/string_util.h"
#include "platform/little_endian.h"
#include "framework/input/direct_input.h"

namespace {

constexpr uint32_t kMinimumKeyData = 19;  // magic, key count, event count

// Stage entry words.
enum EntryWord : uint32_t {
  // Each value is the index of a 32-bit word in a 64-byte entry, so kMeanFps, 13, sits at byte 52.
  // Words 11 and 14 have no name here and stay zero in a header built by this code.
  kPresent = 0, kIndex, kDataPosition, kKeySize, kStartScore, kEndScore, kRate, kMaximumRate, kGraze,
  kLives, kBombs, kSampleCount = 12, kMeanFps, kSeed = 15
};

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void Store32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void StoreF32(uint8_t* at, float v) {
  // The bits are copied with memcpy because reading a float through an integer pointer would break
  // the aliasing rules.
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  Store32(at, bits);
}
void Store16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Load16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
int32_t LoadI32(const uint8_t* at) { return static_cast<int32_t>(LoadU32(at)); }
float LoadF32(const uint8_t* at) {
  uint32_t bits = LoadU32(at);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

std::string KeyDataKey(int slot) { return "KeyData" + std::to_string(slot); }
std::string FpsDataKey(int slot) { return "FpsData" + std::to_string(slot); }

}  // namespace

std::string MakeReplayId(const std::string& scriptPath, const std::string& title) {
  std::string id = "sorvan010v" + GetFileNameWithExt(scriptPath) + title;
  // Stops one byte short of the 512-byte field, so even the longest id is followed by a zero in
  // the header.
  if (id.size() > kReplayIdSize - 1) id.resize(kReplayIdSize - 1);
  return id;
}

// Longer stages weigh more: 600 frames at 60 and 200 at 40 give (36000 + 8000) / 800 = 55, where a
// plain average would give 50. Stages from ReadReplayFile carry 0 frames, so for them this returns
// 0 and the stored mean must be used.
float ReplayMeanFps(const StageRecords& stages) {
  double frames = 0.0;
  double weighted = 0.0;
  for (const StageRecord& r : stages) {
    if (r.present != 1) continue;
    frames += r.frames;
    weighted += static_cast<double>(r.frames) * static_cast<double>(r.meanFps);
  }
  if (frames == 0.0) return 0.0f;
  return static_cast<float>(weighted / frames);
}

std::vector<uint8_t> BuildReplayHeader(const ReplayContents& contents) {
  // The zero fill matters: slots skipped below then read back as absent, and texts shorter than
  // their field are ended by zeros.
  std::vector<uint8_t> header(kReplayHeaderSize, 0);
  std::memcpy(header.data(), contents.replayId.data(), std::min<size_t>(contents.replayId.size(), kReplayIdSize - 1));
  const ReplaySaveTime& t = contents.saveTime;
  const uint16_t time[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
  for (int i = 0; i < 8; ++i) Store16(&header[512 + 2 * i], time[i]);
  // A name of 8 bytes fills its field and leaves no terminator in it, which is why the reader
  // limits its search to kReplayNameSize.
  std::memcpy(&header[528], contents.name.data(), std::min<size_t>(contents.name.size(), kReplayNameSize));
  Store32(&header[544], static_cast<uint32_t>(contents.builtInType));
  Store32(&header[548], static_cast<uint32_t>(contents.finalScore));
  // Worked out from the stages at this point; contents.meanFps is not consulted.
  StoreF32(&header[552], ReplayMeanFps(contents.stages));
  // Where each stage's data would begin if the records were laid out after the header; kept for the
  // file's readers, never read back here.
  uint32_t position = kReplayHeaderSize;
  for (int i = 0; i < kStageSlots; ++i) {
    const StageRecord& r = contents.stages[i];
    if (r.present != 1) continue;
    uint8_t* e = &header[kReplayStageEntriesOffset + kReplayStageEntrySize * i];
    auto word = [e](uint32_t w) { return e + 4 * w; };
    Store32(word(kPresent), 1);
    Store32(word(kIndex), static_cast<uint32_t>(r.stageIndex));
    Store32(word(kDataPosition), position);
    Store32(word(kKeySize), static_cast<uint32_t>(r.keyDataSize));
    Store32(word(kStartScore), static_cast<uint32_t>(r.startScore));
    Store32(word(kEndScore), static_cast<uint32_t>(r.endScore));
    StoreF32(word(kRate), r.startRate);
    StoreF32(word(kMaximumRate), r.startMaximumRate);
    Store32(word(kGraze), static_cast<uint32_t>(r.startGraze));
    Store32(word(kLives), static_cast<uint32_t>(r.startLives));
    Store32(word(kBombs), static_cast<uint32_t>(r.startBombs));
    Store32(word(kSampleCount), static_cast<uint32_t>(r.sampleCount));
    StoreF32(word(kMeanFps), r.meanFps);
    Store32(word(kSeed), r.seed);
    // A sample takes 4 bytes, so a first stage with 100 key bytes and 60 samples puts the next one
    // at 1004 + 100 + 240 = 1344. Absent slots take no room.
    position += static_cast<uint32_t>(r.keyDataSize) + 4u * static_cast<uint32_t>(r.sampleCount);
  }
  return header;
}

CRecordFile BuildReplayFile(const ReplayContents& contents) {
  CRecordFile file;
  std::vector<uint8_t> header = BuildReplayHeader(contents);
  file.SetRecord("Header", header.data(), kReplayHeaderSize);
  file.SetRecordString("PlayerFileName", contents.playerFile);
  // A play without a pack file still gets this record, with an empty text.
  file.SetRecordString("PlayerPackFileName", contents.packFile.value_or(std::string()));
  file.SetRecordString("ReplayName", contents.replayName);
  for (int i = 0; i < kStageSlots; ++i) {
    const StageRecord& r = contents.stages[i];
    if (r.present != 1) continue;
    // A negative size counts as 0 and one beyond the buffer is cut to it, so the copy stays inside
    // keyData.
    size_t keyBytes = std::min(r.keyData.size(), static_cast<size_t>(std::max(r.keyDataSize, 0)));
    file.SetRecord(KeyDataKey(i), r.keyData.data(), static_cast<uint32_t>(keyBytes));
    std::vector<uint8_t> samples;
    size_t count = std::min(r.fpsSamples.size(), static_cast<size_t>(std::max(r.sampleCount, 0)));
    for (size_t s = 0; s < count; ++s) PutU32(&samples, static_cast<uint32_t>(r.fpsSamples[s]));
    // A sample array shorter than its count (never made so here) is padded with zeros.
    samples.resize(4 * static_cast<size_t>(std::max(r.sampleCount, 0)), 0);
    file.SetRecord(FpsDataKey(i), samples.data(), static_cast<uint32_t>(samples.size()));
  }
  for (const auto& [key, bytes] : contents.extraRecords)
    file.SetRecord(key, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return file;
}

std::optional<ReplayContents> ReadReplayFile(const CRecordFile& file) {
  if (!file.IsExists("Header")) return std::nullopt;
  std::vector<uint8_t> header = file.GetRecord("Header");
  header.resize(kReplayHeaderSize, 0);  // longer: cut; shorter: zero-filled

  ReplayContents out;
  const char* id = reinterpret_cast<const char*>(header.data());
  // The length is bounded by the field, so an id that fills all 512 bytes without a zero does not
  // run on into the time.
  out.replayId.assign(id, strnlen(id, kReplayIdSize));
  ReplaySaveTime& t = out.saveTime;
  uint16_t* time[8] = {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds};
  for (int i = 0; i < 8; ++i) *time[i] = Load16(&header[512 + 2 * i]);
  const char* name = reinterpret_cast<const char*>(&header[528]);
  out.name.assign(name, strnlen(name, kReplayNameSize));
  out.builtInType = LoadI32(&header[544]);
  out.finalScore = LoadI32(&header[548]);
  out.meanFps = LoadF32(&header[552]);

  // Read as bytes: an empty record is an empty text.
  auto text = [&file](const char* key) {
    std::vector<uint8_t> bytes = file.GetRecord(key);
    return std::string(bytes.begin(), bytes.end());
  };
  out.playerFile = text("PlayerFileName");
  if (file.IsExists("PlayerPackFileName")) out.packFile = text("PlayerPackFileName");
  out.replayName = text("ReplayName");

  for (int i = 0; i < kStageSlots; ++i) {
    const uint8_t* e = &header[kReplayStageEntriesOffset + kReplayStageEntrySize * i];
    auto word = [e](uint32_t w) { return e + 4 * w; };
    // A value other than 1 counts as absent, and that slot's records are not looked at, so they
    // cannot fail the load.
    if (LoadI32(word(kPresent)) != 1) continue;
    int32_t keySize = LoadI32(word(kKeySize));
    int32_t sampleCount = LoadI32(word(kSampleCount));
    std::vector<uint8_t> keyData = file.GetRecord(KeyDataKey(i));
    std::vector<uint8_t> fpsData = file.GetRecord(FpsDataKey(i));
    // The minimum also turns away negative sizes, so the cast and the resize below work on a
    // positive number.
    if (keySize < static_cast<int32_t>(kMinimumKeyData) || static_cast<uint64_t>(keySize) > keyData.size())
      return std::nullopt;
    // The count is widened before multiplying: 4 * 0x40000000 would wrap to 0 in 32 bits and pass
    // the test.
    if (sampleCount < 0 || 4 * static_cast<uint64_t>(sampleCount) > fpsData.size()) return std::nullopt;
    // Cut before the check, so the input layer judges exactly the bytes that are kept.
    keyData.resize(static_cast<size_t>(keySize));
    if (!CDirectInput::IsValidReplayData(keyData.data(), keyData.size())) return std::nullopt;

    StageRecord& r = out.stages[i];
    r.present = 1;
    r.stageIndex = LoadI32(word(kIndex));
    r.keyDataSize = keySize;
    r.startScore = LoadI32(word(kStartScore));
    r.endScore = LoadI32(word(kEndScore));
    r.startRate = LoadF32(word(kRate));
    r.startMaximumRate = LoadF32(word(kMaximumRate));
    r.startGraze = LoadI32(word(kGraze));
    r.startLives = LoadI32(word(kLives));
    r.startBombs = LoadI32(word(kBombs));
    r.meanFps = LoadF32(word(kMeanFps));
    r.seed = LoadU32(word(kSeed));
    r.sampleCount = sampleCount;
    // The entry stores no frame count, so the overall mean comes from the header's own field.
    r.frames = 0;
    r.keyData = std::move(keyData);
    r.fpsSamples.resize(static_cast<size_t>(sampleCount));
    for (int32_t s = 0; s < sampleCount; ++s) r.fpsSamples[s] = LoadI32(&fpsData[4 * static_cast<size_t>(s)]);
  }
  return out;
}
