/*
 * Checks how sound names turn into bytes: first a file under the program directory, whatever its
 * case, then a pack entry by file name alone, and nothing outside that directory. The first test
 * builds a temporary tree with a pack, queries the lookup directly and then loads through a
 * manager on top of it. The second points the application directory at a temporary folder and
 * reads the manager's messages from the error log.
 */
#include "framework/audio/disk_and_pack_sound_files.h"

#include "framework/app/error_log.h"

#include <gtest/gtest.h>

#include "framework/audio/direct_sound.h"
#include "framework/file/pack_writer.h"
#include "memory_sound_files.h"
#include "platform/program_directory.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DiskAndPackSoundFiles, DiskFirstThenPacksAndNoEscape) {
  testsupport::TempDir dir;
  std::vector<uint8_t> wave = MakeWave(44100, 2, std::vector<int16_t>(200, 1234));
  dir.Write("game/se/Shot.wav", wave);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"packed.wav", wave, true}, {"small.wav", {'R', 'I', 'F', 'F'}, false}},
                               &image, &error))
      << error;
  dir.Write("game/data.pak", image);
  dir.Write("outside.wav", wave);  // beside the program directory
  const std::string game = dir.internal() + "game\\";

  DiskAndPackSoundFiles files(game, [] { return std::list<std::string>{"data.pak"}; });
  uint8_t head[40];
  uint64_t size = 0;
  ASSERT_TRUE(files.Sniff("se\\shot.wav", head, size, 40));  // the file system is case-insensitive
  EXPECT_EQ(size, wave.size());
  EXPECT_EQ(std::memcmp(head, "RIFF", 4), 0);
  ASSERT_TRUE(files.Sniff("bgm\\packed.wav", head, size, 40));  // packs by file name only
  EXPECT_EQ(size, wave.size());
  EXPECT_FALSE(files.Sniff("small.wav", head, size, 40));
  // The minimum is inclusive and applies to pack entries: this one has 4 bytes, so it fails at 40
  // and passes at 4.
  EXPECT_TRUE(files.Sniff("small.wav", head, size, 4));
  EXPECT_FALSE(files.Sniff("..\\outside.wav", head, size, 40));
  EXPECT_FALSE(files.Sniff("se\\..\\..\\outside.wav", head, size, 40));
  // This path enters a, leaves it and then climbs above its start; the next one returns to the
  // start but never passes it.
  EXPECT_FALSE(DiskAndPackSoundFiles::StaysInside("a/../../b"));
  EXPECT_TRUE(DiskAndPackSoundFiles::StaysInside("a/../b/./c"));
  // The program's one confinement: absolute forms are refused too, whatever they name.
  const std::string outside = (dir.path() / "outside.wav").string();
  // The first name points at a file that exists, so its refusal cannot come from a failed search.
  for (const std::string& name : {outside, std::string("\\") + outside.substr(1), std::string("C:\\outside.wav")}) {
    EXPECT_FALSE(DiskAndPackSoundFiles::StaysInside(name)) << name;
    EXPECT_FALSE(files.Sniff(name, head, size, 40)) << name;
    EXPECT_EQ(files.OpenOnDisk(name), nullptr) << name;
  }

  std::vector<uint8_t> bytes;
  // Starts as true so that the disk read has to write false itself.
  bool fromPack = true;
  ASSERT_TRUE(files.ReadWhole("se/shot.wav", bytes, fromPack));
  EXPECT_FALSE(fromPack);
  EXPECT_EQ(bytes, wave);
  ASSERT_TRUE(files.ReadWhole("packed.wav", bytes, fromPack));
  EXPECT_TRUE(fromPack);
  EXPECT_EQ(bytes, wave);
  EXPECT_NE(files.OpenOnDisk("se\\shot.wav"), nullptr);
  // Only disk files can be opened for streaming; a pack entry is available through ReadWhole.
  EXPECT_EQ(files.OpenOnDisk("packed.wav"), nullptr);

  CDirectSound sound(nullptr, 0,
                     std::make_unique<DiskAndPackSoundFiles>(
                         game, [] { return std::list<std::string>{"data.pak"}; }),
                     false);
  EXPECT_EQ(sound.Load("se\\shot"), 1);
  EXPECT_EQ(sound.Load("se\\packed"), 1);
  EXPECT_EQ(sound.Load("..\\outside"), 0);
  sound.Play("se\\shot", 1, 0, 0);
  std::vector<int16_t> out(64);
  sound.GetMixer().Render(out.data(), 32);
  EXPECT_EQ(out[10], 1234);
}

}  // namespace

namespace {

TEST(DirectSoundProgram, LoadsFromTheApplicationDirectoryAndLogs) {
  testsupport::TempDir dir;
  dir.Write("se/hit.wav", MakeWave(44100, 2, std::vector<int16_t>(200, 99)));
  // The directory is shared by the whole process, so it is put back at the end for later tests.
  std::string previous = platform::ApplicationDirectory();
  platform::SetApplicationDirectory(dir.internal());
  CError log;
  SetErrorLog(&log);
  {
    CDirectSound sound(nullptr, 1);  // the program's own: real device (or silence) and real files
    EXPECT_EQ(sound.Load("se\\hit"), 1);
    // A successful load logs the resolved name with its extension, a failed one the name as it was
    // asked for.
    EXPECT_STREQ(log.GetLastText(), "CDirectSound：ファイルを読みこみました[se\\hit.wav]");
    EXPECT_EQ(sound.Load("se\\none"), 0);
    EXPECT_STREQ(log.GetLastText(), "CDirectAudio：対応していないファイルを読みこもうとしました[se\\none]");
    EXPECT_EQ(sound.Delete("se\\hit"), 1);
    EXPECT_STREQ(log.GetLastText(), "音声ファイルを削除しました[se\\hit.wav]");
  }
  // The manager ended with the block above, so it cannot write to the log once this local object
  // is gone.
  SetErrorLog(nullptr);
  platform::SetApplicationDirectory(previous);
}

}  // namespace
