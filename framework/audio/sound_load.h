#pragma once
// One load of a sound: where its file is read, the manager's cache of what loads make of files, and
// the play whose scripts load it, with its ledger and its limits. A sound loaded on its own (without a
// manager) shares nothing and is counted nowhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ledger_charge.h"
#include "framework/audio/play_sound_limits.h"
#include "framework/audio/sound_file_data.h"
#include "framework/file/file_keyed_cache.h"

class SoundFileSystem;

class SoundLoad {
 public:
  using Cache = FileKeyedCache<SoundFileData>;
  using Data = Cache::Hold;
  // Makes the data from the file's bytes; false when the file cannot be a sound. `counted` is what the
  // data is counted as while held.
  using Maker = std::function<bool(std::vector<uint8_t>&& file, SoundFileData& data, uint64_t& counted)>;

  // A load on its own: its file read through `files`, nothing shared or counted.
  explicit SoundLoad(SoundFileSystem& files);
  // A load by the manager: `key` names the file and what is made of it (empty when unknown: nothing
  // is shared), `size` is the file's as found.
  SoundLoad(SoundFileSystem& files, Cache& cache, std::string key, uint64_t size, std::shared_ptr<MemoryLedger> ledger,
            PlaySoundLimits& limits);

  SoundFileSystem& Files() { return files_; }
  // The data of the file under `name`: held already for the key by some name, else made by `make`
  // from the whole file and kept. Empty when the file cannot be read or made into a sound, when it
  // failed before in this play, or when the play's ledger has no room for it.
  Data FileData(const std::string& name, const Maker& make);
  // Takes `bytes` of the play's ledger into `charge`; false past its line.
  bool Charge(LedgerCharge& charge, uint64_t bytes);
  // Takes a place of the kind among the play's sounds; false past its limit.
  bool TakePlace(PlaySoundLimits::Kind kind, PlaySoundLimits::Place& place);
  // Steps of work the load did with what it read, charged to the running script.
  static void Worked(uint64_t steps);
  // Whether the load was refused for want of room (the ledger or a limit), not for its file.
  bool Refused() const { return refused_; }
  // Remembers for the play that the key's file does not load, unless the load was refused for want of
  // room or stopped short because the game's work is overdue (neither says anything of the file).
  void NoteFailure();

 private:
  SoundFileSystem& files_;
  Cache ownCache_;  // a load on its own, or of a file of no key: nothing kept beyond its sound
  Cache& cache_;
  std::string key_;
  uint64_t size_ = 0;
  std::shared_ptr<MemoryLedger> ledger_;
  PlaySoundLimits ownLimits_;
  PlaySoundLimits& limits_;
  bool refused_ = false;
};
