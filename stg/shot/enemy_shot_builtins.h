#pragma once
// The enemy-table natives that fire shots: the immediate bullets and the moving laser (CreateShot01,
// 02, 11, 12, CreateLaser01), the timed shot programs (CreateShotA, CreateLaserA, B, C, their
// keyframe setters, SetShotKillTime, AddShot, FireShot) and the enemy-shot deleters (DeleteEnemyShot,
// DeleteEnemyShotToItem, DeleteEnemyShotToItemInCircle). They act for the enemy that owns the calling
// machine: its id is the owner of every shot they fire, and the programs wait in its pending list
// (stg::PendingShotOwner). Without an enemy owner, or without the shot manager where a shot is handed
// to it, they do nothing and return no value.
#include <vector>

#include "script/script_engine.h"

namespace stg {

const std::vector<script::builtin_row>& EnemyShotRows();

}  // namespace stg
