#pragma once
// First-generation game services on the framework: the application's random generator, the sound
// manager and the texture manager singletons (each skipped while it does not exist). No enemies: the
// enemy layer derives from it to answer the enemy getters and installs that with
// SetFirstGenGameServices.
#include "script/firstgen/game_services.h"

class FrameworkGameServices : public FirstGenGameServices {
 public:
  double RandomReal(double a, double b) override;
  void LoadSound(const std::string& file) override;
  void PlaySound(const std::string& file, int32_t loop, double start, double end) override;
  void DeleteSound(const std::string& file) override;
  void LoadTexture(const std::string& file, uint32_t colorKey, int32_t format) override;
  void DeleteTexture(const std::string& file) override;
  int32_t EnemyCount() override { return 0; }
  double BossLife() override { return 0; }
};
