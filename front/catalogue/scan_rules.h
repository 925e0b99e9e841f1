#pragma once
// What the script and player-script scans pass over: the media directories (any letter case) and
// files with a media extension (exact, lower case).
#include <cstddef>
#include <cstdint>
#include <string_view>

bool IsMediaDirectory(std::string_view name);
bool HasMediaExtension(std::string_view name);
// "PACK_FILE" and a zero byte: the first ten bytes of a pack archive.
bool IsPackArchiveHead(std::string_view firstBytes);
// The text a scanned file gives: its bytes up to the first zero byte.
std::string_view ScannedText(const uint8_t* data, size_t size);
