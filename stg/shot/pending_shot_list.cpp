#include "stg/shot/pending_shot_list.h"

#include "stg/shot/shot_base.h"

PendingShotList::PendingShotList() = default;
PendingShotList::~PendingShotList() = default;

bool PendingShotList::Add(int32_t type, int32_t scriptId, std::unique_ptr<CSTGShotBase> shot) {
  if (Find(scriptId) != nullptr) return false;
  entries_.push_back({type, scriptId, std::move(shot)});
  return true;
}

PendingShotList::Entry* PendingShotList::Find(int32_t scriptId) {
  for (Entry& e : entries_)
    if (e.scriptId == scriptId) return &e;
  return nullptr;
}

std::unique_ptr<CSTGShotBase> PendingShotList::Take(int32_t scriptId) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->scriptId != scriptId) continue;
    std::unique_ptr<CSTGShotBase> shot = std::move(it->shot);
    entries_.erase(it);
    return shot;
  }
  return nullptr;
}

void PendingShotList::Clear() {
  // Moved out first: a shot's destructor may reach the list again.
  std::vector<Entry> gone = std::move(entries_);
  entries_.clear();
}
