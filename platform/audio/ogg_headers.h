#pragma once
// What opening a Vorbis decoder over an Ogg file will cost, told before the decoder sees the file. A
// decoder opened over a seekable file reads the headers of every chained stream in it and keeps them:
// the comments copied, the codebooks of each set-up header unpacked (and built into decoding tables
// when it plays). A small file can ask for a great deal of that (thousands of chained streams, a
// comment of many megabytes, codebooks of millions of entries described in a few bytes), so the file's
// pages are walked first, as the decoder's own page reader takes them (checksums checked, anything
// between pages skipped), and a file past the limits below is refused as a damaged one would be.
#include <cstddef>
#include <cstdint>

namespace platform {

struct OggHeaderCost {
  // Streams that follow one another in the file (a file of one piece has one).
  uint64_t links = 0;
  // The three header packets of every stream, together.
  uint64_t headerBytes = 0;
  // The codebook entries of every set-up header, with the values of those that have some: what the
  // decoder unpacks and builds tables of.
  uint64_t codebookCells = 0;
  // The bytes walked to find them (the whole file).
  uint64_t bytesWalked = 0;
};

// Far above any sound a game ships: a file of one piece, headers of a few kilobytes (a libvorbis
// set-up header is under 8 KiB; a comment with a picture some hundreds), some tens of thousands of
// codebook cells.
inline constexpr uint64_t kMaxOggLinks = 16;
inline constexpr uint64_t kMaxOggHeaderBytes = uint64_t{1} << 20;
inline constexpr uint64_t kMaxOggCodebookCells = uint64_t{1} << 20;

// False when the file asks for more than the limits allow, when a set-up header's codebooks cannot be
// read, or when `stopEarly` answers true (asked every few thousand pages): a long walk stops short.
bool MeasureOggHeaders(const uint8_t* data, size_t size, OggHeaderCost& cost, bool (*stopEarly)() = nullptr);

}  // namespace platform
