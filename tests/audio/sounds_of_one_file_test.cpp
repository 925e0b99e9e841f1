// Sounds found by the file their name resolves to: every spelling of one file is a sound of its own
// (loaded, played, stopped and deleted by its name), but the file is read once and its decoded
// samples or bytes are held once, freed with the last sound of the file.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "framework/audio/disk_and_pack_sound_files.h"
#include "framework/audio/sound_data_stream.h"
#include "memory_sound_files.h"
#include "midi_files.h"
#include "platform/file_work.h"
#include "tests/support/temp_dir.h"

namespace {

// 1024 spellings of "se/hit.wav", each its own name without its extension (sounds are played by that):
// every case of "sehit", either separator, and sixteen ways round to the folder.
std::vector<std::string> Spellings() {
  const std::string letters = "sehit";
  std::vector<std::string> out;
  for (unsigned mask = 0; mask < 32; ++mask) {
    std::string word = letters;
    for (size_t i = 0; i < word.size(); ++i)
      if (mask & (1u << i)) word[i] = static_cast<char>(word[i] - 'a' + 'A');
    for (const std::string sep : {"\\", "/"})
      for (int way = 0; way < 16; ++way) {
        std::string name;
        if (way == 1) name = ".\\";
        if (way > 1) name.append("d").append(std::to_string(way)).append(sep).append("..").append(sep);
        name.append(word, 0, 2).append(sep).append(word, 2).append(".wav");
        out.push_back(std::move(name));
      }
  }
  return out;
}

std::vector<int16_t> Render(CDirectSound& sound, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  sound.GetMixer().Render(out.data(), frames);
  return out;
}

TEST(SoundsOfOneFile, AThousandSpellingsOfADiskWaveHoldItsSamplesOnce) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> wave = MakeWave(44100, 2, std::vector<int16_t>(2 * 20000, 700));
  dir.Write("game/se/Hit.wav", wave);
  dir.Write("game/se/other.wav", MakeWave(44100, 2, std::vector<int16_t>(2 * 20000, 300)));
  const std::string game = dir.internal() + "game\\";
  CDirectSound sound(nullptr, 0, std::make_unique<DiskAndPackSoundFiles>(game, [] { return std::list<std::string>{}; }),
                     false);

  const std::vector<std::string> names = Spellings();
  ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 1024u);
  const uint64_t bytesBefore = platform::ThisThreadFileWork().bytes;
  for (const std::string& name : names) ASSERT_EQ(sound.Load(name), 1) << name;
  // The whole file was read once; each later load sniffed its head only.
  EXPECT_LT(platform::ThisThreadFileWork().bytes - bytesBefore, wave.size() + 40 * names.size() + 4096);
  EXPECT_EQ(sound.Load(names[5]), 0) << "a name already held is refused as before";

  const platform::SoundBuffer* first = sound.FindSound(names[0])->GetBuffer();
  ASSERT_NE(first->SharedSamples(), nullptr);
  const std::weak_ptr<const platform::SampleBlock> samples = first->SharedSamples();
  for (const std::string& name : names) {
    SoundDataBase* held = sound.FindSound(name);
    ASSERT_NE(held, nullptr) << name;
    EXPECT_EQ(held->GetName(), name);
    EXPECT_EQ(held->GetBuffer()->SharedSamples(), samples.lock()) << name;
    if (name != names[0]) {
      EXPECT_NE(held->GetBuffer(), first) << "each name keeps a buffer of its own";
    }
  }
  // The other file is a sound of its own samples.
  ASSERT_EQ(sound.Load("se/other.wav"), 1);
  EXPECT_NE(sound.FindSound("se/other.wav")->GetBuffer()->SharedSamples(), samples.lock());

  // One name plays on its own cursor; the samples stay while any name holds them.
  sound.Play(names[3], 1, 0, 0);
  EXPECT_EQ(sound.GetMixer().PlayingCount(), 2);  // with the silent sound
  EXPECT_EQ(Render(sound, 64)[10], 700);
  EXPECT_EQ(sound.Delete(names[0]), 1);
  sound.Stop(names[3]);
  EXPECT_FALSE(sound.FindSound(names[3])->GetBuffer()->IsPlaying());
  for (size_t i = 1; i < names.size(); ++i) {
    ASSERT_FALSE(samples.expired()) << "freed before its last sound, at " << i;
    ASSERT_EQ(sound.Delete(names[i]), 1) << names[i];
  }
  EXPECT_TRUE(samples.expired());
  // Loaded again after its last sound went: read afresh.
  const uint64_t bytesAgain = platform::ThisThreadFileWork().bytes;
  ASSERT_EQ(sound.Load("SE/HIT.WAV"), 1);
  EXPECT_GE(platform::ThisThreadFileWork().bytes - bytesAgain, wave.size());
}

using Manager = MemorySoundManager;

TEST(SoundsOfOneFile, EveryKindReadsItsFileOnceAndPlaysEachNameOnItsOwn) {
  struct Case {
    const char* what;
    const char* entry;  // the pack entry: found by file name under any directory and case
    std::vector<uint8_t> bytes;
    bool decodedAtOnce;  // its samples are a shared block
  };
  const Case cases[] = {
      {"static WAVE", "shot.wav", MakeWave(44100, 2, std::vector<int16_t>(2 * 4000, 900)), true},
      {"Ogg stream", "tone.ogg", ReadFixture("tone_3s.ogg"), false},
      {"MP3 decoded at once", "short.mp3", ReadFixture("tone_half_s.mp3"), true},
      {"MP3 stream", "long.mp3", ReadFixture("tone_3s.mp3"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    Manager m;
    m.files->pack[c.entry] = c.bytes;
    const std::string entry = c.entry;
    std::string upper = entry;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string a = "bgm\\" + entry, b = "se/" + upper, other = "x\\" + entry;
    ASSERT_EQ(m.sound->Load(a), 1);
    ASSERT_EQ(m.sound->Load(b), 1);
    ASSERT_EQ(m.sound->Load(other), 1);
    EXPECT_EQ(m.files->reads, 1) << "the file was read again";
    SoundDataBase* first = m.sound->FindSound(a);
    SoundDataBase* second = m.sound->FindSound(b);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetName(), b);
    if (c.decodedAtOnce) {
      ASSERT_NE(first->GetBuffer()->SharedSamples(), nullptr);
      EXPECT_EQ(first->GetBuffer()->SharedSamples(), second->GetBuffer()->SharedSamples());
    }
    // Played, stopped and deleted by its own name: the others are left as they are.
    m.sound->Play(b, 1, 0, 0);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying());
    m.sound->Stop(b);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(m.sound->Delete(a), 1);
    EXPECT_EQ(m.sound->Delete(other), 1);
    m.sound->Play(b, 1, 0, 0);
    EXPECT_TRUE(second->IsPlaying()) << "the last name still holds the file";
    std::vector<int16_t> out(2 * 4096);
    bool heard = false;
    for (int i = 0; i < 50 && !heard; ++i) {
      // A stream's own thread fills its buffer: it is given the time to.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      m.sound->GetMixer().Render(out.data(), 4096);
      for (int16_t v : out) heard = heard || v != 0;
    }
    EXPECT_TRUE(heard);
    m.sound->Stop(b);
  }
}

TEST(SoundsOfOneFile, MidiMusicUnderTwoNamesSharesItsBytes) {
  Manager m(1);
  if (!m.sound->GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
  m.files->pack["theme.mid"] = MakeMidi({NoteTrack({60, 64, 67, 72}, 0x30)});
  ASSERT_EQ(m.sound->Load("bgm\\theme.mid"), 1);
  ASSERT_EQ(m.sound->Load("BGM/THEME.MID"), 1);
  EXPECT_EQ(m.files->reads, 1);
  EXPECT_EQ(m.sound->Load("bgm\\theme.mid"), 0);
  EXPECT_EQ(m.sound->Delete("bgm\\theme"), 1);
  EXPECT_EQ(m.sound->Play("BGM/THEME", -1, 0, 0), 1) << "the other name still plays";
  EXPECT_EQ(m.sound->Delete("BGM/THEME"), 1);
  ASSERT_EQ(m.sound->Load("Bgm\\Theme.mid"), 1);
  EXPECT_EQ(m.files->reads, 2) << "read afresh after its last name went";
}

}  // namespace
