#pragma once
// What loads make of one sound file, kept by the file (see FileKeyedCache) for every name that loads
// it while any holds it: the file's bytes, which the decoders of the names that stream it read, or its
// samples, which their buffers play; and what was found out about it once, so that another name does
// not find it out again (what a decoder's set-up of the bytes costs, an MPEG stream's length).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/ogg_headers.h"
#include "platform/audio/wave_format.h"

struct SoundFileData {
  std::vector<uint8_t> bytes;        // Ogg and streamed MP3: the whole file
  platform::WaveFormat format;       // of the samples
  platform::SampleBlock samples;     // static WAVE, and MP3 decoded at once
  platform::OggHeaderCost ogg;       // Ogg: what each decoder opened over the bytes reads and keeps
  uint64_t pcmBytes = 0;             // streamed MP3: the stream's exact length, from one scan

  // The samples as a block buffers play, kept alive with the data they belong to.
  static std::shared_ptr<const platform::SampleBlock> Samples(const std::shared_ptr<const SoundFileData>& data) {
    return std::shared_ptr<const platform::SampleBlock>(data, &data->samples);
  }
};
