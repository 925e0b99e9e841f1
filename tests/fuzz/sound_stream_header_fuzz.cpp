// MP3 and Ogg Vorbis files come from script packages: the header checks and the decoders opened over
// the bytes in memory must refuse them or decode them safely, and the streamed sounds must load them
// (loading decodes short MP3 files at once and starts no thread).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/audio/acm_mp3.h"
#include "framework/audio/sound_data_stream.h"
#include "platform/audio/mixer.h"
#include "platform/audio/ogg_decoder.h"
#include "tests/audio/memory_sound_files.h"

namespace {

constexpr int kReads = 24;

// Decodes a few one-frame-sized pieces looping, then from the start once until the end.
void DecodeMp3(CAcmBase& acm) {
  platform::WaveFormat pcm = acm.GetPcmFormat();
  if (pcm.blockAlign == 0) std::abort();
  std::vector<uint8_t> out(4608);
  bool ended = false;
  for (int i = 0; i < 3; ++i)
    if (acm.Decode(out.data(), out.size(), true, ended) > out.size()) std::abort();
  acm.Rewind();
  // (A damaged stream may decode to more or less than its scan counted: no bound on the total.)
  for (int i = 0; i < kReads && !ended; ++i) {
    size_t got = acm.Decode(out.data(), out.size(), false, ended);
    if (got > out.size() || (!ended && got != out.size())) std::abort();
  }
}

void DecodeOgg(const uint8_t* data, size_t size) {
  platform::OggDecoder ogg;
  if (!ogg.Open(data, size)) return;
  if (ogg.Channels() < 1 || ogg.Rate() <= 0) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(512) * 2 * ogg.Channels());
  bool ended = false;
  for (int i = 0; i < 3; ++i)
    if (ogg.Fill(out.data(), out.size(), true, ended) > out.size()) std::abort();
  double total = ogg.TimeTotal();
  ogg.TimeSeek(total > 0 ? total / 2 : 0.0);
  ogg.TimeTell();
  ogg.PcmSeek(0);
  for (int i = 0; i < kReads && !ended; ++i)
    if (ogg.Fill(out.data(), out.size(), false, ended) > out.size()) std::abort();
}

}  // namespace

// libvorbisfile 1.3.7 loses the serial-number list it collected when ov_open_callbacks refuses a
// stream with a bad header (it clears the decoder itself, so the caller cannot free it).
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Mp3SourceFormat format;
  size_t start = 0, length = 0;
  if (ReadMp3FileHeader(data, size, format, start, length)) {
    if (start > size || length > size - start || format.sampleRate == 0) std::abort();
    if (format.channels != 1 && format.channels != 2) std::abort();
  }
  CAcmMp3 mp3;
  if (mp3.Open(data, size)) DecodeMp3(mp3);
  CAcmMp3Wave wave;
  if (wave.Open(data, size)) DecodeMp3(wave);
  DecodeOgg(data, size);

  MemorySoundFiles files;
  files.disk["bgm.mp3"] = std::vector<uint8_t>(data, data + size);
  platform::Mixer mixer;
  platform::StreamRefillPool refills;
  {
    SoundDataMp3Stream sound(mixer, files, refills);
    if (sound.Load("bgm.mp3")) {
      platform::SoundBuffer* buffer = sound.GetBuffer();
      if (!buffer || buffer->Size() == 0) std::abort();
      if (sound.IsDecodedAtOnce()) {
        if (buffer->Size() >= SoundDataMp3Stream::kDecodeAtOnceBelow) std::abort();
        // Decoded at once: a plain buffer that plays without a thread.
        int16_t out[2 * 256];
        sound.Play(1, 0.0, 0.0);
        mixer.Render(out, 256);
        sound.Stop();
      }
    }
  }
  {
    SoundDataOggStream sound(mixer, files, refills);
    if (sound.Load("bgm.mp3") && sound.GetBuffer()->Size() != 2 * sound.GetHalfSize()) std::abort();
  }
  return 0;
}
