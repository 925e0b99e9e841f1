#pragma once
// What first-generation scripts need from the rest of the game: the application's random generator
// (replays depend on it), the sound manager, the texture manager and the enemy manager. The
// application installs an implementation that forwards to them (the enemy layer answers the enemy
// getters); until then the statements do nothing, the getters give 0 and "rand" gives its lower bound.
#include <cstdint>
#include <string>

class FirstGenGameServices {
 public:
  virtual ~FirstGenGameServices() = default;
  // A uniform real between a and b from the application's generator.
  virtual double RandomReal(double a, double b) = 0;
  virtual void LoadSound(const std::string& file) = 0;
  virtual void PlaySound(const std::string& file, int32_t loop, double start, double end) = 0;
  virtual void DeleteSound(const std::string& file) = 0;
  virtual void LoadTexture(const std::string& file, uint32_t colorKey, int32_t format) = 0;
  virtual void DeleteTexture(const std::string& file) = 0;
  // Occupied slots of the enemy manager (0 without one).
  virtual int32_t EnemyCount() = 0;
  // Life of the boss (0 without a manager or boss).
  virtual double BossLife() = 0;
};

// The installed services, or a stand-in that does nothing when none is installed. Never null.
FirstGenGameServices* GetFirstGenGameServices();
// Installs services (not owned); null restores the stand-in.
void SetFirstGenGameServices(FirstGenGameServices* services);
