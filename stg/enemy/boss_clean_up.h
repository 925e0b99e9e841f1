#pragma once
// What a destroyed boss takes with it: the enemy cut-in and caption, the screen effect and the event
// tasks, and the enemies' slow-down. A second-generation boss also removes every other enemy first
// and switches the enemy marker off last; a first-generation boss leaves both.

namespace stg {

enum class ScriptGeneration { kFirst, kSecond };

void CleanUpAfterBoss(ScriptGeneration generation);

}  // namespace stg
