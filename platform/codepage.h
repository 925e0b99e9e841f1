#pragma once
// The system code page is CP936 (GBK). Internal strings are bytes in it; conversion happens only at the
// boundaries (file names, window title, message boxes, text drawing).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr unsigned kSystemCodePage = 936;

// True when the byte starts a double-byte character of the system code page (0x81..0xFE).
// Inline: every walk over a name or a text asks it of each byte.
inline bool IsDBCSLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// System code page bytes to UTF-8; an undecodable byte becomes U+FFFD.
std::string SystemToUtf8(std::string_view text);
// UTF-8 to system code page bytes; a character the code page lacks becomes '?'.
std::string Utf8ToSystem(std::string_view text);
// The same, or nothing when the text is no valid UTF-8 or holds a character the code page lacks.
std::optional<std::string> Utf8ToSystemExact(std::string_view text);
// System code page text as Unicode code points, one per character; a byte or double-byte sequence
// that does not decode gives the replacement.
std::u32string SystemToCodePoints(std::string_view text, char32_t replacement = U'\uFFFD');
// Any code page by number (932 Shift-JIS, 936 GBK, 65001 UTF-8) to UTF-8.
std::string CodePageToUtf8(std::string_view text, unsigned codePage);

}  // namespace platform
