/*
 * Checks the sound mixer by creating buffers on it, playing them, and reading what comes out of
 * Render. No audio device is needed: the tests ask for frames themselves, so time passes only by
 * the number of frames rendered, and cursors, notifications and samples can be checked to the
 * frame. Notifications set numbered events, which WaitAny hands back lowest first. Only the tests
 * of a slow source use further threads, to show which calls may overlap a render and which must
 * wait for it.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using platform::Mixer;
using platform::Pcm16Format;
using platform::SoundBuffer;

// A stereo 16-bit frame is 4 bytes but 2 samples, hence the two factors: the mixer is given sizes
// and offsets in bytes, the vector counts samples. The same value in both channels lets a test
// read either one.
std::unique_ptr<SoundBuffer> ConstantBuffer(Mixer& mixer, int16_t value, uint32_t frames,
                                            uint32_t rate = 44100) {
  auto buffer = mixer.CreateBuffer(Pcm16Format(rate, 2), frames * 4);
  std::vector<int16_t> samples(frames * 2, value);
  buffer->Write(0, samples.data(), frames * 4);
  return buffer;
}

// The output is interleaved: frame f has its left sample at out[2 * f] and its right at out[2 * f
// + 1]. Each call also moves the playing buffers on, so successive pulls continue from one
// another.
std::vector<int16_t> Pull(Mixer& mixer, int frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Render(out.data(), frames);
  return out;
}

TEST(Mixer, VolumeInHundredthsOfADecibel) {
  struct Case {
    int32_t mB;
    // The gain is 10^(mB / 2000): -600 gives 0.5012, so 10000 becomes 5012. At -10000 the result
    // is 0.1, which comes out as silence.
    int expected;
  } cases[] = {{0, 10000}, {-600, 5012}, {-2000, 1000}, {-4000, 100}, {-10000, 0}};
  for (const Case& c : cases) {
    Mixer mixer;
    auto buffer = ConstantBuffer(mixer, 10000, 1000);
    ASSERT_TRUE(buffer->SetVolume(c.mB));
    buffer->Play(true);
    auto out = Pull(mixer, 100);
    EXPECT_NEAR(out[50], c.expected, 1) << c.mB;
    EXPECT_EQ(buffer->GetVolume(), c.mB);
  }
  Mixer mixer;
  auto buffer = ConstantBuffer(mixer, 1, 4);
  buffer->SetVolume(-300);
  // Volumes run from -10000 to 0; the values just outside are refused and leave the last accepted
  // one in force.
  EXPECT_FALSE(buffer->SetVolume(1));
  EXPECT_FALSE(buffer->SetVolume(-10001));
  EXPECT_EQ(buffer->GetVolume(), -300);
}

TEST(Mixer, OneShotStopsAtItsEndAndLoopingWraps) {
  Mixer mixer;
  platform::EventSet events;
  auto once = ConstantBuffer(mixer, 1000, 100);
  once->SetNotifications({{platform::kNotifyStop, &events, 0}});
  once->Play(false);
  // Half as long again as the sound: frame 99 is its last, frame 100 must be silent, and the
  // cursor returns to the start.
  auto out = Pull(mixer, 150);
  EXPECT_EQ(out[2 * 99], 1000);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_EQ(once->GetCurrentPosition(), 0u);
  EXPECT_EQ(events.WaitAny(), 0);

  auto loop = ConstantBuffer(mixer, 2000, 100);
  loop->Play(true);
  // 250 frames through a loop of 100 are two full turns and 50 frames, so the cursor stands at
  // byte 200. The first buffer has ended and adds nothing.
  out = Pull(mixer, 250);
  EXPECT_EQ(out[2 * 249 + 1], 2000);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_EQ(loop->GetCurrentPosition(), 50u * 4);
  loop->Stop();
  EXPECT_EQ(loop->GetCurrentPosition(), 50u * 4);  // Stop keeps the position
  EXPECT_EQ(Pull(mixer, 10)[0], 0);
}

TEST(Mixer, NotificationsFireAtPlayStartAndWhenCrossed) {
  Mixer mixer;
  platform::EventSet events;
  auto buffer = ConstantBuffer(mixer, 0, 1000);
  // Offsets are in bytes, so 500 * 4 is frame 500; the last number of each entry is the event it
  // sets.
  buffer->SetNotifications({{0, &events, 0}, {500 * 4, &events, 1}, {platform::kNotifyStop, &events, 2}});
  buffer->Play(true);
  EXPECT_EQ(events.WaitAny(), 0);  // offset 0 at once
  Pull(mixer, 500);
  EXPECT_EQ(events.WaitAny(), 1);
  // This brings the cursor to frame 999, one short of the wrap, so a notification fired a frame
  // early would show.
  Pull(mixer, 499);
  events.Set(3);  // nothing else fired: the probe is the lowest set
  EXPECT_EQ(events.WaitAny(), 3);
  Pull(mixer, 1);
  EXPECT_EQ(events.WaitAny(), 0);  // wrapped onto offset 0
  buffer->Stop();
  EXPECT_EQ(events.WaitAny(), 2);
}

TEST(Mixer, EndMarkerStopsExactlyThere) {
  Mixer mixer;
  platform::EventSet events;
  auto buffer = ConstantBuffer(mixer, 3000, 1000);
  buffer->SetNotifications({{platform::kNotifyStop, &events, 2}});
  // The marker is a byte offset too, and it wins over looping: the play ends at frame 300 instead
  // of going on to 1000 and wrapping.
  buffer->SetEndMarker(300 * 4);
  buffer->Play(true);
  auto out = Pull(mixer, 400);
  EXPECT_EQ(out[2 * 299], 3000);
  EXPECT_EQ(out[2 * 300], 0);
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(events.WaitAny(), 2);
}

TEST(Mixer, ConvertsRateAndChannelsAndSaturates) {
  Mixer mixer;
  platform::WaveFormat mono8{platform::WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
  auto buffer = mixer.CreateBuffer(mono8, 100);
  // Unsigned 8-bit samples centre on 128: (192 - 128) / 128 is 0.5, or 16384 in 16 bits, and the
  // single channel goes to both sides.
  std::vector<uint8_t> bytes(100, 0xC0);  // +0.5
  buffer->Write(0, bytes.data(), 100);
  buffer->Play(false);
  auto out = Pull(mixer, 250);
  EXPECT_EQ(out[0], 16384);
  EXPECT_EQ(out[1], 16384);
  EXPECT_EQ(out[2 * 197], 16384);  // 100 source frames last 200 output frames
  EXPECT_EQ(out[2 * 201], 0);

  // The mono buffer ended within the 250 frames, so only these two sound: 30000 + 30000 must clamp
  // to 32767 and not wrap to a negative sample.
  auto a = ConstantBuffer(mixer, 30000, 10), b = ConstantBuffer(mixer, 30000, 10);
  a->Play(true);
  b->Play(true);
  EXPECT_EQ(Pull(mixer, 4)[0], 32767);
}

TEST(Mixer, RefusesFormatsItCannotPlay) {
  Mixer mixer;
  platform::WaveFormat adpcm{2, 2, 44100, 44100, 2048, 4, 32};
  EXPECT_EQ(mixer.CreateBuffer(adpcm, 4096), nullptr);
  // 4800 bytes are 400 whole frames of six channels, so the channel count alone is the reason to
  // refuse; likewise only the rate of 50 is wrong two lines below.
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 6), 4800), nullptr);
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 2), 6), nullptr);  // not whole frames
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(50, 2), 400), nullptr);
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 2), 0x10000000), nullptr);  // above the device's limit
  auto ok = mixer.CreateBuffer(Pcm16Format(8000, 1), 400);
  ASSERT_NE(ok, nullptr);
  // Two bytes at 399 would end at 401 in a buffer of 400; such a write is refused.
  EXPECT_FALSE(ok->Write(399, "xy", 2));
}

// A source that stays inside its render until released, as a slow synthesizer would.
class HeldSource : public platform::MixSource {
 public:
  // Waiting gives up the mutex, so Release and Calls can get in while the render is held here.
  // Once released it stays so, and a later call would pass straight through and be counted.
  void MixInto(float* out, int) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++calls_;
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    out[0] += 0.25f;
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
  int calls_ = 0;
};

TEST(Mixer, BuffersAnswerWhileASourceRenders) {
  Mixer mixer;
  auto buffer = ConstantBuffer(mixer, 1000, 1000);
  buffer->Play(true);
  HeldSource source;
  mixer.AddSource(&source);
  std::vector<int16_t> out(2 * 64);
  std::thread device([&] { mixer.Render(out.data(), 64); });
  // Without this wait the calls below might run before the render has reached the source, and
  // prove nothing.
  source.WaitEntered();
  // The main thread's per-frame calls and a new sound do not wait for the source.
  auto calls = std::async(std::launch::async, [&] {
    buffer->SetVolume(-100);
    bool playing = buffer->IsPlaying() && buffer->GetVolume() == -100;
    auto other = ConstantBuffer(mixer, 5, 10);
    other->Play(false);
    return playing && mixer.PlayingCount() == 2;
  });
  // The calls run on a thread of their own with a time limit, so if they did block, the test would
  // still reach Release and report a failure instead of hanging.
  bool answered = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // Removing the source waits for the render that is using it.
  auto removed = std::async(std::launch::async, [&] { mixer.RemoveSource(&source); });
  bool removedEarly = removed.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
  // Release has to come before the join and the wait, since both the render and the removal are
  // held up until the source returns.
  source.Release();
  device.join();
  removed.wait();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(calls.get());
  EXPECT_FALSE(removedEarly);
  // 0.25 of full scale is 8192. The buffer counts at its full 1000, not the 891 of -100, because
  // it was mixed before the source was called and the volume changed.
  EXPECT_EQ(out[0], 1000 + 8192);  // the buffer and the source both reached the mix
  mixer.Render(out.data(), 64);
  EXPECT_EQ(source.Calls(), 1);  // not called after its removal
}

}  // namespace

namespace {

TEST(Mixer, BuffersOverOneSharedBlockPlayItEachOnItsOwn) {
  Mixer mixer;
  std::vector<int16_t> ramp(2 * 400);
  // Both samples of frame f hold f * 10, so an output value tells which source frame it came from.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i / 2 * 10);
  const auto* bytes = reinterpret_cast<const uint8_t*>(ramp.data());
  auto block = std::make_shared<const platform::SampleBlock>(bytes, bytes + ramp.size() * 2);
  const std::weak_ptr<const platform::SampleBlock> held = block;

  // The same checks as a buffer of its own: whole frames, not empty, a format the mixer takes.
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 2), std::make_shared<const platform::SampleBlock>(6)), nullptr);
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 2), std::make_shared<const platform::SampleBlock>()), nullptr);
  EXPECT_EQ(mixer.CreateBuffer(Pcm16Format(44100, 2), std::shared_ptr<const platform::SampleBlock>()), nullptr);

  auto first = mixer.CreateBuffer(Pcm16Format(44100, 2), block);
  auto second = mixer.CreateBuffer(Pcm16Format(44100, 2), block);
  // From here only the two buffers keep the block alive; the weak pointer watches it without
  // holding it.
  block.reset();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->SharedSamples(), second->SharedSamples());
  EXPECT_EQ(first->Size(), 1600u);
  EXPECT_FALSE(first->Write(0, ramp.data(), 4)) << "a shared block is never written";
  EXPECT_EQ(ConstantBuffer(mixer, 1, 4)->SharedSamples(), nullptr) << "a buffer's own samples are not handed out";

  // Each has its own cursor and volume.
  second->SetCurrentPosition(100 * 4);
  second->SetVolume(-10000);
  first->Play(false);
  second->Play(false);
  std::vector<int16_t> out = Pull(mixer, 10);
  // Frame 5 of the first is 50. The second is silenced but still playing, so its cursor moves on
  // from 100 to 110.
  EXPECT_EQ(out[2 * 5], 50);
  second->SetVolume(0);
  first->Stop();
  out = Pull(mixer, 10);
  EXPECT_EQ(out[2 * 5], 10 * (100 + 10 + 5)) << "the second played on from its own place";
  first.reset();
  EXPECT_FALSE(held.expired());
  second.reset();
  EXPECT_TRUE(held.expired()) << "freed with the last buffer over it";
}

}  // namespace

namespace {

TEST(Mixer, AtMostItsLimitOfBuffersPlayAtOnce) {
  Mixer mixer;
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  for (uint32_t i = 0; i < Mixer::kMaxPlaying + 1; ++i) buffers.push_back(ConstantBuffer(mixer, 1, 100));
  for (uint32_t i = 0; i < Mixer::kMaxPlaying; ++i) buffers[i]->Play(true);
  EXPECT_EQ(mixer.PlayingCount(), int(Mixer::kMaxPlaying));
  // Past the limit a play does not start; its stop notification tells whoever waits on it.
  platform::EventSet events;
  SoundBuffer& over = *buffers.back();
  over.SetNotifications({{0, &events, 0}, {platform::kNotifyStop, &events, 1}});
  over.Play(false);
  EXPECT_FALSE(over.IsPlaying());
  // WaitAny gives the lowest event set, so 1 also shows that the notification at offset 0 did not
  // fire for the refused play.
  EXPECT_EQ(events.WaitAny(), 1);
  EXPECT_EQ(mixer.PlayingCount(), int(Mixer::kMaxPlaying));
  // A buffer already playing plays on when played again; one stopped, gone or ended makes room.
  buffers[0]->Play(true);
  EXPECT_TRUE(buffers[0]->IsPlaying());
  buffers[0]->Stop();
  over.Play(false);
  EXPECT_TRUE(over.IsPlaying());
  EXPECT_EQ(events.WaitAny(), 0);
  buffers[1].reset();
  // Stopping buffer 0 and playing the extra one kept the count at the limit; destroying a playing
  // buffer takes one off, and the end of the one-shot below another.
  EXPECT_EQ(mixer.PlayingCount(), int(Mixer::kMaxPlaying) - 1);
  Pull(mixer, 200);  // the play once ends
  EXPECT_FALSE(over.IsPlaying());
  EXPECT_EQ(mixer.PlayingCount(), int(Mixer::kMaxPlaying) - 2);
}

}  // namespace
