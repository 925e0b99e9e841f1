#pragma once
// Replay files: a keyed-record container holding the 1004-byte header, the player, the name shown in
// replay lists, each present stage's key data and frame-rate samples, and the scripts' common data.
// Building and reading are pure: the stage scene supplies and takes the contents.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/file/record_file.h"
#include "stg/stage/stage_record.h"

inline constexpr uint32_t kReplayHeaderSize = 1004;
inline constexpr uint32_t kReplayIdSize = 512;
inline constexpr uint32_t kReplayNameSize = 8;
inline constexpr uint32_t kReplayStageEntriesOffset = 556;
inline constexpr uint32_t kReplayStageEntrySize = 64;

// Local time of saving, in the header's order (day of week 0 is Sunday).
struct ReplaySaveTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

struct ReplayContents {
  std::string replayId;  // at most 511 bytes are kept
  ReplaySaveTime saveTime;
  std::string name;  // the first 8 bytes are kept
  int32_t builtInType = 0;
  int32_t finalScore = 0;  // low 32 bits
  float meanFps = 0.0f;    // computed when saving, read when loading
  std::string playerFile;
  std::optional<std::string> packFile;  // none: the file has no such record
  std::string replayName;
  StageRecords stages;
  // Records written after the stages, in order (the scripts' common data).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraRecords;
};

// The id a replay carries of its script: "sorvan010v", the script's file name and extension, and its
// title, cut to 511 bytes.
std::string MakeReplayId(const std::string& scriptPath, const std::string& title);
// Σ (frames × mean fps) ÷ Σ frames over the present stages, 0 when they played no frame.
float ReplayMeanFps(const StageRecords& stages);
// The header bytes: id, time, name, type, score, mean fps and the seven stage entries with their data
// positions.
std::vector<uint8_t> BuildReplayHeader(const ReplayContents& contents);
// The container with every record in file order.
CRecordFile BuildReplayFile(const ReplayContents& contents);
// The contents of a replay, or none when the file is damaged: no "Header", or a present stage whose key
// data size is below a REPLAYDATA block's minimum or beyond its "KeyData" record, whose sample count is
// negative or beyond its "FpsData" record, or whose key block the input layer would refuse. A short
// header reads as zero-filled. Every stage record read has 0 frames.
std::optional<ReplayContents> ReadReplayFile(const CRecordFile& file);
