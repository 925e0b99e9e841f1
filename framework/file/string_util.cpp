/*
 * Text helpers for formatting and for taking paths apart or joining them. Format measures its
 * result, prints it and then cuts it to 255 bytes; stem and extension both split the file name at
 * its last dot, so dots in directory names do not count.
 */
#include "framework/file/string_util.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "platform/path_text.h"

namespace {
constexpr size_t kFormatLimit = 255;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so it works on a copy and leaves the original for the real
  // print.
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    va_end(args);
    return std::string();
  }
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  std::string text(buffer.data(), static_cast<size_t>(needed));
  if (text.size() <= kFormatLimit) return text;
  size_t cut = 0;
  while (cut < kFormatLimit) {
    // Moves by whole characters so the cut never splits a double-byte one: a lead byte at index
    // 254 would end at 256, so the text is cut to 254 bytes.
    size_t step = platform::IsDBCSLeadByte(static_cast<unsigned char>(text[cut])) ? 2 : 1;
    if (cut + step > kFormatLimit) break;
    cut += step;
  }
  text.resize(cut);
  return text;
}

std::string GetFileNameWithExt(std::string_view path) { return std::string(path.substr(platform::FileNameOffset(path))); }

std::string GetFileStem(std::string_view path) {
  const std::string file = GetFileNameWithExt(path);
  // Without a dot the search gives npos and the whole name is kept; "a.b.txt" gives "a.b".
  return file.substr(0, file.find_last_of('.'));
}

std::string GetFileExtension(std::string_view path) {
  const std::string file = GetFileNameWithExt(path);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string ResolveRelativePath(std::string_view base, std::string_view path) {
  const size_t marker = path.find(".\\");
  if (marker == std::string_view::npos) return std::string(path);
  // With base "dir\a.txt", the path ".\b.txt" becomes "dir\b.txt".
  return std::string(base.substr(0, platform::FileNameOffset(base))) + std::string(path.substr(marker + 2));
}

std::string WithoutLeadingDirectory(std::string_view path, std::string_view directory) {
  // An exact byte comparison: a prefix in different letter case is not removed.
  if (path.substr(0, directory.size()) == directory) path.remove_prefix(directory.size());
  return std::string(path);
}
