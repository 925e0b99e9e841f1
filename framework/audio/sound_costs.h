#pragma once
// What the sounds a play's scripts load are counted as: bytes of the play's ledger (see
// framework/app/memory_ledger.h) for what each holds while it is held, and steps of the running
// script's budget for the work its load does with what it read. Sizes are what the sounds are made
// of, never what a library says of its heap; where a library's state has no size of ours, a fixed
// cost stands for it, measured on this build and rounded up.
#include <algorithm>
#include <cstdint>

#include "platform/audio/ogg_headers.h"

namespace sound_costs {

// ---- Held: bytes of the play's ledger ----

// Every name held: its object, its buffer's state and its entries in the manager's indexes.
inline constexpr uint64_t kSoundBytes = 1024;
// A streamed sound's play buffer is two halves of a second each, and its refill decodes into a third.
inline constexpr uint64_t kStreamHalves = 3;
// A Vorbis decoder while it decodes, besides its codebooks (measured: 125 KiB at blocks of 2,048
// frames; a file may ask for blocks four times longer), and each chained stream's headers it keeps
// beyond the first (measured: 35 KiB).
inline constexpr uint64_t kOggDecoderBytes = uint64_t{256} << 10;
inline constexpr uint64_t kOggLinkBytes = uint64_t{64} << 10;
// A decoder's headers are held twice: the packet it assembled and what it keeps of it (comments
// copied, codebooks unpacked).
inline constexpr uint64_t kHeaderCopies = 2;
// Its codebooks (see platform/audio/ogg_headers.h): an entry's code length; a used entry's code,
// index and decoding tables (measured: 9 to 14 bytes); a stored value as unpacked; a built value.
inline constexpr uint64_t kCodebookEntryBytes = 1;
inline constexpr uint64_t kUsedEntryBytes = 16;
inline constexpr uint64_t kStoredValueBytes = 8;
inline constexpr uint64_t kBuiltValueBytes = 4;
// An MPEG decoder (measured: 57 KiB).
inline constexpr uint64_t kMp3DecoderBytes = uint64_t{64} << 10;
// A MIDI name: its object and its track on the synthesizer (the song is counted by its events).
inline constexpr uint64_t kSongPlayerBytes = uint64_t{4} << 10;

// ---- Made: steps of the running script's budget (a step is about a nanosecond of work) ----

// A sample a short MPEG file is decoded into at its load (measured: 10 ns; longer files and Vorbis
// decode as they play). A loop of such loads meets the budget after some 60 million samples, well
// under a second of decoding, while a few hundred effects of a third of a second loaded in one entry
// take about an eighth of it.
inline constexpr uint64_t kStepsPerSampleDecoded = 8;
// A byte an MPEG stream's length scan or the Ogg page walk goes over (measured: 0.3 to 1 ns).
inline constexpr uint64_t kStepsPerByteScanned = 1;
// A decoder opened (each chained stream it finds: seeks and reads of the file), a header byte it
// parses (measured: 30 to 100 ns a byte of a set-up header); its codebooks' entries and stored values
// unpacked, and the tables it builds of them before it decodes (measured: 300 ns a used entry, 40 to
// 60 ns a built value).
inline constexpr uint64_t kStepsPerDecoderOpen = 65536;
inline constexpr uint64_t kStepsPerHeaderByte = 32;
inline constexpr uint64_t kStepsPerCodebookEntry = 16;
inline constexpr uint64_t kStepsPerStoredValue = 64;
inline constexpr uint64_t kStepsPerUsedEntry = 512;
inline constexpr uint64_t kStepsPerBuiltValue = 64;
// A MIDI event read into its song.
inline constexpr uint64_t kStepsPerEvent = 32;

// ---- A Vorbis decoder over a file whose headers were measured ----

inline uint64_t OggDecoderBytes(const platform::OggHeaderCost& headers) {
  const platform::OggCodebooks& books = headers.codebooks;
  return kOggDecoderBytes + kOggLinkBytes * (std::max<uint64_t>(headers.links, 1) - 1) +
         kHeaderCopies * headers.headerBytes + kCodebookEntryBytes * books.entries +
         kUsedEntryBytes * books.usedEntries + kStoredValueBytes * books.storedValues +
         kBuiltValueBytes * books.builtValues;
}

inline uint64_t OggDecoderSteps(const platform::OggHeaderCost& headers) {
  const platform::OggCodebooks& books = headers.codebooks;
  return kStepsPerDecoderOpen * std::max<uint64_t>(headers.links, 1) + kStepsPerHeaderByte * headers.headerBytes +
         kStepsPerCodebookEntry * books.entries + kStepsPerUsedEntry * books.usedEntries +
         kStepsPerStoredValue * books.storedValues + kStepsPerBuiltValue * books.builtValues;
}

}  // namespace sound_costs
