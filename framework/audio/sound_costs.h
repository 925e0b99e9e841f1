#pragma once
// What the sounds a play's scripts load are counted as: bytes of the play's ledger (see
// framework/app/memory_ledger.h) for what each holds while it is held, and steps of the running
// script's budget for the work its load does with what it read. Sizes are what the sounds are made
// of, never what a library says of its heap; where a library's state has no size of ours, a fixed
// cost stands for it, measured on this build and rounded up.
#include <cstdint>

namespace sound_costs {

// ---- Held: bytes of the play's ledger ----

// Every name held: its object, its buffer's state and its entries in the manager's indexes.
inline constexpr uint64_t kSoundBytes = 1024;
// A streamed sound's play buffer is two halves of a second each, and its refill decodes into a third.
inline constexpr uint64_t kStreamHalves = 3;
// A Vorbis decoder while it decodes (measured: 150 to 250 KiB), and each chained stream's headers it
// keeps beyond the first (measured: 35 KiB).
inline constexpr uint64_t kOggDecoderBytes = uint64_t{256} << 10;
inline constexpr uint64_t kOggLinkBytes = uint64_t{64} << 10;
// A decoder's headers are held twice: the packet it assembled and what it keeps of it (comments
// copied, codebooks unpacked); a codebook cell becomes some 16 bytes of decoding tables.
inline constexpr uint64_t kHeaderCopies = 2;
inline constexpr uint64_t kCodebookCellBytes = 16;
// An MPEG decoder (measured: 57 KiB).
inline constexpr uint64_t kMp3DecoderBytes = uint64_t{64} << 10;
// A MIDI name: its object and its track on the synthesizer (the song is counted by its events).
inline constexpr uint64_t kSongPlayerBytes = uint64_t{4} << 10;

// ---- Made: steps of the running script's budget (a step is about a nanosecond of work) ----

// A sample decoded (measured: 10 ns for MPEG, 30 to 45 ns for Vorbis).
inline constexpr uint64_t kStepsPerSampleDecoded = 16;
// A byte an MPEG stream's length scan or the Ogg page walk goes over (measured: 0.3 to 1 ns).
inline constexpr uint64_t kStepsPerByteScanned = 1;
// A decoder opened (each chained stream it finds: seeks and reads of the file), a header byte it
// parses (measured: 30 to 100 ns a byte of a set-up header), a codebook cell it unpacks and builds.
inline constexpr uint64_t kStepsPerDecoderOpen = 65536;
inline constexpr uint64_t kStepsPerHeaderByte = 32;
inline constexpr uint64_t kStepsPerCodebookCell = 32;
// A MIDI event read into its song.
inline constexpr uint64_t kStepsPerEvent = 32;

}  // namespace sound_costs
