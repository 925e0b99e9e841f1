#pragma once
// Base of every play-field object: shots and lasers, enemies, the player and effects. Scripts address
// these fields through the object builtins whatever the object is.
#include <cstdint>

#include "framework/task/task_work_space.h"

class MemoryLedger;
class CSTGObjectBase;
namespace stg {
class ObjectCount;
bool Recount(CSTGObjectBase& object, uint64_t bytes);
}  // namespace stg

class CSTGObjectBase : public CTaskWorkSpace {
 public:
  CSTGObjectBase() = default;
  // Gives back what it was counted as.
  ~CSTGObjectBase() override;

  // Object kinds as scripts see them; 0 is no object.
  enum Kind : int32_t {
    kKindNone = 0,
    kKindEnemy = 1,
    kKindShot = 2,
    kKindLaser = 3,
    kKindSinuateLaser = 4,
    kKindEffect = 5,
    kKindSpell = 6,
  };

  // Sets the flag word to 1. Effects and spell objects override it where deletion means more.
  virtual void Delete() { deleteRequest = 1; }
  // What the object is counted as in its play's ledger while its manager keeps it (see
  // stg/object_count.h): the size of its class, and what it holds by count. Classes that are larger
  // than their family's base or hold such things state their own.
  virtual uint64_t CountedBytes() const { return sizeof(CSTGObjectBase); }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float speed = 0.0f;   // pixels per frame along the angle
  float angle = 0.0f;   // degrees, 0 along +x, 90 down the screen
  float alpha = 255.0f;  // object alpha, 0-255
  uint8_t hitsPlayer = 1;   // for a shot: it registers collision shapes
  uint8_t hitsObjects = 1;
  uint8_t autoDelete = 1;  // removed on leaving the clip rectangle
  int32_t kind = kKindNone;
  // The word Delete sets. Effects read it as their delete request; shots and lasers as their
  // intersected flag (touched this frame; the collision pass clears it).
  int32_t deleteRequest = 0;

 private:
  friend class stg::ObjectCount;
  friend bool stg::Recount(CSTGObjectBase& object, uint64_t bytes);

  // What it is counted as (an object never holds 4 GiB: the line is far below), beside the fields
  // above so that it fills their padding: every bullet is walked each frame, and a larger one costs
  // the walks their cache.
  uint32_t counted_ = 0;
  // Where it is counted: none until a manager of a play keeps it. The manager that keeps it shares
  // the ledger and destroys what it keeps before it goes, so a plain pointer serves: a shared one
  // would cost two atomic counts for every bullet made and gone.
  MemoryLedger* countedIn_ = nullptr;
};
