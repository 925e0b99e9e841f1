#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "framework/audio/direct_sound.h"
#include "framework/audio/sound_data_stream.h"
#include "platform/audio/ogg_headers.h"
#include "memory_sound_files.h"
#include "ogg_files.h"

namespace {

// Pulls the mix in small steps, letting the refill thread answer each notification before the cursor
// can reach the half it fills (the device's real pace gives it a second; the test gives it a wait).
class StreamRig {
 public:
  StreamRig() : sound_(nullptr, 0, std::unique_ptr<SoundFileSystem>(files = new MemorySoundFiles), false) {}
  MemorySoundFiles* files;
  CDirectSound& sound() { return sound_; }

  // Renders `frames` frames of output while `stream` plays; returns the left channel.
  std::vector<int16_t> Pump(SoundDataStreamBase* stream, int frames, uint64_t& played) {
    std::vector<int16_t> left;
    const int chunk = 1024;
    const uint64_t halfFrames = stream->GetHalfSize() / stream->GetBuffer()->Format().blockAlign;
    std::vector<int16_t> out(chunk * 2);
    for (int done = 0; done < frames; done += chunk) {
      uint64_t expected = 2 + played / halfFrames;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (stream->IsPlaying() && stream->GetFillCount() - base_ < expected) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the refill thread did not answer";
          return left;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      sound_.GetMixer().Render(out.data(), chunk);
      for (int f = 0; f < chunk; ++f) left.push_back(out[2 * f]);
      played += chunk;
    }
    return left;
  }
  void Started(SoundDataStreamBase* stream) { base_ = stream->GetFillCount(); }
  // Waits until the stream's thread has ended by itself.
  static bool WaitStopped(SoundDataStreamBase* stream) {
    for (int i = 0; i < 5000 && stream->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !stream->IsPlaying();
  }

 private:
  CDirectSound sound_;
  uint64_t base_ = 0;
};

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

SoundDataStreamBase* Stream(CDirectSound& sound, const std::string& name) {
  return dynamic_cast<SoundDataStreamBase*>(sound.FindSound(name));
}

TEST(SoundStream, OggPlayedOnceRunsToItsEndAndCanPlayAgain) {
  StreamRig rig;
  rig.files->disk["long.ogg"] = ReadFixture("tone_3s.ogg");
  rig.files->disk["short.ogg"] = ReadFixture("tone_half_s.ogg");
  ASSERT_EQ(rig.sound().Load("long.ogg"), 1);
  ASSERT_EQ(rig.sound().Load("short.ogg"), 1);
  for (const char* name : {"long", "short"}) {
    SoundDataStreamBase* s = Stream(rig.sound(), name);
    ASSERT_NE(s, nullptr);
    double seconds = std::string(name) == "long" ? 3.0 : 0.5;
    for (int round = 0; round < 2; ++round) {
      rig.Started(s);
      rig.sound().QueuePlay(name, 0, 1, 0, 0);
      rig.sound().Update();
      uint64_t played = 0;
      auto left = rig.Pump(s, 44100 * 4, played);
      size_t end = size_t(seconds * 44100);
      EXPECT_GT(Rms(left, end - 8000, end - 2000), 5000) << name;  // still sounding near its end
      EXPECT_LT(Rms(left, end + 2000, 44100 * 4), 1) << name;       // then silent, no repeat
      EXPECT_TRUE(StreamRig::WaitStopped(s)) << name;
    }
  }
}

TEST(SoundStream, LoopingOggWrapsAndSecondPlayIsIgnored) {
  StreamRig rig;
  rig.files->disk["bgm.ogg"] = ReadFixture("tone_half_s.ogg");
  ASSERT_EQ(rig.sound().Load("bgm"), 1);
  SoundDataStreamBase* s = Stream(rig.sound(), "bgm");
  rig.Started(s);
  rig.sound().Play("bgm", -1, 0, 0);
  uint64_t played = 0;
  auto left = rig.Pump(s, 44100 * 3, played);
  EXPECT_GT(Rms(left, 44100 * 2 + 1000, 44100 * 3), 5000);
  uint32_t cursor = s->GetBuffer()->GetCurrentPosition();
  rig.sound().Play("bgm", -1, 0, 0);
  EXPECT_EQ(s->GetBuffer()->GetCurrentPosition(), cursor);
  EXPECT_TRUE(s->IsPlaying());
  rig.sound().Stop("bgm");
  EXPECT_FALSE(s->IsPlaying());
}

TEST(SoundStream, Mp3ShortDecodedAtOnceLongStreamedAndReplayable) {
  StreamRig rig;
  rig.files->disk["short.mp3"] = ReadFixture("tone_half_s.mp3");
  rig.files->pack["long.mp3"] = ReadFixture("tone_3s.mp3");  // a pack entry streams too
  ASSERT_EQ(rig.sound().Load("short.mp3"), 1);
  ASSERT_EQ(rig.sound().Load("sfx\\long.mp3"), 1);
  auto* shortMp3 = dynamic_cast<SoundDataMp3Stream*>(rig.sound().FindSound("short"));
  auto* longMp3 = dynamic_cast<SoundDataMp3Stream*>(rig.sound().FindSound("sfx\\long"));
  ASSERT_TRUE(shortMp3 && longMp3);
  EXPECT_TRUE(shortMp3->IsDecodedAtOnce());
  EXPECT_FALSE(longMp3->IsDecodedAtOnce());
  EXPECT_EQ(shortMp3->GetBuffer()->Size(), 44100u);  // 0.5 s of mono 16-bit, to the exact end

  for (int round = 0; round < 2; ++round) {
    rig.Started(longMp3);
    rig.sound().Play("sfx\\long", 1, 0, 0);
    uint64_t played = 0;
    auto left = rig.Pump(longMp3, 44100 * 4, played);
    EXPECT_GT(Rms(left, 44100 * 2 + 20000, 44100 * 2 + 30000), 5000);
    EXPECT_LT(Rms(left, 44100 * 3 + 4000, 44100 * 4), 1);
    EXPECT_TRUE(StreamRig::WaitStopped(longMp3));
  }
  const uint8_t junk[200] = {0xFF, 0xFB, 0x90, 0x00};
  rig.files->disk["junk.mp3"] = std::vector<uint8_t>(junk, junk + sizeof junk);
  EXPECT_EQ(rig.sound().Load("junk.mp3"), 0);
  EXPECT_NE(rig.sound().FindSound("short"), nullptr);  // a failed open deletes nothing
}

TEST(SoundStream, WaveStreamLoopsSeamlesslyAndRestarts) {
  platform::Mixer mixer;
  MemorySoundFiles files;
  platform::StreamRefillPool refills;
  // 1.5 s of a counting signal: every output sample tells its source frame.
  std::vector<int16_t> samples;
  const int frames = 66150;
  for (int i = 0; i < frames; ++i) samples.push_back(int16_t(i % 30000)), samples.push_back(0);
  files.disk["count.wav"] = MakeWave(44100, 2, samples, 18);
  SoundDataWaveStream stream(mixer, files, refills);
  ASSERT_EQ(stream.Load("count.wav"), 1);
  for (int round = 0; round < 2; ++round) {
    uint64_t base = stream.GetFillCount();
    stream.Play(0x1000000, 0, 0);
    std::vector<int16_t> out(2048);
    int bad = 0;
    for (int done = 0; done < 44100 * 4; done += 1024) {
      uint64_t expected = 2 + done / 44100;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (stream.GetFillCount() - base < expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      ASSERT_GE(stream.GetFillCount() - base, expected) << "the refill thread did not answer";
      mixer.Render(out.data(), 1024);
      for (int f = 0; f < 1024; ++f)
        if (out[2 * f] != int16_t(((done + f) % frames) % 30000)) ++bad;
    }
    EXPECT_EQ(bad, 0);
    stream.Play(0x1000000, 0, 0);  // a second play restarts from the start
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
  }
}

TEST(SoundStream, EmptyAndCutShortFilesAreRefused) {
  StreamRig rig;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"empty.mp3", {}},
      {"frame.mp3", {0xFF, 0xFB, 0x90, 0x64}},
      {"id3.mp3", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
      {"pages.ogg", {'O', 'g', 'g', 'S', 0}},
      {"riff.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
  };
  for (const auto& [name, bytes] : files) {
    rig.files->disk[name] = bytes;
    EXPECT_EQ(rig.sound().Load(name), 0) << name;
    EXPECT_EQ(rig.sound().FindSound(name), nullptr) << name;
    SoundDataMp3Stream mp3(rig.sound().GetMixer(), *rig.files, rig.sound().GetRefillPool());
    EXPECT_EQ(mp3.Load(name), 0) << name;
    SoundDataOggStream ogg(rig.sound().GetMixer(), *rig.files, rig.sound().GetRefillPool());
    EXPECT_EQ(ogg.Load(name), 0) << name;
  }
}

TEST(SoundStream, WaveStreamRefusesARateWhoseTwoSecondsFitNoBuffer) {
  platform::Mixer mixer;
  MemorySoundFiles files;
  platform::StreamRefillPool refills;
  // The stated bytes per second alone size the buffer; doubled in 32 bits the first two wrapped round.
  struct Case {
    uint32_t avgBytesPerSec;
    int loads;
  } cases[] = {{0xFFFFFFF0u, 0}, {0x80000010u, 0}, {0x08000000u, 0}, {176400, 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> file = MakeWave(44100, 2, std::vector<int16_t>(64), 16);
    std::memcpy(file.data() + 28, &c.avgBytesPerSec, 4);
    files.disk["big.wav"] = file;
    SoundDataWaveStream stream(mixer, files, refills);
    ASSERT_EQ(stream.Load("big.wav"), c.loads) << std::hex << c.avgBytesPerSec;
    if (c.loads) {
      EXPECT_EQ(stream.GetBuffer()->Size(), 2 * stream.GetHalfSize());
    }
  }
}

TEST(SoundStream, AFailedSeekEndsTheStream) {
  struct Case {
    const char* what;
    bool ogg;
    bool playFirst;   // a first play that is stopped, so the file is no longer at the data's start
    int seeksLeft;    // after the load (and the first play)
    double start, end;
    size_t soundFrames;  // frames that sound before the end
  } cases[] = {
      {"WAVE rewind of a second play", false, true, 0, 0, 0, 0},
      {"WAVE wrap of a loop", false, false, 1, 0, 0, 110250},
      {"Ogg loop start past the end", true, false, -1, 10.0, 0.2, 44100},
  };
  for (const Case& c : cases) {
    StreamRig rig;
    rig.files->disk["a.wav"] = MakeWave(44100, 2, std::vector<int16_t>(2 * 110250, 5000));  // 2.5 s
    rig.files->disk["a.ogg"] = ReadFixture("tone_half_s.ogg");
    std::unique_ptr<SoundDataStreamBase> s;
    if (c.ogg)
      s = std::make_unique<SoundDataOggStream>(rig.sound().GetMixer(), *rig.files, rig.sound().GetRefillPool());
    else
      s = std::make_unique<SoundDataWaveStream>(rig.sound().GetMixer(), *rig.files, rig.sound().GetRefillPool());
    ASSERT_EQ(s->Load(c.ogg ? "a.ogg" : "a.wav"), 1) << c.what;
    uint64_t played = 0;
    if (c.playFirst) {
      rig.Started(s.get());
      s->Play(0x1000000, 0, 0);
      rig.Pump(s.get(), 44100 / 4, played);
      s->Stop();
      played = 0;
    }
    rig.files->seeksLeft = c.seeksLeft;
    rig.Started(s.get());
    s->Play(0x1000000, c.start, c.end);
    auto left = rig.Pump(s.get(), 44100 * 4, played);
    EXPECT_TRUE(StreamRig::WaitStopped(s.get())) << c.what << ": plays on";
    if (c.soundFrames) {
      EXPECT_GT(Rms(left, c.soundFrames - 4000, c.soundFrames - 1000), 4000) << c.what;
    }
    EXPECT_LT(Rms(left, c.soundFrames + 2000, left.size()), 1) << c.what;
  }
}

}  // namespace

namespace {

// The fixture with one more codebook in its set-up header, unused by its audio: 29,460 entries of
// code lengths 14 and 15, so that its books use 32,768 entries, the most a stream's may. The decoder
// builds their tables on the stack of the thread that decodes: here the refill thread, as the second
// of two chained streams begins.
TEST(SoundStream, TheLargestBooksAllowedDecodeOnARefillThread) {
  StreamRig rig;
  const std::vector<uint8_t> big = ReadFixture("tone_half_s_used_32768.ogg");
  platform::OggHeaderCost cost;
  ASSERT_TRUE(platform::MeasureOggHeaders(big.data(), big.size(), cost));
  EXPECT_EQ(cost.codebooks.usedEntries, platform::kMaxOggStreamCodebooks.usedEntries);
  rig.files->disk["big.ogg"] = oggfiles::Chained(big, 2);
  ASSERT_EQ(rig.sound().Load("big.ogg"), 1);
  SoundDataStreamBase* s = Stream(rig.sound(), "big");
  ASSERT_NE(s, nullptr);
  rig.Started(s);
  rig.sound().Play("big", 1, 0, 0);
  uint64_t played = 0;
  auto left = rig.Pump(s, 44100 * 2, played);
  EXPECT_GT(Rms(left, 4000, 18000), 5000);          // the first stream
  EXPECT_GT(Rms(left, 22050 + 4000, 22050 + 18000), 5000);  // the second
  EXPECT_LT(Rms(left, 44100 + 4000, 44100 * 2), 1);
  EXPECT_TRUE(StreamRig::WaitStopped(s));
}

}  // namespace
