#pragma once
// Replay files as the menus list them: the 1,004-byte header copied into a zero-filled buffer, the
// name the player gave the play, and one line of text per replay.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "stg/stage/replay_file.h"

class CRecordFile;

struct ReplayListEntry {
  std::string label;     // "No.%.2d" for a numbered replay, "User" for any other file
  std::string filePath;  // the replay file
  std::array<uint8_t, kReplayHeaderSize> header{};
  std::string replayName;  // the "ReplayName" record up to its first zero byte
};

// The entry of a replay file of the given script (its replay id): none when the file does not read,
// has no "Header", or its id (a zero-terminated text within the header's first 512 bytes) differs.
std::optional<ReplayListEntry> ReadReplayEntry(const CRecordFile& file, const std::string& replayId);
// The same of a file on disk, of which only the directory and those two records are read.
std::optional<ReplayListEntry> ReadReplayEntry(const std::string& filePath, const std::string& replayId);

// The header fields a line shows.
std::string ReplayHeaderName(const ReplayListEntry& entry);  // at most 8 bytes, up to a zero byte
int32_t ReplayHeaderScore(const ReplayListEntry& entry);
float ReplayHeaderFps(const ReplayListEntry& entry);

// lead + " %-8s %.9d %-8s (%.2ffps) [%d/%.2d/%.2d %.2d:%.2d]" of the header's name, score, the replay
// name, the mean frame rate and the save time.
std::string FormatReplayLine(const std::string& lead, const ReplayListEntry& entry);

// The numbered replay file of a script: "replay\" + "%s_replay%.2d.dat" of the script's file name
// without extension and the slot.
std::string NumberedReplayPath(const std::string& scriptPath, int32_t slot);
// Whether a file name is one NumberedReplayPath makes: any stem, then "_replay", two digits and
// ".dat", ignoring ASCII case as the resolver matches names.
bool IsNumberedReplayFileName(std::string_view fileName);
