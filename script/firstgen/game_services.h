#pragma once
// What first-generation scripts need from the rest of the game: the application's random generator
// (replays depend on it), the sound manager, the texture manager and the enemy manager. By default
// they reach the framework (FrameworkGameServices) and the enemy getters give 0; the enemy layer
// installs a derived implementation that answers those, and tests install fakes.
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

// The installed services, or the framework default when none is installed. Never null.
FirstGenGameServices* GetFirstGenGameServices();
// Installs services (not owned); null restores the default.
void SetFirstGenGameServices(FirstGenGameServices* services);
