#pragma once
// The kind of a sound file, told by its first bytes.
#include <cstddef>
#include <cstdint>

enum class SoundKind { Midi = 0, Wave = 1, Mp3 = 2, Ogg = 3, Mp3InWave = 4 };

// head holds at least the first 40 bytes (missing ones zero); size is the bytes at hand in head.
SoundKind SniffSoundKind(const uint8_t* head, size_t size);
