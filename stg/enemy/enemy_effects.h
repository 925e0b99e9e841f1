#pragma once
// The effects enemy scripts of both generations start: a concentration following the enemy, the
// explosion of `Explosion01`, the time stop, the enemy cut-in and the enemy caption. Each replaces the
// effect of its fixed id where it has one; nothing happens without the effect manager.
#include <cstdint>
#include <string>

class CSTGEnemyBase;

namespace stg {

// The two cut-in styles (`VERMA`, `KESTRA`); any other style only removes the running cut-in.
constexpr int32_t kCutInVerma = 5;
constexpr int32_t kCutInKestra = 6;

// A concentration bound to the enemy for the frames, in alpha 255 and the low byte of each of the
// red, green and blue given.
void AddEnemyConcentration01(CSTGEnemyBase& enemy, int32_t frames, int32_t red, int32_t green, int32_t blue);
void AddEnemyConcentration02(CSTGEnemyBase& enemy, int32_t frames, int32_t red, int32_t green, int32_t blue);
void AddEnemyExplosion(float x, float y, float fadeStep, float growthStep, int32_t frames);
void StartTimeStop(int32_t a, int32_t b, int32_t c, int32_t d);
void ShowEnemyCutIn(int32_t style, const std::string& text, const std::string& image, int32_t left, int32_t top,
                    int32_t right, int32_t bottom);
// The caption of the text replaces the running one; RemoveEnemyCaption only removes it.
void ShowEnemyCaption(const std::string& text);
void RemoveEnemyCaption();

}  // namespace stg
