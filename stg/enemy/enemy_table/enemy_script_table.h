#pragma once
// The builtin table every second-generation enemy script is compiled against: the enemy kind's table
// of the builtin assembly (stg/builtin/builtin_tables). The table's own rows live beside this file, in
// stg/enemy/enemy_table/; the rows it shares with other tables are named with their files. In the
// order the assembly puts them, first the row groups:
//   SetX, SetY, SetMovePosition01..03, SetMovePositionHermite, SetMovePositionRandom01
//                                         enemy_movement_builtins
//   CreateEnemyFromScript, CreateEnemyFromFile
//                                         enemy_script_builtins
//   SetScore, SetTimer, SetLife, AddLife, SetInvincibility, SetDamageRate, SetDamageRateEx,
//   SetDurableSpellCard, LastSpell, SetEnemyMarker, MagicCircle, GotSpellCardBonus, IsTimeOut
//                                         spell_card_builtins
//   CreateLaserB, SetLaserDataB, DeleteEnemyShot, DeleteEnemyShotToItem, DeleteEnemyShotToItemInCircle
//                                         stg/shot/enemy_shot_builtins (EnemyShotRows)
//   SetCoordinateType, SetOrigin, DrawGraphic, SetGraphicRect, SetCollisionA, SetCollisionB,
//   VanishEnemy, Concentration01, 02, Explosion01, MotionBlur, MotionBlurEx, TimeStop, CutIn,
//   SetText, SetEffectForZeroLife, CreateItem, Expert, GetSpeedX, GetSpeedY, GetLife, GetHitCount,
//   GetTimeOfInvincibility, GetArgument, GetArgumentDefault, BeVanished, BeParentVanished, IsMaster
//                                         enemy_own_builtins
//   CreateShot01, 02, 11, 12, CreateLaser01, CreateShotA, CreateLaserA, CreateLaserC, SetShotDataA,
//   SetShotDataA_XY, SetLaserDataA, SetLaserDataC, SetShotKillTime, AddShot, FireShot
//                                         stg/shot/enemy_shot_builtins (ShotProgramRows, shared
//                                         with the shot and stage tables)
//   SetSpeed, SetAngle, GetX, GetY, GetSpeed, GetAngle, GetAngleToPlayer
//                                         stg/builtin/script_object_builtins (ObjectMotionRows,
//                                         shared with the shot table)
//   SetTexture, SetGraphicExpansion, SetGraphicScale, SetGraphicAngle, SetAlpha, SetColor,
//   SetRenderState                        stg/builtin/script_object_builtins (DrawingStateRows,
//                                         shared with the player, shot and stage tables)
//   CreateShotFromScript                  stg/shot/shot_script_creation (EnemyShotScriptRows)
//   Obj_Create, Obj_Delete                enemy_object_creation_builtins
// then the rows of the shared families that name the enemy table, family by family: stg/builtin/
// math_builtins, query_builtins, state_builtins, system_builtins (GetCurrentScriptDirectory and the
// other rows of every table), resource_builtins, shot_direction_builtins (SetShotDirectionType,
// shared with the shot table), stg/event/event_creator_rows (Event, CreateEventFromScript,
// GetEventStep), stg/builtin/object_builtins, effect_object_builtins, debug_builtins and
// common_data_builtins; and last the script constants (CHILD among them).
#include <vector>

#include "script/script_engine.h"

namespace stg {

const std::vector<script::builtin_row>& EnemyScriptTable();
// Tests and fuzzing compile against a table of their own (null: the program's table again).
void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows);

}  // namespace stg
