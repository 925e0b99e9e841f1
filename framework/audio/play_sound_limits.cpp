/*
 * Counts, per play, how many sounds and streams are held, and refuses one more at the limit. Take
 * raises a count and marks the place; the place's Release, run when it is destroyed or assigned
 * over, lowers it through Give. Plays are told apart by their ledger's address alone, which is
 * compared and not followed.
 */
#include "framework/audio/play_sound_limits.h"

#include <algorithm>
#include <utility>

PlaySoundLimits::Place::Place(Place&& other) noexcept
    : limits_(other.limits_), play_(other.play_), kind_(other.kind_), taken_(std::exchange(other.taken_, false)) {}

PlaySoundLimits::Place& PlaySoundLimits::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    Release();
    limits_ = other.limits_;
    play_ = other.play_;
    kind_ = other.kind_;
    taken_ = std::exchange(other.taken_, false);
  }
  return *this;
}

void PlaySoundLimits::Place::Release() noexcept {
  // A place taken without a ledger has null pointers, so only its flag is cleared.
  if (taken_ && limits_ != nullptr && play_ != nullptr) limits_->Give(play_, kind_);
  taken_ = false;
}

bool PlaySoundLimits::Take(const std::shared_ptr<MemoryLedger>& ledger, Kind kind, Place& place) {
  // Gives back what the place held before, ahead of the limit check.
  place = Place();
  if (ledger) {
    auto play = std::find_if(plays_.begin(), plays_.end(), [&](const Play& p) { return p.ledger == ledger.get(); });
    if (play == plays_.end()) {
      plays_.push_back({ledger.get(), {0, 0}});
      play = plays_.end() - 1;
    }
    // With 256 streams held, the 257th is refused. A new entry starts at zero and passes, so no
    // empty entry is left behind.
    if (play->held[kind] >= (kind == kSound ? kSounds : kStreams)) return false;
    ++play->held[kind];
    place.limits_ = this;
    place.play_ = ledger.get();
  }
  place.kind_ = kind;
  place.taken_ = true;
  return true;
}

uint32_t PlaySoundLimits::Held(const MemoryLedger* ledger, Kind kind) const {
  for (const Play& play : plays_)
    if (play.ledger == ledger) return play.held[kind];
  return 0;
}

void PlaySoundLimits::Give(const MemoryLedger* ledger, Kind kind) noexcept {
  for (auto play = plays_.begin(); play != plays_.end(); ++play) {
    if (play->ledger != ledger) continue;
    --play->held[kind];
    // A play that holds nothing is forgotten, so its ledger's address may serve another.
    if (play->held[kSound] == 0 && play->held[kStream] == 0) plays_.erase(play);
    return;
  }
}
