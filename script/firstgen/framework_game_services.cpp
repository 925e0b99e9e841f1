/*
 * Hands a script's random, sound and texture requests to the framework's singletons. Each method
 * fetches its singleton anew and keeps no pointer, so a manager created or destroyed between two
 * calls is noticed at the next one.
 */
#include "script/firstgen/framework_game_services.h"

#include "framework/app/game_app_base.h"
#include "framework/audio/direct_sound.h"
#include "framework/graphics/texture_manager.h"

// Without an application the answer is simply the first bound: RandomReal(2, 5) gives 2, so a
// script still gets a value from its range.
double FrameworkGameServices::RandomReal(double a, double b) {
  CGameAppBase* app = GetGameApp();
  return app ? app->GetRandReal(a, b) : a;
}

// Results are ignored: a missing file is the manager's to log, and the script goes on.
void FrameworkGameServices::LoadSound(const std::string& file) {
  if (CDirectSound* sound = GetDirectSound()) sound->Load(file);
}
void FrameworkGameServices::PlaySound(const std::string& file, int32_t loop, double start, double end) {
  if (CDirectSound* sound = GetDirectSound()) sound->Play(file, loop, start, end);
}
void FrameworkGameServices::DeleteSound(const std::string& file) {
  if (CDirectSound* sound = GetDirectSound()) sound->Delete(file);
}
void FrameworkGameServices::LoadTexture(const std::string& file, uint32_t colorKey, int32_t format) {
  if (CTextureManager* textures = GetTextureManager()) textures->LoadTexture(file, colorKey, format);
}
void FrameworkGameServices::DeleteTexture(const std::string& file) {
  if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(file);
}
