#include "script/firstgen/game_services.h"

namespace {
class NoGame : public FirstGenGameServices {
 public:
  double RandomReal(double a, double) override { return a; }
  void LoadSound(const std::string&) override {}
  void PlaySound(const std::string&, int32_t, double, double) override {}
  void DeleteSound(const std::string&) override {}
  void LoadTexture(const std::string&, uint32_t, int32_t) override {}
  void DeleteTexture(const std::string&) override {}
  int32_t EnemyCount() override { return 0; }
  double BossLife() override { return 0; }
};

FirstGenGameServices* g_services = nullptr;
}  // namespace

FirstGenGameServices* GetFirstGenGameServices() {
  static NoGame none;
  return g_services ? g_services : &none;
}
void SetFirstGenGameServices(FirstGenGameServices* services) { g_services = services; }
