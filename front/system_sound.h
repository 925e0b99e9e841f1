#pragma once
// The program's sound manager: the engine's sound manager with the table of the seventeen system
// sound effects the game plays by number (shots, bombs, explosions, graze, extra life, spell cards).
// Every other sound of the program plays through it by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"

class CSystemSound : public CDirectSound {
 public:
  struct Row {
    int32_t id;
    std::string file;  // under "se\"
  };

  CSystemSound(platform::HWND window, int useMusicPlayer);
  // Over the given files, with or without an audio device (tests).
  CSystemSound(platform::HWND window, int useMusicPlayer, std::unique_ptr<SoundFileSystem> files, bool openDevice);
  ~CSystemSound() override;

  void AddSystemSE(const std::string& file, int32_t id);
  // Loads every row's sound; one that does not load is passed over. 1.
  int32_t LoadSystemSEs();
  // Queues the first row with the id to start once, from its beginning, at the next sound update:
  // 1 (also for a row whose file did not load), or 0 when no row has the id.
  int32_t PlaySystemSE(int32_t id);

  const std::vector<Row>& GetTable() const { return table_; }

 private:
  void AddTable();

  std::vector<Row> table_;
};

// The sound manager when it is the program's CSystemSound, else null.
CSystemSound* GetSystemSound();
