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
#include <string>
#include <unordered_map>
#include <vector>

#include "stg/shot/shot_data_record.h"

class CSpriteList;

// Reads the records of a shot-data text into the table and answers the image path of its last
// ShotImage (empty when it has none). A tokenizer or value-type error is thrown as error_string; the
// records of the blocks closed before it stay in the table.
std::string ReadShotDataText(const char* text, size_t length, ShotDataTable& table);

// True when the bytes hold either header keyword anywhere (a comment counts).
bool HasShotDataHeader(const char* data, size_t size);

// Shot-data files as read once, by the file each load finds (see file_key.h): a file is read and
// parsed on its first load and every later load, under any spelling and into either table, puts the
// same records in. Kept for the play by the shot manager.
class ShotDataFileCache {
 public:
  struct File {
    bool hasHeader = false;
    std::vector<CSTGShotDataRecord> records;  // in the order their blocks closed
    std::string image;                        // as the file wrote it
    bool failed = false;                      // reading stopped at a tokenizer error
    std::string error;                        // its message
  };
  // Null when the key is not held.
  const File* Find(const std::string& key) const;
  const File* Keep(const std::string& key, File file);
  size_t Size() const { return files_.size(); }

 private:
  std::unordered_map<std::string, File> files_;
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
// With a cache the file is read and parsed only when the cache does not hold it yet.
bool LoadShotDataFile(const std::string& path, ShotDataTable& table, const ShotDataImageTarget& target,
                      ShotDataFileCache* cache = nullptr);
