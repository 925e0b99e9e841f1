#pragma once
// Many MIDI files keep a channel's running status across meta and system-exclusive events (a note-off
// written as data bytes only, after a lyric or an empty text event). The players of the files' own
// platform accept that; FluidSynth takes such data bytes for a further meta event and gives up on the
// song at its first render. This copy of a file states every channel event's status byte, so the
// synthesizer reads the song as they do.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The bytes of a file that has a MIDI file's structure (MidiSynth::IsMidiFile), with the status byte
// written out wherever a track's channel event leaves it to running status. Chunks other than tracks,
// and whatever follows a track's first event that cannot be read, are copied as they are.
std::vector<uint8_t> WithStatusBytesWrittenOut(const uint8_t* data, size_t size);

}  // namespace platform
