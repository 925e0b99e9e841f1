/*
 * Checks the exact byte layout of a replay built by BuildReplayFile, and that ReadReplayFile
 * restores such a file or refuses a damaged one. Helpers fill a ReplayContents by hand, and the
 * layout tests then look into the container image and the Header record at literal offsets,
 * without going through the reader. The damage test starts from one good file, copies its records
 * with some dropped or replaced, and checks only whether the reader returns a value. The expected
 * offsets and lengths follow from the sizes that the helpers choose, so a change there shifts the
 * golden tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/little_endian.h"
#include "stg/stage/replay_file.h"

namespace {

// A valid REPLAYDATA block of exactly `size` bytes: one key, one event, zero padding.
std::vector<uint8_t> KeyBlock(size_t size, uint32_t key = 8, uint32_t frame = 3) {
  // The tag takes eleven bytes with its closing zero, so the words after it sit at 11, 15, 19 and
  // so on: the key at 15, the event's frame at 23 and its state at 31.
  std::vector<uint8_t> b = {'R', 'E', 'P', 'L', 'A', 'Y', 'D', 'A', 'T', 'A', 0};
  PutU32(&b, 1);
  PutU32(&b, key);
  PutU32(&b, 1);
  PutU32(&b, frame);
  PutU32(&b, key);
  PutU32(&b, 3);
  // This cuts as well as pads. The words above end at byte 35, so a block of 19 bytes stops right
  // after the key and has no event count.
  b.resize(size, 0);
  return b;
}

// Fills a present stage with values that can be told apart in the header: the start score differs
// by index, and the end score is negative to cover the sign. The key data is made exactly keySize
// bytes long, so keyDataSize agrees with it.
StageRecord Stage(int32_t index, int32_t keySize, int32_t samples, uint32_t seed) {
  StageRecord r;
  r.present = 1;
  r.stageIndex = index;
  r.keyData = KeyBlock(static_cast<size_t>(keySize));
  r.keyDataSize = keySize;
  r.startScore = 1000 + index;
  r.endScore = -2;
  r.startRate = 1.5f;
  r.startMaximumRate = 10.0f;
  r.startGraze = 7;
  r.startLives = 3;
  r.startBombs = 2;
  // The frame count follows from the samples: 61 of them give 3600 frames, and a single one gives
  // 0.
  r.frames = (samples - 1) * 60;
  r.sampleCount = samples;
  for (int32_t i = 0; i < samples; ++i) r.fpsSamples.push_back(60 - i % 2);
  r.meanFps = 59.5f;
  r.seed = seed;
  return r;
}

// Slot 1 stays absent, so the file has to go from KeyData0 straight to KeyData2 and still keep a
// zeroed entry between them. The name fills its eight-byte field completely, which leaves no room
// for a terminator.
ReplayContents TwoStages() {
  ReplayContents c;
  c.replayId = "sorvan010vstage.txt.txtTitle";
  c.saveTime = {2026, 12, 2, 15, 18, 30, 5, 250};
  c.name = "ABCDEFGH";
  c.builtInType = 10;
  c.finalScore = 0x12345678;
  c.playerFile = "TOVELA";
  c.packFile = "";
  c.replayName = "Tovela";
  c.stages[0] = Stage(0, 1000, 61, 0xDEADBEEF);
  c.stages[2] = Stage(2, 500, 31, 77);
  c.extraRecords.push_back({"CommonData", {1, 2, 3}});
  return c;
}

// The keys of a container image in directory order, with each record's offset and length.
struct Dir {
  std::string key;
  uint32_t offset, length;
};
// Walks the directory by hand. The record count is at byte 9, behind the nine-byte magic, and the
// entries start at 13, each with a key length, the key, an offset and a length. Keys differ in
// length, so an entry is reached only by stepping over those before it: "Header" takes 4 + 6 + 8 =
// 18 bytes, which puts the second entry at 31. The image must be complete, as its lengths are
// taken as they stand.
std::vector<Dir> Directory(const std::vector<uint8_t>& image) {
  std::vector<Dir> out;
  uint32_t count = LoadU32(&image[9]);
  size_t at = 13;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = LoadU32(&image[at]);
    std::string key(reinterpret_cast<const char*>(&image[at + 4]), n);
    at += 4 + n;
    out.push_back({key, LoadU32(&image[at]), LoadU32(&image[at + 4])});
    at += 8;
  }
  return out;
}

// Stage entries begin at byte 556 and have 16 words of 4 bytes each, so word 3 of entry 2 is at
// 556 + 128 + 12 = 696. Seven entries fill the header up to 1004.
uint32_t Word(const std::vector<uint8_t>& header, int entry, int word) {
  return LoadU32(&header[556 + 64 * entry + 4 * word]);
}
// The bits go through memcpy because reading a uint32_t through a float pointer would break the
// aliasing rules.
float FloatAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t bits = LoadU32(&bytes[at]);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

TEST(ReplayFileTest, GoldenLayout) {
  ReplayContents c = TwoStages();
  CRecordFile file = BuildReplayFile(c);
  std::vector<uint8_t> image = file.BuildImage();
  ASSERT_EQ(std::string(image.begin(), image.begin() + 9), "DATA_FILE");

  std::vector<Dir> dir = Directory(image);
  const std::pair<const char*, uint32_t> order[] = {
      {"Header", 1004}, {"PlayerFileName", 6}, {"PlayerPackFileName", 0}, {"ReplayName", 6},
      {"KeyData0", 1000}, {"FpsData0", 244}, {"KeyData2", 500}, {"FpsData2", 124}, {"CommonData", 3}};
  // A wrong count has to end the test here, since the loop below indexes order by the directory's
  // size.
  ASSERT_EQ(dir.size(), std::size(order));
  for (size_t i = 0; i < dir.size(); ++i) {
    EXPECT_EQ(dir[i].key, order[i].first);
    EXPECT_EQ(dir[i].length, order[i].second) << order[i].first;
  }
  std::vector<uint8_t> h(image.begin() + dir[0].offset, image.begin() + dir[0].offset + 1004);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data())), c.replayId);
  const uint16_t time[8] = {2026, 12, 2, 15, 18, 30, 5, 250};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h[512 + 2 * i] | h[513 + 2 * i] << 8, time[i]) << "time word " << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[528]), 8), "ABCDEFGH");
  for (int i = 536; i < 544; ++i) EXPECT_EQ(h[i], 0) << i;
  EXPECT_EQ(LoadU32(&h[544]), 10u);
  EXPECT_EQ(LoadU32(&h[548]), 0x12345678u);
  // Both stages have a mean of 59.5, so the mean of the whole play is 59.5 however the two are
  // weighted.
  EXPECT_FLOAT_EQ(FloatAt(h, 552), 59.5f);

  // Word 2 is a running offset that starts at the header's 1004 bytes and adds only stage data,
  // not the name records. Stage 2 therefore gets 1004 + 1000 + 244 = 2248, where 244 is 61 samples
  // of 4 bytes. 0xFFFFFFFE is the end score -2, and the float words are the bits of 1.5, 10.0 and
  // 59.5.
  const uint32_t entry0[16] = {1, 0, 1004, 1000, 1000, 0xFFFFFFFE, 0x3FC00000, 0x41200000, 7, 3, 2, 0, 61,
                               0x426E0000, 0, 0xDEADBEEF};
  const uint32_t entry2[16] = {1, 2, 2248, 500, 1002, 0xFFFFFFFE, 0x3FC00000, 0x41200000, 7, 3, 2, 0, 31,
                               0x426E0000, 0, 77};
  for (int w = 0; w < 16; ++w) {
    EXPECT_EQ(Word(h, 0, w), entry0[w]) << "entry 0 word " << w;
    EXPECT_EQ(Word(h, 1, w), 0u) << "entry 1 word " << w;
    EXPECT_EQ(Word(h, 2, w), entry2[w]) << "entry 2 word " << w;
  }
  // The samples as little-endian i32 in order.
  EXPECT_EQ(LoadU32(&image[dir[5].offset]), 60u);
  EXPECT_EQ(LoadU32(&image[dir[5].offset + 4]), 59u);
}

TEST(ReplayFileTest, ShortNameIsZeroPaddedAndMeanFpsOfNoFramesIsZero) {
  ReplayContents c;
  c.name = "abc";
  c.stages[0] = Stage(0, 19, 1, 1);
  // The stage keeps its own meanFps of 59.5, so the zero expected at 552 can only come from the
  // frame count.
  c.stages[0].frames = 0;
  std::vector<uint8_t> h = BuildReplayHeader(c);
  // The explicit length is needed on both sides, because a string built from a plain pointer would
  // end at the first zero and miss the padding.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[528]), 8), std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(FloatAt(h, 552), 0.0f);
  EXPECT_EQ(Word(h, 0, 2), 1004u);
}

TEST(ReplayFileTest, ReadBackGivesTheStageRecordsWithNoFrames) {
  ReplayContents c = TwoStages();
  CRecordFile file = BuildReplayFile(c);
  CRecordFile read;
  std::vector<uint8_t> image = file.BuildImage();
  ASSERT_EQ(read.ReadFromImage(image.data(), image.size()), 1);
  std::optional<ReplayContents> back = ReadReplayFile(read);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->replayId, c.replayId);
  EXPECT_EQ(back->name, "ABCDEFGH");
  EXPECT_EQ(back->builtInType, 10);
  EXPECT_EQ(back->playerFile, "TOVELA");
  ASSERT_TRUE(back->packFile);
  // An empty record reads as a present but empty string, which differs from a record that is not
  // in the file.
  EXPECT_EQ(*back->packFile, "");
  EXPECT_EQ(back->replayName, "Tovela");
  for (int i = 0; i < kStageSlots; ++i) {
    const StageRecord& a = c.stages[i];
    const StageRecord& b = back->stages[i];
    EXPECT_EQ(b.present, a.present) << i;
    if (!a.present) continue;
    EXPECT_EQ(b.stageIndex, a.stageIndex);
    EXPECT_EQ(b.keyDataSize, a.keyDataSize);
    EXPECT_EQ(b.keyData, a.keyData);
    EXPECT_EQ(b.startScore, a.startScore);
    EXPECT_EQ(b.endScore, a.endScore);
    EXPECT_EQ(b.startRate, a.startRate);
    EXPECT_EQ(b.startMaximumRate, a.startMaximumRate);
    EXPECT_EQ(b.startGraze, a.startGraze);
    EXPECT_EQ(b.startLives, a.startLives);
    EXPECT_EQ(b.startBombs, a.startBombs);
    EXPECT_EQ(b.meanFps, a.meanFps);
    EXPECT_EQ(b.seed, a.seed);
    EXPECT_EQ(b.sampleCount, a.sampleCount);
    EXPECT_EQ(b.fpsSamples, a.fpsSamples);
    // None of an entry's 16 words carries the frame count, so the 3600 and 1800 frames of the two
    // stages come back as 0.
    EXPECT_EQ(b.frames, 0);
  }
}

// The key list is fixed, so CommonData is left out of every rebuilt file, even the intact case.
// Dropping a key wins over replacing it.
CRecordFile Rebuild(const CRecordFile& from, const std::vector<std::string>& drop,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& replace) {
  // Records by key in file order, minus the dropped ones, with replacements in place.
  CRecordFile out;
  const char* keys[] = {"Header", "PlayerFileName", "PlayerPackFileName", "ReplayName", "KeyData0",
                        "FpsData0", "KeyData2", "FpsData2"};
  for (const char* k : keys) {
    if (std::find(drop.begin(), drop.end(), k) != drop.end()) continue;
    std::vector<uint8_t> bytes = from.GetRecord(k);
    for (const auto& [rk, rb] : replace)
      if (rk == k) bytes = rb;
    out.SetRecord(k, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return out;
}

// Overwrites one word of an otherwise valid header, lowest byte first, in the layout that Word
// reads. The records themselves stay as they were, so header and data can be made to disagree.
std::vector<uint8_t> HeaderWith(const ReplayContents& c, int entry, int word, uint32_t value) {
  std::vector<uint8_t> h = BuildReplayHeader(c);
  uint8_t* at = &h[556 + 64 * entry + 4 * word];
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
  return h;
}

TEST(ReplayFileTest, DamageTable) {
  const ReplayContents c = TwoStages();
  const CRecordFile good = BuildReplayFile(c);
  std::vector<uint8_t> shortHeader = BuildReplayHeader(c);
  shortHeader.resize(566);  // entry 0 cut before its key size
  std::vector<uint8_t> truncatedKeys = good.GetRecord("KeyData0");
  truncatedKeys.resize(20);
  std::vector<uint8_t> badBlock = KeyBlock(1000);
  badBlock[31] = 9;  // the event's state byte (19 + 4 + 8): beyond HOLD
  struct Case {
    const char* what;
    std::vector<std::string> drop;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> replace;
    bool readable;
  };
  // The size cases sit just past a limit: 1001 key bytes against 1000 stored, or 32 samples
  // needing 128 bytes against 124. 0x40000001 samples times 4 wraps to 4 in 32 bits, which would
  // seem to fit. The truncated block is paired with a key size of 20, so the size checks pass and
  // the refusal has to come from the block, which ends inside its event count.
  const Case cases[] = {
      {"intact", {}, {}, true},
      {"no Header", {"Header"}, {}, false},
      {"no PlayerPackFileName is fine", {"PlayerPackFileName"}, {}, true},
      {"short Header cuts entry 0's sizes: zero-filled key size", {}, {{"Header", shortHeader}}, false},
      {"missing KeyData0", {"KeyData0"}, {}, false},
      {"missing FpsData2", {"FpsData2"}, {}, false},
      {"key size below 19", {}, {{"Header", HeaderWith(c, 0, 3, 18)}}, false},
      {"key size beyond its record", {}, {{"Header", HeaderWith(c, 0, 3, 1001)}}, false},
      {"negative key size", {}, {{"Header", HeaderWith(c, 0, 3, 0x80000000u)}}, false},
      {"negative sample count", {}, {{"Header", HeaderWith(c, 2, 12, 0xFFFFFFFFu)}}, false},
      {"sample count beyond its record", {}, {{"Header", HeaderWith(c, 2, 12, 32)}}, false},
      {"sample count overflowing 32 bits", {}, {{"Header", HeaderWith(c, 2, 12, 0x40000001u)}}, false},
      {"fewer samples than stored is fine", {}, {{"Header", HeaderWith(c, 2, 12, 5)}}, true},
      {"truncated REPLAYDATA", {}, {{"KeyData0", truncatedKeys}, {"Header", HeaderWith(c, 0, 3, 20)}}, false},
      {"REPLAYDATA with a bad state", {}, {{"KeyData0", badBlock}}, false},
      {"present word 2 is not a stage", {"KeyData2", "FpsData2"}, {{"Header", HeaderWith(c, 2, 0, 2)}}, true},
  };
  for (const Case& k : cases) {
    CRecordFile file = Rebuild(good, k.drop, k.replace);
    std::optional<ReplayContents> read = ReadReplayFile(file);
    EXPECT_EQ(read.has_value(), k.readable) << k.what;
  }
}

TEST(ReplayFileTest, ShortHeaderIsZeroFilledAndEmptyRecordsReadEmpty) {
  ReplayContents c;
  c.replayId = "id";
  c.builtInType = -1;
  c.playerFile = "";
  CRecordFile full = BuildReplayFile(c);
  std::vector<uint8_t> h = full.GetRecord("Header");
  // The type starts at 544, so two bytes of -1 remain. With zeros for the other two it reads as
  // 0xFFFF, not as -1.
  h.resize(546);  // the type is cut in half
  CRecordFile file;
  file.SetRecord("Header", h.data(), static_cast<uint32_t>(h.size()));
  file.SetRecord("PlayerFileName", nullptr, 0);
  std::optional<ReplayContents> read = ReadReplayFile(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->replayId, "id");
  EXPECT_EQ(read->builtInType, 0xFFFF);
  EXPECT_EQ(read->playerFile, "");
  EXPECT_FALSE(read->packFile);
  for (const StageRecord& r : read->stages) EXPECT_EQ(r.present, 0);
}

}  // namespace
