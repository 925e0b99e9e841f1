// What a play's sounds are counted as and how many it may hold: each kind's bytes in the play's ledger
// while loaded (the file's share once for all the play's names of it) and nothing after their deletes;
// the places among the play's sounds and streams; the refill threads and the files a streamed sound
// holds; what a load that fails costs the next spelling of the same file; the steps a load is charged
// for what it made; and the lookups among thousands of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "framework/audio/direct_sound.h"
#include "framework/audio/sound_costs.h"
#include "framework/audio/sound_data_stream.h"
#include "platform/audio/midi_song.h"
#include "platform/audio/ogg_headers.h"
#include "platform/file_work.h"
#include "memory_sound_files.h"
#include "midi_files.h"
#include "ogg_files.h"

namespace {

using namespace sound_costs;

struct Rig {
  explicit Rig(int music = 0) : m(music) {}
  MemorySoundManager m;
  CDirectSound& sound = *m.sound;
  MemorySoundFiles& files = *m.files;
  std::shared_ptr<MemoryLedger> ledger = std::make_shared<MemoryLedger>();
  uint64_t Held() const { return ledger->Held(); }
  uint32_t Sounds() const { return sound.GetLimits().Held(ledger.get(), PlaySoundLimits::kSound); }
  uint32_t Streams() const { return sound.GetLimits().Held(ledger.get(), PlaySoundLimits::kStream); }
  int Load(const std::string& name) { return sound.Load(name, ledger); }
  SoundDataStreamBase* Stream(const std::string& name) {
    return dynamic_cast<SoundDataStreamBase*>(sound.FindSound(name));
  }
};

std::vector<uint8_t> ShortWave() { return MakeWave(22050, 1, std::vector<int16_t>(1000, 300)); }
// A WAVE file the manager streams from the disk: two seconds of 8 kHz mono and more.
std::vector<uint8_t> LongWave() { return MakeWave(8000, 1, std::vector<int16_t>(CDirectSound::kStreamFrom / 2, 300)); }

// A streamed sound's play buffer and the half its refill decodes into.
uint64_t StreamBuffers(SoundDataBase* sound) {
  const platform::WaveFormat& format = sound->GetBuffer()->Format();
  return kStreamHalves * (format.avgBytesPerSec - format.avgBytesPerSec % format.blockAlign);
}

platform::OggHeaderCost OggHeaders(const std::vector<uint8_t>& file) {
  platform::OggHeaderCost cost;
  EXPECT_TRUE(platform::MeasureOggHeaders(file.data(), file.size(), cost));
  return cost;
}

uint64_t MadeSteps() { return platform::ThisThreadFileWork().madeSteps; }

int ProcessThreads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

TEST(SoundLedger, EachKindIsCountedWhileLoadedAndGivenBackByItsDelete) {
  Rig r(1);
  const std::vector<uint8_t> wave = ShortWave();
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  const std::vector<uint8_t> shortMp3 = ReadFixture("tone_half_s.mp3");
  const std::vector<uint8_t> longMp3 = ReadFixture("tone_3s.mp3");
  r.files.pack["a.wav"] = wave;
  r.files.pack["tone.ogg"] = ogg;
  r.files.pack["short.mp3"] = shortMp3;
  r.files.pack["long.mp3"] = longMp3;
  r.files.disk["long.wav"] = LongWave();

  // A static WAVE: its samples, once for every name of its file; each name its own object.
  ASSERT_EQ(r.Load("one/a.wav"), 1);
  EXPECT_EQ(r.Held(), kSoundBytes + 2000);
  ASSERT_EQ(r.Load("two/a.wav"), 1);
  EXPECT_EQ(r.Held(), 2 * kSoundBytes + 2000);
  EXPECT_EQ(r.files.reads, 1);
  EXPECT_EQ(r.sound.Delete("one/a"), 1);
  EXPECT_EQ(r.Held(), kSoundBytes + 2000);
  EXPECT_EQ(r.sound.Delete("two/a"), 1);
  EXPECT_EQ(r.Held(), 0u);

  struct Case {
    const char* name;
    uint64_t file;      // the file's share (its bytes or its samples)
    uint64_t decoder;   // beside the name's object and, for a stream, its buffers
    bool streamed;
  };
  const Case cases[] = {
      {"tone.ogg", ogg.size(), OggDecoderBytes(OggHeaders(ogg)), true},
      {"short.mp3", 0, 0, false},  // decoded at once: the samples are its share
      {"long.mp3", longMp3.size(), kMp3DecoderBytes, true},
      {"long.wav", 0, 0, true},  // read from the disk as it plays: no share held
  };
  // A game's Ogg file is counted near what its decoder holds (measured: 177 KiB), far from the line.
  EXPECT_LT(cases[0].decoder, uint64_t{400} << 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.Load(c.name), 1);
    SoundDataBase* sound = r.sound.FindSound(c.name);
    ASSERT_NE(sound, nullptr);
    const uint64_t file = c.streamed ? c.file : sound->GetBuffer()->Size();
    const uint64_t own = kSoundBytes + c.decoder + (c.streamed ? StreamBuffers(sound) : 0);
    EXPECT_EQ(sound->GetChargedBytes(), own);
    EXPECT_EQ(r.Held(), own + file);
    EXPECT_EQ(r.Sounds(), 1u);
    EXPECT_EQ(r.Streams(), c.streamed ? 1u : 0u);
    // Played or not, its delete gives it all back.
    r.sound.Play(c.name, 1, 0, 0);
    EXPECT_EQ(r.sound.Delete(c.name), 1);
    EXPECT_EQ(r.Held(), 0u);
    EXPECT_EQ(r.Sounds(), 0u);
    EXPECT_EQ(r.Streams(), 0u);
  }

  // A MIDI song: its events, once for its file, and a player's cost for each name.
  if (!r.sound.GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no sound font: MIDI is not loaded";
  std::vector<uint8_t> midi = MakeMidi({NoteTrack({60, 62, 64}, 96)});
  const std::shared_ptr<const platform::MidiSong> song = platform::MidiSong::Parse(midi.data(), midi.size());
  ASSERT_NE(song, nullptr);
  r.files.pack["song.mid"] = midi;
  ASSERT_EQ(r.Load("x/song.mid"), 1);
  ASSERT_EQ(r.Load("y/song.mid"), 1);
  EXPECT_EQ(r.Held(), 2 * kSongPlayerBytes + song->HeldBytes());
  EXPECT_EQ(r.Sounds(), 2u);
  EXPECT_EQ(r.sound.Delete("x/song"), 1);
  EXPECT_EQ(r.sound.Delete("y/song"), 1);
  EXPECT_EQ(r.Held(), 0u);
  EXPECT_EQ(r.Sounds(), 0u);
}

TEST(SoundLedger, AnEndOfPlayOnTheAudioThreadGivesNothingBack) {
  Rig r;
  r.files.pack["a.wav"] = ShortWave();
  ASSERT_EQ(r.Load("a.wav"), 1);
  const uint64_t held = r.Held();
  r.sound.Play("a", 1, 0, 0);
  ASSERT_TRUE(r.sound.FindSound("a")->IsPlaying());
  std::thread device([&] { r.m.Pull(4096); });
  device.join();
  EXPECT_FALSE(r.sound.FindSound("a")->IsPlaying());
  EXPECT_EQ(r.Held(), held);
}

TEST(SoundLedger, TheProgramsOwnSoundsAreCountedNowhere) {
  Rig r;
  r.files.pack["a.wav"] = ShortWave();
  ASSERT_EQ(r.sound.Load("own/a.wav"), 1);
  EXPECT_EQ(r.Held(), 0u);
  // A play's name of the same file counts the file's share itself, whoever else holds it.
  ASSERT_EQ(r.Load("play/a.wav"), 1);
  EXPECT_EQ(r.Held(), kSoundBytes + 2000);
  EXPECT_EQ(r.files.reads, 1);
  r.sound.Delete("play/a");
  EXPECT_EQ(r.Held(), 0u);
  EXPECT_NE(r.sound.FindSound("own/a"), nullptr);
}

TEST(SoundLedger, APlayHoldsAtMostItsLimitOfSounds) {
  Rig r;
  r.files.pack["a.wav"] = ShortWave();
  for (uint32_t i = 0; i < PlaySoundLimits::kSounds; ++i)
    ASSERT_EQ(r.Load("d" + std::to_string(i) + "/a.wav"), 1) << i;
  const uint64_t held = r.Held();
  EXPECT_EQ(r.Load("over/a.wav"), 0);
  EXPECT_EQ(r.sound.FindSound("over/a"), nullptr);
  EXPECT_EQ(r.Held(), held);
  EXPECT_EQ(r.Sounds(), PlaySoundLimits::kSounds);
  // Another play's sounds are counted apart, and the program's own nowhere.
  auto other = std::make_shared<MemoryLedger>();
  EXPECT_EQ(r.sound.Load("other/a.wav", other), 1);
  EXPECT_EQ(r.sound.Load("own/a.wav"), 1);
  // A delete makes room.
  ASSERT_EQ(r.sound.Delete("d17/a"), 1);
  EXPECT_EQ(r.Load("over/a.wav"), 1);
  EXPECT_EQ(r.files.reads, 1);
}

TEST(SoundLedger, APlayHoldsAtMostItsLimitOfStreams) {
  Rig r;
  r.files.pack["t.ogg"] = ReadFixture("tone_half_s.ogg");
  r.files.pack["a.wav"] = ShortWave();
  for (uint32_t i = 0; i < PlaySoundLimits::kStreams; ++i)
    ASSERT_EQ(r.Load("d" + std::to_string(i) + "/t.ogg"), 1) << i;
  const uint64_t held = r.Held();
  EXPECT_EQ(r.Load("over/t.ogg"), 0);
  EXPECT_EQ(r.Held(), held);
  EXPECT_EQ(r.Streams(), PlaySoundLimits::kStreams);
  // Static sounds still load; a refusal for want of room is not remembered as a damaged file.
  EXPECT_EQ(r.Load("s/a.wav"), 1);
  ASSERT_EQ(r.sound.Delete("d3/t"), 1);
  EXPECT_EQ(r.Load("over/t.ogg"), 1);
  EXPECT_EQ(r.Streams(), PlaySoundLimits::kStreams);
}

TEST(SoundLedger, StreamsPlayOnAPoolOfThreadsThatDoesNotGrow) {
  Rig r;
  r.files.pack["t.ogg"] = ReadFixture("tone_3s.ogg");
  const int count = static_cast<int>(platform::StreamRefillPool::kThreads) + 1;
  for (int i = 0; i < count; ++i) ASSERT_EQ(r.Load("d" + std::to_string(i) + "/t.ogg"), 1);
  int threadsAfterFirst = 0;
  for (int round = 0; round < 5; ++round) {
    int playing = 0;
    // Without a device the streams advance only when the mix is pulled: all keep playing.
    for (int i = 0; i < count; ++i) {
      const std::string name = "d" + std::to_string(i) + "/t";
      r.sound.Play(name, 1, 0, 0);
      playing += r.Stream(name)->IsPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, count - 1);
    EXPECT_FALSE(r.Stream("d" + std::to_string(count - 1) + "/t")->IsPlaying());
    EXPECT_EQ(r.sound.GetRefillPool().Threads(), platform::StreamRefillPool::kThreads);
    if (round == 0) threadsAfterFirst = ProcessThreads();
    EXPECT_EQ(ProcessThreads(), threadsAfterFirst);
    for (int i = 0; i < count; ++i) r.sound.Stop("d" + std::to_string(i) + "/t");
  }
  // A thread freed by a stop serves the next play.
  r.sound.Play("d" + std::to_string(count - 1) + "/t", 1, 0, 0);
  EXPECT_TRUE(r.Stream("d" + std::to_string(count - 1) + "/t")->IsPlaying());
}

TEST(SoundLedger, AStreamedWaveHoldsItsFileOnlyWhilePlaying) {
  Rig r;
  r.files.disk["long.wav"] = LongWave();
  ASSERT_EQ(r.Load("long.wav"), 1);
  auto* stream = dynamic_cast<SoundDataWaveStream*>(r.sound.FindSound("long"));
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->HoldsFile());
  for (int round = 0; round < 3; ++round) {
    r.sound.Play("long", 1, 0, 0);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_TRUE(stream->HoldsFile());
    r.sound.Stop("long");
    EXPECT_FALSE(stream->HoldsFile());
  }
}

TEST(SoundLedger, AFileThatFailsIsReadOncePerPlayAndLeavesNothingHeld) {
  Rig r;
  // Too many chained streams: refused before a decoder opens.
  r.files.pack["bad.ogg"] = oggfiles::Chained(ReadFixture("tone_half_s.ogg"), int(platform::kMaxOggLinks) + 1);
  r.files.pack["junk.mp3"] = std::vector<uint8_t>(4096, 0x55);
  for (const char* name : {"bad.ogg", "x/bad.ogg", "bad.ogg", "junk.mp3", "y/junk.mp3"}) {
    EXPECT_EQ(r.Load(name), 0) << name;
    EXPECT_EQ(r.Held(), 0u) << name;
    EXPECT_EQ(r.Sounds(), 0u) << name;
    EXPECT_EQ(r.Streams(), 0u) << name;
  }
  EXPECT_EQ(r.files.reads, 2);
  // The next play tries again.
  auto next = std::make_shared<MemoryLedger>();
  EXPECT_EQ(r.sound.Load("bad.ogg", next), 0);
  EXPECT_EQ(r.files.reads, 3);
  EXPECT_EQ(next->Held(), 0u);
}

TEST(SoundLedger, ALoadRefusedForWantOfRoomIsTriedAgain) {
  Rig r;
  r.ledger = std::make_shared<MemoryLedger>(kSoundBytes + 1000);  // no room for the samples
  r.files.pack["a.wav"] = ShortWave();
  EXPECT_EQ(r.Load("a.wav"), 0);
  EXPECT_EQ(r.Held(), 0u);
  EXPECT_EQ(r.files.reads, 0);  // refused before the file is read
  r.ledger = std::make_shared<MemoryLedger>();
  EXPECT_EQ(r.Load("a.wav"), 1);
}

// Files whose reads the system refuses memory for.
class FailingFiles : public MemorySoundFiles {
 public:
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) override {
    if (fail) throw std::bad_alloc();
    return MemorySoundFiles::ReadWhole(name, out, fromPack);
  }
  bool fail = true;
};

TEST(SoundLedger, ALoadThatRunsOutOfMemoryLeavesNothingHeld) {
  auto owned = std::make_unique<FailingFiles>();
  FailingFiles& files = *owned;
  CDirectSound sound(nullptr, 0, std::move(owned), false);
  files.pack["a.wav"] = ShortWave();
  files.pack["t.ogg"] = ReadFixture("tone_half_s.ogg");
  auto ledger = std::make_shared<MemoryLedger>();
  for (const char* name : {"a.wav", "t.ogg"}) {
    EXPECT_THROW(sound.Load(name, ledger), std::bad_alloc) << name;
    EXPECT_EQ(ledger->Held(), 0u) << name;
    EXPECT_EQ(sound.GetLimits().Held(ledger.get(), PlaySoundLimits::kSound), 0u);
    EXPECT_EQ(sound.GetLimits().Held(ledger.get(), PlaySoundLimits::kStream), 0u);
    EXPECT_EQ(sound.FindSound(name), nullptr);
  }
  files.fail = false;
  EXPECT_EQ(sound.Load("a.wav", ledger), 1);
  EXPECT_EQ(sound.Load("t.ogg", ledger), 1);
}

TEST(SoundLedger, ALoadIsChargedForWhatItMakes) {
  Rig r(1);
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  const std::vector<uint8_t> mp3 = ReadFixture("tone_half_s.mp3");
  r.files.pack["t.ogg"] = ogg;
  r.files.pack["s.mp3"] = mp3;
  const uint64_t open = OggDecoderSteps(OggHeaders(ogg));
  uint64_t before = MadeSteps();
  ASSERT_EQ(r.Load("a/t.ogg"), 1);
  EXPECT_EQ(MadeSteps() - before, ogg.size() * kStepsPerByteScanned + open);
  // Another name walks nothing again; it opens a decoder of its own.
  before = MadeSteps();
  ASSERT_EQ(r.Load("b/t.ogg"), 1);
  EXPECT_EQ(MadeSteps() - before, open);

  before = MadeSteps();
  ASSERT_EQ(r.Load("s.mp3"), 1);
  const uint64_t samples = r.sound.FindSound("s")->GetBuffer()->Size() / 2;
  EXPECT_EQ(MadeSteps() - before, mp3.size() * kStepsPerByteScanned + samples * kStepsPerSampleDecoded);

  if (!r.sound.GetMusicPlayer()->HasSynthesizer()) return;
  std::vector<uint8_t> midi = MakeMidi({NoteTrack({60, 62, 64, 65}, 48)});
  r.files.pack["m.mid"] = midi;
  const auto song = platform::MidiSong::Parse(midi.data(), midi.size());
  before = MadeSteps();
  ASSERT_EQ(r.Load("m.mid"), 1);
  EXPECT_EQ(MadeSteps() - before, song->EventCount() * kStepsPerEvent);
}

TEST(SoundLedger, NamesAreFoundAmongThousandsInLoadOrder) {
  Rig r;
  r.files.pack["a.wav"] = ShortWave();
  r.files.pack["t.ogg"] = ReadFixture("tone_half_s.ogg");
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(r.Load("d" + std::to_string(i) + "/a.wav"), 1);
  // One bare name under two extensions: the first loaded answers, then the next once it goes.
  ASSERT_EQ(r.Load("both/t.ogg"), 1);
  r.files.pack["t.wav"] = ShortWave();
  ASSERT_EQ(r.Load("both/t.wav"), 1);
  EXPECT_NE(dynamic_cast<SoundDataOggStream*>(r.sound.FindSound("both/t")), nullptr);
  EXPECT_NE(dynamic_cast<SoundDataOggStream*>(r.sound.FindSound("both/t.mp3")), nullptr);
  EXPECT_EQ(r.sound.Delete("both/t"), 1);
  EXPECT_NE(dynamic_cast<SoundDataWave*>(r.sound.FindSound("both/t")), nullptr);
  EXPECT_EQ(r.sound.Delete("both/t.wav"), 1);
  EXPECT_EQ(r.sound.FindSound("both/t"), nullptr);
  // A name loaded again once deleted is the last in load order.
  EXPECT_NE(r.sound.FindSound("d2999/a"), nullptr);
  EXPECT_EQ(r.sound.Delete("d0/a.wav"), 1);
  EXPECT_EQ(r.sound.FindSound("d0/a"), nullptr);
  ASSERT_EQ(r.Load("d0/a.wav"), 1);
  EXPECT_EQ(r.sound.GetSoundNames().back(), "d0/a.wav");
}

}  // namespace
