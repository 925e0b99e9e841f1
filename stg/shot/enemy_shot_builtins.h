#pragma once
// The enemy-table natives that fire shots: the immediate bullets and the moving laser (CreateShot01,
// 02, 11, 12, CreateLaser01), the timed shot programs (CreateShotA, CreateLaserA, B, C, their
// keyframe setters, SetShotKillTime, AddShot, FireShot) and the enemy-shot deleters (DeleteEnemyShot,
// DeleteEnemyShotToItem, DeleteEnemyShotToItemInCircle). They act for the enemy that owns the calling
// machine: its id is the owner of every shot they fire, and the programs wait in its pending list
// (stg::PendingShotOwner). A shot script fires with its own owner rules (its owner for what it fires,
// itself for CreateShot11 and 12) and fails an AddShot of one id as parent and child; so does the
// stage script, whose shots carry the owner id 65536 and answer no id. Without such an
// owner, or without the shot manager where a shot is handed to it, they do nothing and return no value.
#include <vector>

#include "script/script_engine.h"

namespace stg {

// The immediate shots and the programs, shared by the enemy, shot and stage tables.
const std::vector<script::builtin_row>& ShotProgramRows();
// The enemy's own: CreateLaserB (following the enemy), SetLaserDataB and the deleters.
const std::vector<script::builtin_row>& EnemyShotRows();

}  // namespace stg
