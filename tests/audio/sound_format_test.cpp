/*
 * Checks how the sound code reads its input: walking RIFF chunks, telling formats apart, splitting
 * sound names, reading MP3 headers and filling a buffer from decoder reads. Most tests run a table
 * of hand-built bytes and expected results through one loop, with the case's label or index in the
 * failure message. Files from MakeWave are patched at fixed offsets, which hold for a 16-byte
 * format chunk with nothing before it: "fmt " at 12, its format tag at 20, sample rate at 24, byte
 * rate at 28, "data" at 36, its size at 40 and the samples at 44.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/audio/acm_mp3.h"
#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_data.h"
#include "framework/audio/sound_data_stream.h"
#include "framework/audio/sound_kind.h"
#include "framework/audio/sound_name.h"
#include "platform/audio/mp3_decoder.h"
#include "memory_sound_files.h"

namespace {

TEST(RiffWave, ChunksAreWalkedBySize) {
  std::vector<int16_t> samples = {1, 2, 3, 4};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool ok;
    // Counted from the start of the file: 12 bytes of RIFF header, 8 + 16 of "fmt " and 8 of
    // "data" header give 44. A 19-byte format takes a pad byte, so 12 + 8 + 20 + 8 = 48; the LIST
    // chunk of 3 bytes adds 8 + 3 + 1 = 12 to reach 56.
    uint64_t dataOffset;
  } cases[] = {
      {"plain 16-byte fmt", MakeWave(22050, 2, samples), true, 44},
      {"18-byte fmt", MakeWave(22050, 2, samples, 18), true, 46},
      {"odd fmt padded", MakeWave(22050, 2, samples, 19), true, 48},
      {"LIST before fmt", MakeWave(22050, 2, samples, 16, std::string("LIST\x03\0\0\0abc\0", 12)), true, 56},
      {"not RIFF", std::vector<uint8_t>(64, 'x'), false, 0},
  };
  for (const Case& c : cases) {
    RiffWave wave;
    ASSERT_EQ(ParseRiffWave(c.file.data(), c.file.size(), wave), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(wave.dataOffset, c.dataOffset) << c.what;
    // Four 16-bit samples make 8 bytes, whatever chunks or padding come before them.
    EXPECT_EQ(wave.dataSize, 8u) << c.what;
    EXPECT_EQ(wave.format.samplesPerSec, 22050u) << c.what;
    EXPECT_EQ(wave.format.blockAlign, 4) << c.what;
    // Expected of the 16-byte format too, which ends before this field.
    EXPECT_EQ(wave.format.cbSize, 0) << c.what;
  }
}

TEST(RiffWave, DataBeforeFmtOrMissingChunksAreRefused) {
  std::vector<uint8_t> file = MakeWave(44100, 1, {5, 6});
  // Move "data" in front of "fmt ": it is searched only after the format.
  std::vector<uint8_t> swapped(file.begin(), file.begin() + 12);
  // Bytes 12 to 35 are the whole "fmt " chunk and those from 36 on the whole "data" chunk, so
  // swapping the two ranges leaves both chunks intact and changes just their order.
  swapped.insert(swapped.end(), file.begin() + 36, file.end());
  swapped.insert(swapped.end(), file.begin() + 12, file.begin() + 36);
  RiffWave wave;
  EXPECT_FALSE(ParseRiffWave(swapped.data(), swapped.size(), wave));
  std::vector<uint8_t> noData(file.begin(), file.begin() + 36);
  EXPECT_FALSE(ParseRiffWave(noData.data(), noData.size(), wave));
  // A data chunk claiming more than the file holds is clamped to what is there.
  file[40] = 0xFF;
  ASSERT_TRUE(ParseRiffWave(file.data(), file.size(), wave));
  EXPECT_EQ(wave.dataSize, 4u);
}

// Static sounds parse in memory and streamed ones read the file piece by piece, through one walk.
TEST(RiffWave, StaticAndStreamedSoundsWalkTheSameChunks) {
  std::vector<int16_t> samples(64, 100);
  std::vector<uint8_t> plain = MakeWave(22050, 2, samples);
  std::vector<uint8_t> shortRiff = plain;
  shortRiff[4] = 4, shortRiff[5] = shortRiff[6] = shortRiff[7] = 0;  // the RIFF chunk holds "WAVE" alone
  std::vector<uint8_t> longData = plain;
  // The third byte of the little-endian size at 40, so the chunk claims 0x100000 + 128 bytes.
  longData[42] = 0x10;  // "data" states more than the file holds
  std::vector<uint8_t> dataFirst(plain.begin(), plain.begin() + 12);
  dataFirst.insert(dataFirst.end(), plain.begin() + 36, plain.end());
  dataFirst.insert(dataFirst.end(), plain.begin() + 12, plain.begin() + 36);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"plain", plain, true},
      {"LIST before fmt", MakeWave(22050, 2, samples, 16, std::string("LIST\x03\0\0\0abc\0", 12)), true},
      {"odd fmt padded", MakeWave(22050, 2, samples, 19), true},
      {"data longer than the file", longData, true},
      {"chunks past the RIFF chunk", shortRiff, false},
      {"data before fmt", dataFirst, false},
  };
  platform::Mixer mixer;
  platform::StreamRefillPool refills;
  for (const Case& c : cases) {
    // Declared ahead of the two sounds that use it, so it is destroyed after them at the end of
    // each case.
    MemorySoundFiles files;
    files.disk["a.wav"] = c.file;
    SoundDataWave staticSound(mixer, files);
    SoundDataWaveStream stream(mixer, files, refills);
    ASSERT_EQ(staticSound.Load("a.wav"), c.loads ? 1 : 0) << c.what;
    ASSERT_EQ(stream.Load("a.wav"), c.loads ? 1 : 0) << c.what;
    if (!c.loads) continue;
    // 64 samples of 2 bytes; the case with the overstated size must come out at 128 as well.
    EXPECT_EQ(staticSound.GetBuffer()->Size(), 128u) << c.what;
    EXPECT_EQ(stream.GetBuffer()->Format().samplesPerSec, 22050u) << c.what;
  }
  // A read that fails ends the walk.
  RiffChunk chunk;
  RiffReader failing = [](uint64_t, void*, uint32_t) { return false; };
  // The walk starts at 12, past "RIFF", the size and "WAVE", where the first chunk header stands.
  EXPECT_FALSE(FindRiffChunk(failing, 12, plain.size(), "fmt ", chunk));
  ASSERT_TRUE(FindRiffChunk(MemoryRiffReader(plain.data(), plain.size()), 12, plain.size(), "data", chunk));
  EXPECT_EQ(chunk.body, 44u);
  EXPECT_EQ(chunk.size, 128u);
}

TEST(SoundKind, SniffedFromTheFirstBytes) {
  // Pads to 40 bytes because the loop below passes that length for every case; a shorter vector
  // would be read past its end.
  auto head = [](std::vector<uint8_t> bytes) {
    bytes.resize(40, 0);
    return bytes;
  };
  std::vector<uint8_t> mp3Wave = MakeWave(44100, 2, {0, 0});
  // The low byte of the format tag: 0x55 is MPEG Layer III, where PCM has 1.
  mp3Wave[20] = 0x55;
  // The 12-byte LIST chunk moves the format tag from 20 to 32, still within the 40 bytes sniffed,
  // so the tag has to be found by walking the chunks.
  std::vector<uint8_t> listFirst = MakeWave(44100, 2, {0, 0}, 16, std::string("LIST\x04\0\0\0abcd", 12));
  struct Case {
    std::vector<uint8_t> bytes;
    SoundKind kind;
  } cases[] = {
      {head({'M', 'T', 'h', 'd'}), SoundKind::Midi},
      {MakeWave(44100, 2, {0, 0}), SoundKind::Wave},
      {mp3Wave, SoundKind::Mp3InWave},
      {listFirst, SoundKind::Wave},
      {head({'O', 'g', 'g', 'S'}), SoundKind::Ogg},
      {head({0xFF, 0xFB, 0x90, 0x00}), SoundKind::Mp3},
      {head({}), SoundKind::Mp3},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(SniffSoundKind(cases[i].bytes.data(), 40), cases[i].kind) << i;
}

// Only the last extension goes ("a.b.c" gives "a.b"), and a dot in a directory name, as in
// "se.d\shot", starts none. The bare name loses the directory as well, with either slash as
// separator.
TEST(SoundName, ExtensionAndBareNames) {
  struct Case {
    std::string name, noExt, bare;
  } cases[] = {
      {"bgm\\stage1.ogg", "bgm\\stage1", "stage1"},
      {"bgm/stage1.xyz", "bgm/stage1", "stage1"},
      {"se.d\\shot", "se.d\\shot", "shot"},
      {"a.b.c", "a.b", "a.b"},
      {"\xB1\\.wav", "\xB1\\", "\xB1\\"},  // 0x5C as a GBK trail byte is no separator
      {"noext", "noext", "noext"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveSoundExtension(c.name), c.noExt) << c.name;
    EXPECT_EQ(BareSoundName(c.name), c.bare) << c.name;
  }
}

std::vector<uint8_t> Mp3Bytes(std::vector<uint8_t> start, size_t size = 400) {
  start.resize(size, 0);
  return start;
}

TEST(Mp3Header, AcceptsOnlyValidMpeg1FrameHeaders) {
  // The tag's size field leaves out its own 10-byte header, so a size of 10 puts the first frame
  // at 20. In the next tag the flag 0x10 announces a footer of 10 more bytes, which moves the
  // frame to 30.
  std::vector<uint8_t> id3 = Mp3Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10});
  id3[20] = 0xFF, id3[21] = 0xFB, id3[22] = 0x90, id3[23] = 0x00;
  std::vector<uint8_t> id3Footer = Mp3Bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 10});
  id3Footer[30] = 0xFF, id3Footer[31] = 0xFB, id3Footer[32] = 0x90, id3Footer[33] = 0xC0;
  // The expected numbers follow from the header: 128 kbit/s is 16000 bytes a second, and a block
  // is 144 * 128000 / 44100 = 417, rounded down. In the last case the size bytes hold 7 bits each,
  // so 0x02, 0x06 is 2 * 128 + 6 = 262; with the tag's header that makes 272 and leaves 128 of the
  // 400 bytes.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    size_t start;
    uint32_t avg;
    uint64_t block;
    uint16_t channels;
  } cases[] = {
      {"128k 44.1k stereo", Mp3Bytes({0xFF, 0xFB, 0x90, 0x00}), true, 0, 16000, 417, 2},
      {"ID3v2 skipped", id3, true, 20, 16000, 417, 2},
      {"ID3v2.4 footer, mono", id3Footer, true, 30, 16000, 417, 1},
      {"MPEG-2 refused", Mp3Bytes({0xFF, 0xF3, 0x90, 0x00}), false, 0, 0, 0, 0},
      {"layer bits 00", Mp3Bytes({0xFF, 0xF9, 0x90, 0x00}), false, 0, 0, 0, 0},
      {"rate index 3", Mp3Bytes({0xFF, 0xFB, 0x9C, 0x00}), false, 0, 0, 0, 0},
      {"free format", Mp3Bytes({0xFF, 0xFB, 0x00, 0x00}), false, 0, 0, 0, 0},
      {"128 bytes", Mp3Bytes({0xFF, 0xFB, 0x90, 0x00}, 128), false, 0, 0, 0, 0},
      {"tag reaches the end", Mp3Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x02, 0x06}), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Mp3SourceFormat format;
    size_t start = 0, length = 0;
    ASSERT_EQ(ReadMp3FileHeader(c.bytes.data(), c.bytes.size(), format, start, length), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(format.avgBytesPerSec, c.avg) << c.what;
    EXPECT_EQ(format.blockSize, c.block) << c.what;
    EXPECT_EQ(format.channels, c.channels) << c.what;
    EXPECT_EQ(format.sampleRate, 44100u) << c.what;
  }
  // A trailing ID3v1 tag is not handed to the decoder.
  std::vector<uint8_t> v1 = Mp3Bytes({0xFF, 0xFB, 0x90, 0x00});
  std::memcpy(v1.data() + 400 - 128, "TAG", 3);
  Mp3SourceFormat format;
  size_t start = 0, length = 0;
  ASSERT_TRUE(ReadMp3FileHeader(v1.data(), v1.size(), format, start, length));
  EXPECT_EQ(length, 400u - 128);
}

TEST(Mp3Header, WaveWrappedMp3NeedsItsHeaderAndRate) {
  CAcmMp3Wave shortFile;
  std::vector<uint8_t> tiny = {'R', 'I', 'F', 'F'};
  EXPECT_EQ(shortFile.Open(tiny.data(), tiny.size()), 0);
  std::vector<uint8_t> zeroRate = MakeWave(44100, 2, {0, 0});
  zeroRate[20] = 0x55;
  // Clears the sample rate, which is the divisor when the block size is worked out.
  std::memset(zeroRate.data() + 24, 0, 4);
  CAcmMp3Wave noRate;
  EXPECT_EQ(noRate.Open(zeroRate.data(), zeroRate.size()), 0);
  // A high bit rate no longer overflows the block size.
  std::vector<uint8_t> fast = MakeWave(44100, 2, {0, 0});
  fast[20] = 0x55;
  uint32_t avg = 40000;  // 320 kbit/s
  std::memcpy(fast.data() + 28, &avg, 4);
  CAcmMp3Wave wave;
  wave.Open(fast.data(), fast.size());  // no decodable frames: refused, but the header is read
  // 40000 * 144000 is 5,760,000,000, more than 32 bits hold, so the product is taken in 64 bits;
  // the result is 1044.
  EXPECT_EQ(wave.GetSourceFormat().blockSize, 40000ull * 144000 / 1000 * 8 / 44100);
}

TEST(Mp3Decoder, ReadsStopWhenTheyMakeNoProgress) {
  using platform::DecoderRead;
  struct Step {
    DecoderRead result;
    size_t bytes;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // what successive reads answer; past the list every read is Data, 0 bytes
    // Bytes expected in the 10-byte buffer. In the first case the second read offers 6 with room
    // for 4, so the total stops at 10.
    size_t filled;
    // Counted so that a loop which asks again after it should have stopped fails even when the
    // bytes are right. One format change without bytes is followed by another read, a second in a
    // row ends the filling, and a data read without bytes ends it at once.
    size_t reads;
  } cases[] = {
      {"data until full", {{DecoderRead::Data, 6}, {DecoderRead::Data, 6}}, 10, 2},
      {"the end", {{DecoderRead::Data, 4}, {DecoderRead::End, 0}}, 4, 2},
      {"a read without bytes", {{DecoderRead::Data, 3}}, 3, 2},
      {"a format change, then data", {{DecoderRead::NewFormat, 0}, {DecoderRead::Data, 10}}, 10, 2},
      {"format changes without bytes", {{DecoderRead::NewFormat, 0}, {DecoderRead::NewFormat, 0}}, 0, 2},
      {"bytes with a format change", {{DecoderRead::NewFormat, 2}, {DecoderRead::NewFormat, 2}}, 4, 3},
  };
  for (const Case& c : cases) {
    uint8_t out[10];
    size_t reads = 0;
    size_t filled = platform::FillFromReads(out, sizeof out, [&](uint8_t* to, size_t room, size_t& done) {
      Step step = reads < c.steps.size() ? c.steps[reads] : Step{DecoderRead::Data, 0};
      ++reads;
      // Keeps to the room offered, as the memset below would otherwise run past the buffer.
      done = std::min(step.bytes, room);
      std::memset(to, 1, done);
      return step.result;
    });
    EXPECT_EQ(filled, c.filled) << c.what;
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

}  // namespace
