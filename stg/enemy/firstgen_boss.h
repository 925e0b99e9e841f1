#pragma once
// The boss of a Single or Plural play whose script is of the first generation.
namespace stg {
// With the enemy manager: a first-generation boss on the plural path list's current path (no text,
// block 0) at (field left + field width / 2, 90), speed, angle and argument 0, added as the boss.
// Without the manager nothing happens.
void CreateFirstGenerationBoss();
}  // namespace stg
