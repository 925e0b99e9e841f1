// The mixer's cost on the audio thread: one second of sound (44,100 frames in the device's blocks of
// 1,024) with n buffers playing, all at the mixer's own rate or all at 11,025 and 22,050 Hz, which go
// through the band-limited converter. The figure to watch is the time per iteration: the share of one
// second of the audio thread that mixing takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

void MixOneSecond(benchmark::State& state, bool resampled) {
  platform::Mixer mixer;
  std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
  for (int i = 0; i < state.range(0); ++i) {
    const uint32_t rate = !resampled ? 44100 : i % 2 ? 22050 : 11025;
    auto buffer = mixer.CreateBuffer(platform::Pcm16Format(rate, i % 3 ? 1 : 2), rate * 2);
    std::vector<uint8_t> noise(rate * 2);
    for (size_t b = 0; b < noise.size(); ++b) noise[b] = static_cast<uint8_t>(b * 2654435761u >> 24);
    buffer->Write(0, noise.data(), static_cast<uint32_t>(noise.size()));
    buffer->Play(true);
    buffers.push_back(std::move(buffer));
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    for (int frames = 0; frames < 44100; frames += 1024) mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_MixAtOwnRate(benchmark::State& state) { MixOneSecond(state, false); }
void BM_MixResampled(benchmark::State& state) { MixOneSecond(state, true); }

BENCHMARK(BM_MixAtOwnRate)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixResampled)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
