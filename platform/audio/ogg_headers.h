#pragma once
// What opening a Vorbis decoder over an Ogg file will cost, told before the decoder sees the file. A
// decoder opened over a seekable file reads the headers of every chained stream in it and keeps them:
// the comments copied, the codebooks of each set-up header unpacked; when it decodes a stream it
// builds decoding tables of that stream's codebooks (on the stack of the thread that decodes, for a
// time, and then on the heap). A small file can ask for a great deal of that (thousands of chained
// streams, a comment of many megabytes, codebooks of millions of entries described in a few bytes),
// so the file's pages are walked first, as the decoder's own page reader takes them (checksums
// checked, anything between pages skipped), and a file past the limits below is refused as a damaged
// one would be.
#include <cstddef>
#include <cstdint>

namespace platform {

// The codebooks of set-up headers: what the decoder unpacks of them and what it builds to decode.
struct OggCodebooks {
  uint64_t entries = 0;       // every entry of every book (its code length is kept)
  uint64_t usedEntries = 0;   // the entries with a code: each gets decoding tables
  uint64_t storedValues = 0;  // the values the books store (kept as read)
  uint64_t builtValues = 0;   // the values of the used entries, built from the stored ones
};

struct OggHeaderCost {
  // Streams that follow one another in the file (a file of one piece has one).
  uint64_t links = 0;
  // The three header packets of every stream, together.
  uint64_t headerBytes = 0;
  // The codebooks of every stream, together.
  OggCodebooks codebooks;
  // The bytes walked to find them (the whole file).
  uint64_t bytesWalked = 0;
};

// Far above any sound a game ships: a file of one piece, headers of a few kilobytes (a libvorbis
// set-up header is under 8 KiB; a comment with a picture some hundreds). A libvorbis stream's books
// hold some 11,000 entries, 3,300 of them used, and 5,600 values built from 110 stored. The tables
// of the used entries of a book take 12 bytes of stack each while they are built: the limit keeps
// that well inside the stack of the threads that decode (see stream_refill_pool.h).
inline constexpr uint64_t kMaxOggLinks = 16;
inline constexpr uint64_t kMaxOggHeaderBytes = uint64_t{1} << 20;
inline constexpr OggCodebooks kMaxOggStreamCodebooks = {uint64_t{1} << 17, uint64_t{1} << 15, uint64_t{1} << 17,
                                                        uint64_t{1} << 17};

// False when the file asks for more than the limits allow (a stream's codebooks each against its
// limit), when a set-up header's codebooks cannot be read, or when `stopEarly` answers true (asked
// every few thousand pages): a long walk stops short.
bool MeasureOggHeaders(const uint8_t* data, size_t size, OggHeaderCost& cost, bool (*stopEarly)() = nullptr);

}  // namespace platform
