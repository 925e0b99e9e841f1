/*
 * Gets the data of a sound file from the cache, or reads the file, makes the data and keeps it,
 * within the room the play has left. Charge and TakePlace draw on the same ledger as FileData. All
 * three set refused_ when room runs out, and NoteFailure reads that flag, so it belongs after the
 * other steps of the load.
 */
#include "framework/audio/sound_load.h"

#include <utility>

#include "framework/audio/sound_file_system.h"
#include "framework/file/load_work.h"
#include "platform/work_watchdog.h"

SoundLoad::SoundLoad(SoundFileSystem& files) : files_(files), cache_(ownCache_), limits_(ownLimits_) {}

// The key is tested before it is moved from, because members initialise in declaration order and
// cache_ is declared before key_.
SoundLoad::SoundLoad(SoundFileSystem& files, Cache& cache, std::string key, uint64_t size,
                     std::shared_ptr<MemoryLedger> ledger, PlaySoundLimits& limits)
    : files_(files), cache_(key.empty() ? ownCache_ : cache), key_(std::move(key)), size_(size),
      ledger_(std::move(ledger)), limits_(limits) {}

SoundLoad::Data SoundLoad::FileData(const std::string& name, const Maker& make) {
  if (!key_.empty()) {
    if (cache_.Failed(key_, ledger_)) return {};
    if (Data held = cache_.Find(key_, ledger_)) return held;
  }
  // The file is about to be read whole and kept (or what is made of it, no larger): the play must
  // have room for it first.
  if (!Cache::Fits(ledger_, size_)) {
    refused_ = true;
    return {};
  }
  std::vector<uint8_t> file;
  bool fromPack = false;
  if (!files_.ReadWhole(name, file, fromPack)) return {};
  auto data = std::make_shared<SoundFileData>();
  uint64_t counted = 0;
  if (!make(std::move(file), *data, counted)) return {};
  // What the data counts as is known only once make has run, so room can still be refused here.
  Data kept = cache_.Keep(key_, std::move(data), counted, ledger_);
  if (!kept) refused_ = true;
  return kept;
}

bool SoundLoad::Charge(LedgerCharge& charge, uint64_t bytes) {
  if (charge.Add(ledger_, bytes)) return true;
  refused_ = true;
  return false;
}

bool SoundLoad::TakePlace(PlaySoundLimits::Kind kind, PlaySoundLimits::Place& place) {
  if (limits_.Take(ledger_, kind, place)) return true;
  refused_ = true;
  return false;
}

void SoundLoad::Worked(uint64_t steps) { LoadWorkScope::AddMade(steps); }

void SoundLoad::NoteFailure() {
  if (refused_ || platform::WorkOverdue()) return;
  cache_.NoteFailure(key_, ledger_);
}
