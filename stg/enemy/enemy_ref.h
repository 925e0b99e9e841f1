#pragma once
// A stable reference to an enemy: its slot in the enemy manager and the serial that slot was given
// when the enemy was stored. Serials are never reused, so a reference resolves to the enemy while it
// is stored and to nothing once it has left its slot, never to a later occupant of the slot.
// Resolve it through CSTGTaskEnemy::Resolve.
#include <cstdint>

struct EnemyRef {
  int32_t slot = -1;
  uint64_t serial = 0;  // 0 names no enemy

  bool IsEmpty() const { return serial == 0; }
  friend bool operator==(const EnemyRef&, const EnemyRef&) = default;
};
