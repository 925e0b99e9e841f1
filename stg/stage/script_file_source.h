#pragma once
// Reading a script file named by outside input (a script's text, a plural file's step): from disk, or
// as the entry of an archive looked up by file name. A path leaving the program directory is never
// opened and reads as missing; so does a file larger than kMaxParsedFileSize, which is not read.
#include <optional>
#include <string>

std::optional<std::string> ReadConfinedDiskFile(const std::string& path);
// The entry named by the file name and extension of `entryPath` in the archive `archivePath`.
std::optional<std::string> ReadConfinedPackEntry(const std::string& archivePath, const std::string& entryPath);
