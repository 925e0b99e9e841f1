/*
 * Plays the game's numbered sound effects by turning each number into a file name for the
 * CDirectSound base. Both constructors fill the instance's table from the fixed rows and make that
 * instance the one GetSystemSound returns. Loading and playing then build their paths through the
 * same helper, so a sound is queued under the very name it was loaded by.
 */
#include "front/system_sound.h"

#include <utility>

namespace {

CSystemSound* g_systemSound = nullptr;

// In the order the table is built: id 12 comes before id 11.
const CSystemSound::Row kSystemSounds[] = {
    {0, "sePlayerShot01.wav"},    {1, "sePlayerSpellCard.wav"},   {2, "sePlayerCollision.wav"},
    {3, "seBomb_SeranA.wav"},     {4, "seBomb_SeranB.wav"},       {5, "seBomb_TovelaA.wav"},
    {6, "seBomb_TovelaA_Star.wav"}, {7, "seBomb_TovelaB.wav"},    {8, "seEnemyExplode01.wav"},
    {9, "seExplode01.wav"},       {10, "seGraze.wav"},            {12, "seScore.wav"},
    {11, "se1UP.wav"},            {13, "seUseSpellCard.wav"},     {14, "seGetSpellCardBonus.wav"},
    {15, "seAurelith1.wav"},      {16, "seAurelith2.wav"},
};

std::string SoundPath(const std::string& file) { return "se\\" + file; }

}  // namespace

CSystemSound* GetSystemSound() { return g_systemSound; }

CSystemSound::CSystemSound(platform::HWND window, int useMusicPlayer) : CDirectSound(window, useMusicPlayer) {
  AddTable();
}

CSystemSound::CSystemSound(platform::HWND window, int useMusicPlayer, std::unique_ptr<SoundFileSystem> files,
                           bool openDevice)
    : CDirectSound(window, useMusicPlayer, std::move(files), openDevice) {
  AddTable();
}

CSystemSound::~CSystemSound() {
  table_.clear();
  // The pointer belongs to the instance built last, so an older one that dies must leave it alone.
  if (g_systemSound == this) g_systemSound = nullptr;
}

void CSystemSound::AddTable() {
  for (const Row& row : kSystemSounds) AddSystemSE(row.file, row.id);
  g_systemSound = this;
}

// Duplicates are not refused: PlaySystemSE stops at the first match, so a later row with the same
// id is loaded but not played by number.
void CSystemSound::AddSystemSE(const std::string& file, int32_t id) { table_.push_back({id, file}); }

int32_t CSystemSound::LoadSystemSEs() {
  for (const Row& row : table_) Load(SoundPath(row.file));
  return 1;
}

int32_t CSystemSound::PlaySystemSE(int32_t id) {
  for (const Row& row : table_) {
    if (row.id != id) continue;
    QueuePlay(SoundPath(row.file), 0, 1, 0, 0);
    return 1;
  }
  return 0;
}
