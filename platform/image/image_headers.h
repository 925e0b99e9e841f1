#pragma once
// What the headers of BMP, TGA and PNG files fix before any pixel is decoded: the picture's size, how
// many bytes its pixel data takes, (TGA) the order of its columns and (PNG) the chunk lengths. The
// image library leaves these unchecked: it negates a BMP height of -2^31, pads truncated pixel data
// with zeros, ignores the TGA right-to-left bit, sizes a buffer by a PNG chunk's claimed length before
// reading it, writes past its own table for a JPEG Huffman table of more than 256 codes and reads past
// one when a scan uses a table never defined.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class HeaderCheck {
  kNotThisFormat,  // the bytes are no file of this format; another decoder may take them
  kRefused,        // a file of this format that must not be decoded (*error says why)
  kAccepted,
};

struct BmpHeader {
  int width = 0, height = 0;  // height as a row count (the sign only gives the row order)
};
// A file beginning "BM" with an info header the image library reads.
HeaderCheck CheckBmpHeader(const uint8_t* data, size_t size, BmpHeader* header, std::string* error);

struct TgaHeader {
  int width = 0, height = 0;
  bool rightToLeft = false;  // descriptor bit 4: columns stored from the right
};
// A file the image library takes for a TGA (it has no magic, so the header fields are tested as the
// library tests them). Uncompressed pixel data must be there in full; run-length data must fill the
// picture within the file.
HeaderCheck CheckTgaHeader(const uint8_t* data, size_t size, TgaHeader* header, std::string* error);

// A file with the PNG signature whose chunks, up to "IEND", all lie inside the file.
HeaderCheck CheckPngChunks(const uint8_t* data, size_t size, std::string* error);

// A file with the JPEG start marker whose Huffman tables, wherever they appear, hold 256 codes at most,
// and whose scans name only tables defined before them.
// Segments are walked as the image library walks them (junk between segments and entropy-coded data
// skipped up to the next marker).
HeaderCheck CheckJpegTables(const uint8_t* data, size_t size, std::string* error);

}  // namespace platform
