#pragma once
// How much of the sound manager one play's scripts may hold at once, whatever names they spell:
// sounds (every name loaded, music included) and, of them, streamed sounds (each with its play buffer
// and its decoder or its file). Past a limit a load fails as the load of a file that is not there
// does; the script goes on. The limits stand far above what real scripts hold (a few hundred sounds,
// a handful streamed) and keep what a script can multiply by spelling names to what the program can
// hold: 256 streamed sounds are some 130 MiB of play buffers and decoders. The program's own sounds
// (loaded without a ledger) are counted nowhere.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/memory_ledger.h"

class PlaySoundLimits {
 public:
  enum Kind { kSound = 0, kStream = 1 };
  static constexpr uint32_t kSounds = 4096;
  static constexpr uint32_t kStreams = 256;

  // One sound's place among its play's: given back when it goes. It must not outlive the limits.
  class Place {
   public:
    Place() = default;
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place() { Release(); }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    explicit operator bool() const { return taken_; }

   private:
    friend class PlaySoundLimits;
    void Release() noexcept;
    PlaySoundLimits* limits_ = nullptr;
    const MemoryLedger* play_ = nullptr;
    Kind kind_ = kSound;
    bool taken_ = false;
  };

  // A place of the kind for the ledger's play; false past its limit (the place stays empty). Without a
  // ledger, a place counted nowhere.
  bool Take(const std::shared_ptr<MemoryLedger>& ledger, Kind kind, Place& place);
  // The places of the kind the ledger's play holds.
  uint32_t Held(const MemoryLedger* ledger, Kind kind) const;

 private:
  struct Play {
    const MemoryLedger* ledger;
    uint32_t held[2];
  };
  void Give(const MemoryLedger* ledger, Kind kind) noexcept;

  std::vector<Play> plays_;  // the plays holding sounds now: one, two while one ends as the next starts
};
