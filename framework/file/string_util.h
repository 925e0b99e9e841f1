#pragma once
// Text helpers for paths and messages. Strings are system-code-page bytes.
#include <string>
#include <string_view>

// printf-style formatting; the result holds at most 255 bytes and is cut before a double-byte
// character that would not fit whole.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file name and extension of a path (drive and directories dropped; '\' and '/' separate, and a
// double-byte character's second byte is never taken for one).
std::string GetFileNameWithExt(std::string_view path);
// The file name of a path without its extension (from its last '.' on), and that extension.
std::string GetFileStem(std::string_view path);
std::string GetFileExtension(std::string_view path);

// A path written relative to a script: when `path` contains ".\" anywhere, the drive and directory of
// `base` followed by what comes after its first ".\" (so "..\x.png" lies beside the script too);
// otherwise `path` unchanged.
std::string ResolveRelativePath(std::string_view base, std::string_view path);

// The path without a leading directory: removed only when the path begins with it, byte for byte;
// otherwise the path whole.
std::string WithoutLeadingDirectory(std::string_view path, std::string_view directory);
