#pragma once
// Shot-data files ("#UserShotData" or "#PlayerShotData"): text in the system code page, read with the
// data-definition tokenizer. Top level: `ShotImage = "path"` (the last one counts) and
// `ShotData { ... }` blocks, each defining one record from a default one:
//   id = n, alpha = n          truncated, kept in 1-255 (key, '=' and value on one line)
//   render = ALPHA | ADD       1 or 2; any other word leaves the mode
//   delay_color = (r, g, b)    rect = (left, top, right, bottom)
//   angular_velocity = v  or  angular_velocity = rand(low, high)
//   AnimationData { animation_data = (frames, left, top, right, bottom) ... }
// Unknown tokens are stepped over one at a time; '}' stores the record at its id.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "framework/file/file_keyed_cache.h"
#include "stg/shot/shot_data_record.h"

class CSpriteList;

// Reads the records of a shot-data text into the table and answers the image path of its last
// ShotImage (empty when it has none). A tokenizer or value-type error is thrown as error_string; the
// records of the blocks closed before it stay in the table.
std::string ReadShotDataText(const char* text, size_t length, ShotDataTable& table);

// True when the bytes hold either header keyword anywhere (a comment counts).
bool HasShotDataHeader(const char* data, size_t size);

// A shot-data file as read and parsed.
struct ShotDataFile {
  bool hasHeader = false;
  std::vector<CSTGShotDataRecord> records;  // in the order their blocks closed
  std::string image;                        // as the file wrote it
  bool failed = false;                      // reading stopped at a tokenizer error
  std::string error;                        // its message

  // What it is counted as: itself, its records with their animation frames, its texts.
  uint64_t Bytes() const;
};

// The shot-data files one play holds, by the file each load finds (see file_key.h), kept in the
// program's one cache of what loads make of files (file_keyed_cache.h): a file is read and parsed on
// its first load and every later load, under any spelling and into either table, puts the same
// records in. Each file is counted once in the play's ledger while the play holds it (the shot
// manager, for the play's length).
class ShotDataFiles {
 public:
  using File = ShotDataFile;
  // Without a ledger nothing is counted (the program's own loads, tests).
  explicit ShotDataFiles(std::shared_ptr<MemoryLedger> ledger = nullptr) : ledger_(std::move(ledger)) {}

  // The file of the key, held from now on; null when it was never read (or the ledger refused it).
  const File* Find(const std::string& key);
  // Keeps a file just read; null when the ledger refuses it (its refusal ends the script running).
  const File* Keep(const std::string& key, File file);
  size_t Size() const { return held_.size(); }

 private:
  std::shared_ptr<MemoryLedger> ledger_;
  std::unordered_map<std::string, FileKeyedCache<File>::Hold> held_;
};

// Where the image of a loaded file goes: the table's two batches (alpha and additive), and the
// stage's list of loaded resources, told of a texture only when this load created it.
struct ShotDataImageTarget {
  CSpriteList* alphaBatch = nullptr;
  CSpriteList* additiveBatch = nullptr;
  std::function<void(const std::string& textureName)> recordCreatedTexture;
};

// Loads the file at the program directory + path (disk, then the registered packs) into the table.
// False, showing nothing, when the file is missing, leaves the program directory or lacks both header
// keywords. A read error shows the "error" box with the path and the message and answers false; the
// image is then not loaded. Otherwise the image (a leading ".\" standing for the file's own directory)
// is loaded with colour key 0xFF000000 and becomes the batches' texture, and the answer is true. A file
// without an image, or whose image lies outside the program directory, keeps its records and leaves
// the batches as they were.
// With the play's files the file is read and parsed only when no load has kept it yet.
bool LoadShotDataFile(const std::string& path, ShotDataTable& table, const ShotDataImageTarget& target,
                      ShotDataFiles* files = nullptr);
