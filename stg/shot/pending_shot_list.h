#pragma once
// The timed shot programs a script object has built and not yet fired (CreateShotA, CreateLaserA, B
// and C), each under the number the script chose for it. An entry owns its shot until FireShot hands
// it to the shot manager or AddShot gives it to another pending shot as a child; whatever is still
// listed when the list goes is destroyed unfired.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSTGShotBase;

class PendingShotList {
 public:
  // The entry types: which program a shot carries.
  enum Type : int32_t {
    kShotA = 0,   // CSTGShot401
    kShotB = 1,   // CSTGShot402 (first-generation scripts)
    kLaserA = 2,  // CSTGLaser201
    kLaserB = 3,  // CSTGLaser202
    kLaserC = 4,  // CSTGLaser203
  };
  struct Entry {
    int32_t type = kShotA;
    int32_t scriptId = 0;
    std::unique_ptr<CSTGShotBase> shot;
  };

  PendingShotList();
  ~PendingShotList();
  PendingShotList(const PendingShotList&) = delete;
  PendingShotList& operator=(const PendingShotList&) = delete;

  // Appends a new entry at the end when no entry has the id and answers true; otherwise the list
  // keeps its first entry, the shot is destroyed and the answer is false.
  bool Add(int32_t type, int32_t scriptId, std::unique_ptr<CSTGShotBase> shot);
  // The first entry from the front with the id, or null.
  Entry* Find(int32_t scriptId);
  // Removes the entry with the id and hands over its shot; null when there is none.
  std::unique_ptr<CSTGShotBase> Take(int32_t scriptId);
  // Destroys every entry with its shot, unfired.
  void Clear();

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;  // creation order
};
