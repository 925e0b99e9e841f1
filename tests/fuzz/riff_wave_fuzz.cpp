// WAVE files come from script packages: any bytes must parse, sniff and load as a sound safely. A file
// that parses hands out only bytes it holds, and a loaded static sound plays through the mixer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_data.h"
#include "framework/audio/sound_data_stream.h"
#include "framework/audio/sound_kind.h"
#include "platform/audio/mixer.h"
#include "tests/audio/memory_sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RiffWave wave;
  bool parsed = ParseRiffWave(data, size, wave);
  if (parsed) {
    if (wave.dataOffset > size || wave.dataSize > size - wave.dataOffset) std::abort();
    if (wave.fmtSize > size) std::abort();
  }

  // The manager sniffs the first 40 bytes, zero-padded; the MP3 loader sniffs the whole file.
  uint8_t head[40] = {};
  if (size) std::memcpy(head, data, std::min<size_t>(size, 40));
  SoundKind kind = SniffSoundKind(head, 40);
  SoundKind whole = SniffSoundKind(data, size);
  if ((kind == SoundKind::Wave || kind == SoundKind::Mp3InWave) !=
      (whole == SoundKind::Wave || whole == SoundKind::Mp3InWave))
    std::abort();

  MemorySoundFiles files;
  files.disk["se.wav"] = std::vector<uint8_t>(data, data + size);
  platform::Mixer mixer;
  platform::StreamRefillPool refills;

  SoundDataWave sound(mixer, files);
  int loaded = sound.Load("se.wav");
  if (loaded && !parsed) std::abort();
  if (loaded) {
    platform::SoundBuffer* buffer = sound.GetBuffer();
    if (!buffer || buffer->Size() > wave.dataSize || buffer->Size() % wave.format.blockAlign != 0)
      std::abort();
    // Looped, then once: the cursor stays inside the buffer either way.
    int16_t out[2 * 300];
    sound.Play(2, 0.0, 0.0);
    mixer.Render(out, 300);
    if (buffer->GetCurrentPosition() >= buffer->Size()) std::abort();
    sound.Play(1, 0.0, 0.0);
    mixer.Render(out, 300);
    sound.Stop();
  }

  // The streamed reader walks the same chunks through a file; loading starts no thread. Its buffer is
  // two seconds at the file's stated rate: rates far above any real one (200 kHz of 8-byte frames) that
  // still fit a buffer are legal but would only spend the run on allocations, so they are left out.
  uint32_t rate = parsed ? wave.format.avgBytesPerSec : 0;
  if (rate > (4u << 20) && rate <= platform::Mixer::kMaxBufferSize / 2) return 0;
  SoundDataWaveStream stream(mixer, files, refills);
  if (stream.Load("se.wav")) {
    platform::SoundBuffer* buffer = stream.GetBuffer();
    if (!parsed || !buffer || buffer->Size() != 2 * stream.GetHalfSize()) std::abort();
  }
  return 0;
}
