/*
 * Converts text between code pages through iconv, copying pure ASCII straight through. The public
 * functions pick a descriptor that the calling thread opens on first use and keeps, and
 * Converter::Run does the work, asking a skip function how far to step when iconv refuses a
 * sequence. Where a descriptor cannot be opened, each conversion has its own fallback:
 * replacements, the unchanged text, or no result.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace platform {

namespace {

// One iconv descriptor per direction and thread: descriptors keep shift state and are not thread-safe.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  // A copy would hold the same descriptor and close it a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as -1 cast to iconv_t, not as null, so the destructor must test for
  // it before closing.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole text; an input sequence iconv refuses is skipped (skip(...) bytes) and replaced.
  // Converts the whole text, or gives nothing when any sequence cannot be converted.
  std::optional<std::string> Exact(std::string_view text) {
    bool failed = false;
    // Run calls skip only for a sequence iconv refused, so the callback doubles as the failure
    // signal. The rest of the text is still converted, then thrown away.
    std::string out = Run(text, "", [&failed](std::string_view) {
      failed = true;
      return size_t{1};
    });
    if (failed) return std::nullopt;
    return out;
  }

  template <typename Skip>
  std::string Run(std::string_view text, std::string_view replacement, Skip skip) {
    std::string out;
    out.reserve(text.size() * 2 + 4);
    // Back to the initial shift state: the descriptor is reused, and an earlier text may have left
    // it mid-state.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof(buffer);
      size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) continue;
      // The buffer is full. iconv has already moved `in` and `inLeft` past what it converted, so
      // the next pass goes on from there with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated sequence at the end): replace and step over it.
      size_t n = skip(std::string_view(in, inLeft));
      // At least one byte and at most what is left: 0 would loop forever, and more than inLeft
      // would wrap the unsigned count.
      if (n == 0 || n > inLeft) n = 1;
      in += n;
      inLeft -= n;
      out.append(replacement);
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    size_t dstLeft = sizeof(buffer);
    // A call without input flushes what the descriptor still holds, such as a closing shift
    // sequence.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return out;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts the text (1 for a stray byte).
size_t Utf8SequenceLength(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  // The lead byte gives the length, and the bytes after it must be continuations (10xxxxxx). E4 BD
  // A0 gives 3; E4 41 42 gives 1, so only E4 is replaced and "AB" survives.
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
  if (n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}

size_t OneByte(std::string_view) { return 1; }

const char* IconvName(unsigned codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

Converter& ToUtf8From(unsigned codePage) {
  // Map nodes do not move, so a returned reference stays good while other code pages are added. A
  // converter that failed to open is kept too, and iconv_open is not tried again for it on this
  // thread.
  thread_local std::map<unsigned, Converter> converters;
  auto it = converters.find(codePage);
  if (it == converters.end()) {
    std::string from;
    if (const char* name = IconvName(codePage))
      from = name;
    else
      from = "CP" + std::to_string(codePage);
    // Built in place, as a Converter can be neither copied nor moved.
    it = converters.try_emplace(codePage, "UTF-8", from.c_str()).first;
  }
  return it->second;
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool IsAscii(std::string_view text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

// Length of the system-code-page character that starts the text.
size_t SystemCharacterLength(std::string_view s) {
  // A lead byte that ends the text has no partner and counts as one byte.
  return IsDBCSLeadByte(static_cast<unsigned char>(s[0])) && s.size() > 1 ? 2 : 1;
}

Converter& FromUtf8ToSystem() {
  thread_local Converter converter(IconvName(kSystemCodePage), "UTF-8");
  return converter;
}

}  // namespace

std::string CodePageToUtf8(std::string_view text, unsigned codePage) {
  if (IsAscii(text)) return std::string(text);
  Converter& c = ToUtf8From(codePage);
  if (!c.ok()) {
    // An unknown code page: only ASCII is certain.
    std::string out;
    for (char ch : text) {
      if (static_cast<unsigned char>(ch) < 0x80)
        out += ch;
      else
        out.append(kReplacementUtf8);
    }
    return out;
  }
  // UTF-8 to UTF-8 still checks the text. Skipping by sequence gives one U+FFFD for a refused but
  // complete sequence instead of one per byte.
  if (codePage == 65001) return c.Run(text, kReplacementUtf8, Utf8SequenceLength);
  return c.Run(text, kReplacementUtf8, OneByte);
}

std::string SystemToUtf8(std::string_view text) { return CodePageToUtf8(text, kSystemCodePage); }

std::u32string SystemToCodePoints(std::string_view text, char32_t replacement) {
  std::u32string out;
  if (IsAscii(text)) {
    out.assign(text.begin(), text.end());
    return out;
  }
  // The byte order is named so that iconv writes no byte order mark and the result can be copied
  // directly into char32_t.
  constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
  thread_local Converter converter(kUtf32, IconvName(kSystemCodePage));
  if (!converter.ok()) {
    // Stepping by character keeps a double-byte character's second byte, which may be below 0x80,
    // from being read as ASCII: 41 81 40 gives 'A' and one replacement.
    for (size_t i = 0; i < text.size(); i += SystemCharacterLength(text.substr(i)))
      out.push_back(static_cast<unsigned char>(text[i]) < 0x80 ? static_cast<unsigned char>(text[i]) : replacement);
    return out;
  }
  // Run appends the replacement to UTF-32 output, so it is passed as the four raw bytes of the
  // code point.
  const std::string bytes = converter.Run(
      text, std::string_view(reinterpret_cast<const char*>(&replacement), sizeof replacement), SystemCharacterLength);
  out.resize(bytes.size() / sizeof(char32_t));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char32_t));
  return out;
}

std::string Utf8ToSystem(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  Converter& converter = FromUtf8ToSystem();
  if (!converter.ok()) return std::string(text);
  // Skipping a whole UTF-8 sequence gives one '?' per character, not one per byte.
  return converter.Run(text, "?", Utf8SequenceLength);
}

std::optional<std::string> Utf8ToSystemExact(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  Converter& converter = FromUtf8ToSystem();
  if (!converter.ok()) return std::nullopt;
  return converter.Exact(text);
}

}  // namespace platform
