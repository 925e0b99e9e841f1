/*
 * Tells a sound's kind from the magic at its start, looking inside a RIFF header to separate MP3
 * data from other wave data.
 */
#include "framework/audio/sound_kind.h"

#include <cstring>

#include "framework/audio/riff_wave.h"

SoundKind SniffSoundKind(const uint8_t* head, size_t size) {
  if (size >= 4 && std::memcmp(head, "MThd", 4) == 0) return SoundKind::Midi;
  if (size >= 4 && std::memcmp(head, "RIFF", 4) == 0)
    return RiffFormatTag(head, size) == platform::WAVE_FORMAT_MPEGLAYER3 ? SoundKind::Mp3InWave
                                                                          : SoundKind::Wave;
  if (size >= 4 && std::memcmp(head, "OggS", 4) == 0) return SoundKind::Ogg;
  // No magic is tested for MP3, so unknown or too short input lands here too.
  return SoundKind::Mp3;
}
