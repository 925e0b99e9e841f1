#pragma once
// The statements first-generation shot and enemy scripts share: plain bullets and lasers
// (CreateShot01, CreateShot02, CreateLaser01), the named timed programs (CreateShotA/B,
// CreateLaserA/B, their data statements, AddShot, FireShot, SetShotKillTime), SetShotDirectionType
// and CreateShotFromScript, which makes a shot script from a "script_shot" block of the caller's file.
#include <cstdint>

#include "script/firstgen/call_record.h"
#include "stg/enemy/enemy_ref.h"
#include <memory>

#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/firstgen_shot_source.h"
#include "stg/shot/pending_shot_list.h"

class CTScriptBase;

namespace stg {

// What the shared statements need of the object whose script runs them.
struct FirstGenShotContext {
  CTScriptBase& script;
  NamedPendingShotList& pending;
  const FirstGenBlockIndex& shotBlocks;
  // The caller's source as its shot scripts share it; made at the first creation when null.
  std::shared_ptr<FirstGenShotSource>& shotSource;
  float x = 0.0f;  // where CreateLaserB starts
  float y = 0.0f;
  EnemyRef laserOwner;                   // what CreateLaserB orbits (none: its start)
  int32_t fireOwner = 0x10000;           // the owner id FireShot gives the shot manager
};

// Owner id of every other first-generation shot.
inline constexpr int32_t kFirstGenShotOwner = 0x10000;

// Runs one of the shared statements: 1, or 0 when CreateShotFromScript names no block (the script's
// failed flag is set and the error shown). -1 when the name is none of them.
int32_t ExecuteFirstGenShotStatement(FirstGenShotContext& context, CallRecord& record);

// CreateShotFromScript (name, x, y, speed, angle, delay, argument) over the caller's block index; the
// shot script shares the caller's source. Nothing is made (result 1) without a shot manager, while it
// clears, or past the nesting bound.
int32_t CreateShotScriptFromBlock(CTScriptBase& caller, const FirstGenBlockIndex& blocks,
                                  std::shared_ptr<FirstGenShotSource>& source, CallRecord& record);

}  // namespace stg
