#pragma once
// The timed shot programs a script object has built and not yet fired (CreateShotA, CreateLaserA, B
// and C), each under the key the script chose for it: a number in second-generation scripts, a name
// in first-generation ones. An entry owns its shot until FireShot hands it to the shot manager or
// AddShot gives it to another pending shot as a child; whatever is still listed when the list goes is
// destroyed unfired.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/run_budget.h"
#include "stg/object_count.h"
#include "stg/shot/shot_base.h"

namespace stg {
// Hands `child` to `parent` as the child program of `type`'s class, fired at `frame` (lasers place it
// `distance` along themselves). False, and the child left with the caller, for a type without
// children or a parent of another class.
bool AttachChildProgram(int32_t type, CSTGShotBase* parent, int32_t frame, float distance,
                        std::unique_ptr<CSTGShotBase>& child);
}  // namespace stg

template <typename Key>
class BasicPendingShotList {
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
    Key key{};
    std::unique_ptr<CSTGShotBase> shot;
  };

  BasicPendingShotList() = default;
  ~BasicPendingShotList() { Clear(); }
  BasicPendingShotList(const BasicPendingShotList&) = delete;
  BasicPendingShotList& operator=(const BasicPendingShotList&) = delete;

  // Appends a new entry at the end when no entry has the key and answers true; otherwise the list
  // keeps its first entry, the shot is destroyed and the answer is false.
  // A program is counted in the play's ledger as it is made (a script may build many and fire none):
  // past the line it is destroyed too, and the answer is false.
  bool Add(int32_t type, const Key& key, std::unique_ptr<CSTGShotBase> shot) {
    const stg::ObjectCount count;
    if (Find(key) != nullptr || !count.Keep(*shot)) return false;
    if (!ledger_) ledger_ = count.Ledger();
    entries_.push_back({type, key, std::move(shot)});
    return true;
  }
  // The first entry from the front with the key, or null. The walk is the running script's work: a
  // script that keeps thousands of programs pays for looking through them.
  Entry* Find(const Key& key) {
    script::run_budget::charge(entries_.size() * script::run_budget::kPerElement);
    for (Entry& e : entries_)
      if (e.key == key) return &e;
    return nullptr;
  }
  // The shot of the key as `Shot` when its entry has that type; null for no entry or another type.
  template <typename Shot>
  Shot* FindOfType(const Key& key, int32_t type) {
    Entry* e = Find(key);
    return e != nullptr && e->type == type ? dynamic_cast<Shot*>(e->shot.get()) : nullptr;
  }
  // Removes the entry with the key and hands over its shot; null when there is none.
  std::unique_ptr<CSTGShotBase> Take(const Key& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!(it->key == key)) continue;
      std::unique_ptr<CSTGShotBase> shot = std::move(it->shot);
      entries_.erase(it);
      return shot;
    }
    return nullptr;
  }
  // AddShot: the child's entry leaves the list and its shot becomes the parent's child at the frame.
  // Nothing when either key is unknown. A program never becomes its own child: that entry leaves the
  // list and its shot is destroyed unfired. A parent type without children destroys the child.
  void AttachChild(int32_t frame, const Key& parentKey, const Key& childKey, float distance) {
    Entry* parent = Find(parentKey);
    if (parent == nullptr || Find(childKey) == nullptr) return;
    if (parentKey == childKey) {
      Take(childKey);
      return;
    }
    const int32_t type = parent->type;
    CSTGShotBase* parentShot = parent->shot.get();
    std::unique_ptr<CSTGShotBase> child = Take(childKey);
    stg::AttachChildProgram(type, parentShot, frame, distance, child);
  }
  // Destroys every entry with its shot, unfired.
  void Clear() {
    // Moved out first: a shot's destructor may reach the list again.
    std::vector<Entry> gone = std::move(entries_);
    entries_.clear();
  }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // The ledger its shots are counted in lives as long as they do (a shot points at it plainly).
  std::shared_ptr<MemoryLedger> ledger_;
  std::vector<Entry> entries_;  // creation order
};

using PendingShotList = BasicPendingShotList<int32_t>;
// First-generation scripts key their programs by name (blanks stripped, compared exactly).
using NamedPendingShotList = BasicPendingShotList<std::string>;
