#pragma once
// The circles an enemy script of either generation registers for this frame: the enemy's body, which
// the player's shots and bombs hit, and a circle that hits the player. Nothing without the collision
// manager (and, for the body, the enemy manager).

class CSTGEnemyBase;

namespace stg {

void AddEnemyBodyCircle(CSTGEnemyBase& enemy, float x, float y, float radius);
void AddEnemyShotCircle(float x, float y, float radius);

}  // namespace stg
