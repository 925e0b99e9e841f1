#pragma once
// What every COMMON_DATA block (a save file's whole content, a replay copy) begins with.
#include <string_view>

inline constexpr std::string_view kCommonDataMagic = std::string_view("COMMON_DATA\0", 12);
