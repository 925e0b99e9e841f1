#pragma once
// The builtin table every second-generation enemy script is compiled against: the enemy kind's table
// of the builtin assembly (its own rows, the shared groups, the constants). The table's own rows live
// beside this file, in stg/enemy/enemy_table/; the rows it shares with other tables are named below
// with their files. In the table's row order:
//   SetX, SetY, SetMovePosition01..03, SetMovePositionHermite, SetMovePositionRandom01
//                                         enemy_movement_builtins (SetSpeed, SetAngle:
//                                         stg/builtin/script_object_builtins, shared with shots)
//   SetCoordinateType, SetOrigin          enemy_own_builtins
//   SetShotDirectionType                  stg/builtin/shot_direction_builtins (the shot table's)
//   SetShotKillTime, CreateShot01, 02, 11, 12, CreateShotA, SetShotDataA, SetShotDataA_XY,
//   CreateLaser01, CreateLaserA, SetLaserDataA, CreateLaserC, SetLaserDataC, AddShot, FireShot
//                                         stg/shot/enemy_shot_builtins (ShotProgramRows, shared
//                                         with the shot and stage tables)
//   CreateLaserB, SetLaserDataB, DeleteEnemyShot, DeleteEnemyShotToItem, DeleteEnemyShotToItemInCircle
//                                         stg/shot/enemy_shot_builtins (EnemyShotRows)
//   CreateShotFromScript                  stg/shot/shot_script_creation (EnemyShotScriptRows)
//   Obj_Create, Obj_Delete                enemy_object_creation_builtins
//   DrawGraphic, SetGraphicRect           enemy_own_builtins (SetTexture, SetGraphicExpansion,
//                                         SetGraphicScale, SetGraphicAngle, SetAlpha, SetColor:
//                                         stg/builtin/script_object_builtins)
//   GetX, GetY, GetSpeed, GetAngle, GetAngleToPlayer
//                                         stg/builtin/script_object_builtins
//   GetCurrentScriptDirectory             stg/builtin/system_builtins (every table)
//   SetLife, AddLife, SetTimer, SetInvincibility, SetDamageRate, SetDamageRateEx,
//   SetDurableSpellCard                   spell_card_builtins
//   SetCollisionA, SetCollisionB          enemy_own_builtins
//   SetScore                              spell_card_builtins
//   CreateEnemyFromScript, CreateEnemyFromFile
//                                         enemy_script_builtins
//   VanishEnemy                           enemy_own_builtins
//   SetEnemyMarker, LastSpell             spell_card_builtins
//   Concentration01, 02, Explosion01, MotionBlur, MotionBlurEx, TimeStop, CutIn, SetText
//                                         enemy_own_builtins
//   MagicCircle                           spell_card_builtins
//   SetEffectForZeroLife                  enemy_own_builtins
//   Event, CreateEventFromScript          stg/event/event_creator_rows (also GetEventStep)
//   CreateItem, Expert, GetSpeedX, GetSpeedY, GetLife, GetHitCount, GetTimeOfInvincibility
//                                         enemy_own_builtins
//   GotSpellCardBonus                     spell_card_builtins
//   GetArgument, GetArgumentDefault, BeVanished, BeParentVanished, IsMaster
//                                         enemy_own_builtins
//   IsTimeOut                             spell_card_builtins
//   CHILD                                 the script constants
// Every other row is a builtin common to several tables (stg/builtin/*_builtins) or a constant.
#include <vector>

#include "script/script_engine.h"

namespace stg {

const std::vector<script::builtin_row>& EnemyScriptTable();
// Tests and fuzzing compile against a table of their own (null: the program's table again).
void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows);

}  // namespace stg
