/*
 * Lets scripts fire enemy-side shots and lasers and clear them away. Immediate shots such as
 * CreateShot01 go to the shot manager at once through Fire. The lettered kinds instead build a
 * program that waits in the shooter's PendingShotList, is filled in by the data setters and goes
 * to the manager with FireShot. For each firing call ShooterOf settles whose list is used, which
 * owner id the shots get and whether the script is answered an id. The id of a pending program is
 * chosen by the script and is not the one the shot manager answers.
 */
#include "stg/shot/enemy_shot_builtins.h"

#include <memory>

#include "script/script_machine.h"
#include "script/script_value.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/owner_cast.h"
#include "stg/builtin/object_ids.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/pending_shot_owner.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "stg/stage/stage_script.h"

namespace stg {
namespace {

using script::script_machine;
using script::script_value;

// The kinds of the deleters.
constexpr int32_t kAll = 256;
constexpr int32_t kShot = 257;
constexpr int32_t kChild = 258;
// What the deleters' SHOT kind takes off every enemy shot's life; the kill time of timed lasers.
constexpr int32_t kShotKindDamage = 256;
constexpr int32_t kTimedLaserKillTime = 65536;
constexpr int32_t kBulletLife = 5;

float F(const script_value& v) { return builtin::ArgFloat(v); }
int32_t I(const script_value& v) { return builtin::ArgInt(v); }
// Graphic arguments must come through here rather than through I, so that the constructors and
// data setters receive a normalized id.
int32_t Graphic(const script_value& v) { return NormalizeShotGraphicId(I(v)); }

// The id goes back as a script real; a double holds every 32-bit id exactly.
script_value* Id(script_value* result, script_machine* machine, int32_t id) {
  return builtin::ReturnReal(result, machine, static_cast<double>(id));
}

// The object whose machine fires: an enemy owns everything it fires; a shot script hands its own
// owner to what it fires, but owns the bullets of CreateShot11 and 12 itself (its id, -1 while it is
// still being constructed); the stage script fires under the owner id no enemy has and answers no id.
struct Shooter {
  // Stays false when the machine belongs to none of the three kinds of shooter; Fire then makes
  // nothing.
  bool valid = false;
  // Borrowed from the owning object, so it is meant for the current call and not to be kept. Null
  // for an enemy that is no PendingShotOwner: it can still fire immediate shots, but the program
  // functions do nothing for it.
  PendingShotList* programs = nullptr;
  int32_t owner = 0;          // of the shots it fires and the programs it releases
  int32_t velocityOwner = 0;  // of CreateShot11 and 12
  bool shotsAnswerIds = true;     // an immediate shot answers its id
  bool programsAnswerIds = true;  // a fired program answers its id
  CSTGScriptVoskBase* selfChildFails = nullptr;  // the shot or stage script, which a same-id AddShot fails
};

// The stage and shot scripts are tried first because each has its own owner ids and rules for
// answers; otherwise the machine must belong to an enemy, or the shooter stays invalid. It is
// built afresh on each call, so a shot script's current owner and id are the ones used.
Shooter ShooterOf(script_machine* machine) {
  Shooter shooter;
  if (auto* stage = builtin::RememberedCast<CSTGStageScriptVosk>(builtin::ScriptOwner(machine))) {
    shooter.valid = true;
    shooter.programs = &stage->PendingShots();
    // With one constant for both owners that is no enemy's id, the CHILD kind of the deleters does
    // not match the stage's shots.
    shooter.owner = shooter.velocityOwner = CSTGStageScriptVosk::kShotOwnerId;
    shooter.shotsAnswerIds = shooter.programsAnswerIds = false;
    shooter.selfChildFails = stage;
    return shooter;
  }
  if (auto* shot = builtin::RememberedCast<CSTGShotScriptVosk>(builtin::ScriptOwner(machine))) {
    shooter.valid = true;
    shooter.programs = &shot->PendingShots();
    // If a shot script with id 20 has owner 7, its CreateShot01 shots belong to 7 and its
    // CreateShot11 shots to 20. Enemy 7 deleting by the CHILD kind therefore matches the first and
    // not the second.
    shooter.owner = shot->owner;
    shooter.velocityOwner = shot->id;
    // programsAnswerIds keeps its default of true here, so FireShot still answers an id to a shot
    // script.
    shooter.shotsAnswerIds = false;
    shooter.selfChildFails = shot;
    return shooter;
  }
  CSTGEnemyBase* enemy = EnemyOfMachine(machine);
  if (enemy == nullptr) return shooter;
  shooter.valid = true;
  if (auto* owner = builtin::RememberedCast<PendingShotOwner>(enemy)) shooter.programs = &owner->PendingShots();
  shooter.owner = enemy->GetId();
  shooter.velocityOwner = enemy->GetId();
  return shooter;
}

// An immediate shot handed to the shot manager on the enemy side under the shooter's owner (or its
// velocity-shot owner); its id for an enemy (-1 past the limit, where nothing is made).
template <typename MakeShot>
script_value* Fire(script_value* result, script_machine* machine, bool velocityShot, MakeShot&& make) {
  const Shooter shooter = ShooterOf(machine);
  CSTGTaskShot* shots = GetShotManager();
  // The result goes back as it came, and the shot is not even constructed.
  if (!shooter.valid || shots == nullptr) return result;
  // make runs only when there is room, so a full manager costs no allocation; AddShot then gets a
  // null shot, and its answer is what an enemy's script sees. A new shot is handed over as a raw
  // pointer and is not kept here.
  const int32_t id = shots->AddShot(shots->HasRoom() ? make() : nullptr, CSTGShotBase::kSideEnemy,
                                    velocityShot ? shooter.velocityOwner : shooter.owner);
  // Shot and stage scripts' immediate shots answer nothing.
  return shooter.shotsAnswerIds ? Id(result, machine, id) : result;
}

script_value* CreateShot01(script_value* result, script_machine* machine, int, script_value* argv) {
  return Fire(result, machine, false, [&] {
    return new CSTGShot301(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), Graphic(argv[4]), I(argv[5]), kBulletLife);
  });
}

script_value* CreateShot02(script_value* result, script_machine* machine, int, script_value* argv) {
  return Fire(result, machine, false, [&] {
    return new CSTGShot311(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), Graphic(argv[6]),
                           I(argv[7]), kBulletLife);
  });
}

script_value* CreateShot11(script_value* result, script_machine* machine, int, script_value* argv) {
  return Fire(result, machine, true, [&] {
    // This is CreateShot12 with two pairs fixed: the middle pair is 0 and the last repeats the
    // starting velocity. A velocity of 1, 2 is passed on as 1, 2, 0, 0, 1, 2.
    const float vx = F(argv[2]), vy = F(argv[3]);
    return new CSTGShot321(F(argv[0]), F(argv[1]), vx, vy, 0.0f, 0.0f, vx, vy, Graphic(argv[4]), I(argv[5]),
                           kBulletLife);
  });
}

script_value* CreateShot12(script_value* result, script_machine* machine, int, script_value* argv) {
  return Fire(result, machine, true, [&] {
    return new CSTGShot321(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]),
                           F(argv[7]), Graphic(argv[8]), I(argv[9]), kBulletLife);
  });
}

script_value* CreateLaser01(script_value* result, script_machine* machine, int, script_value* argv) {
  return Fire(result, machine, false, [&] {
    return new CSTGLaser211(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), I(argv[5]), Graphic(argv[6]),
                            I(argv[7]));
  });
}

// The shooter's pending programs, or null.
PendingShotList* Programs(script_machine* machine) { return ShooterOf(machine).programs; }

// A new program under the script's id, unless that id is pending already.
template <typename MakeShot>
script_value* Create(script_value* result, script_machine* machine, const script_value& id, int32_t type,
                     MakeShot&& make) {
  PendingShotList* programs = Programs(machine);
  // A repeated id is dropped quietly before make runs, so the first program keeps its place and
  // the steps already given to it.
  if (programs == nullptr || programs->Find(I(id)) != nullptr) return result;
  // The list owns the program from here until FireShot takes it out.
  programs->Add(type, I(id), std::unique_ptr<CSTGShotBase>(make()));
  return result;
}

script_value* CreateShotA(script_value* result, script_machine* machine, int, script_value* argv) {
  return Create(result, machine, argv[0], PendingShotList::kShotA,
                [&] { return new CSTGShot401(F(argv[1]), F(argv[2]), I(argv[3]), kBulletLife); });
}

script_value* CreateLaserA(script_value* result, script_machine* machine, int, script_value* argv) {
  return Create(result, machine, argv[0], PendingShotList::kLaserA, [&] {
    return new CSTGLaser201(F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), kTimedLaserKillTime, Graphic(argv[5]),
                            I(argv[6]));
  });
}

// Needs an enemy besides a free program id, because the laser starts at the enemy's present
// position and carries a reference to it. That reference is an EnemyRef rather than a pointer, and
// an empty one when there is no enemy manager.
script_value* CreateLaserB(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyBase* enemy = EnemyOfMachine(machine);
  if (enemy == nullptr) return result;
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  const EnemyRef ref = enemies != nullptr ? enemies->RefOf(enemy) : EnemyRef{};
  return Create(result, machine, argv[0], PendingShotList::kLaserB, [&] {
    return new CSTGLaser202(ref, enemy->x, enemy->y, F(argv[1]), F(argv[2]), kTimedLaserKillTime, Graphic(argv[3]),
                            I(argv[4]));
  });
}

script_value* CreateLaserC(script_value* result, script_machine* machine, int, script_value* argv) {
  return Create(result, machine, argv[0], PendingShotList::kLaserC, [&] {
    return new CSTGLaser203(F(argv[1]), F(argv[2]), F(argv[3]), I(argv[4]), Graphic(argv[5]), I(argv[6]));
  });
}

// The program of the id when it is of the type (as its class); a wrong type is the script error.
template <typename Shot>
Shot* ProgramOfType(script_machine* machine, const script_value& id, int32_t type, const char* refusal) {
  PendingShotList* programs = Programs(machine);
  PendingShotList::Entry* entry = programs != nullptr ? programs->Find(I(id)) : nullptr;
  // An id that is not pending is ignored without an error, so setting data on a program that was
  // never made has no effect.
  if (entry == nullptr) return nullptr;
  // Tested before the cast so that the script hears about a wrong kind of program. The callers see
  // null in both cases and do nothing further.
  if (entry->type != type) {
    machine->raise_error(refusal);
    return nullptr;
  }
  return dynamic_cast<Shot*>(entry->shot.get());
}

script_value* SetShotDataA(script_value* result, script_machine* machine, int, script_value* argv) {
  // RoomForStep is asked before each step is added; when it refuses, the step is dropped without
  // an error. SetShotDataA_XY and the laser setters follow the same pattern.
  if (auto* shot = ProgramOfType<CSTGShot401>(machine, argv[0], PendingShotList::kShotA, "无法作为SetShotDataA的对象"))
    if (stg::RoomForStep(*shot)) shot->SetShotDataA(I(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]), Graphic(argv[7]));
  return result;
}

script_value* SetShotDataA_XY(script_value* result, script_machine* machine, int, script_value* argv) {
  // Works on the same kShotA programs as SetShotDataA, so one shot can be given steps of both
  // forms.
  if (auto* shot = ProgramOfType<CSTGShot401>(machine, argv[0], PendingShotList::kShotA, "无法作为SetShotDataA的对象"))
    if (stg::RoomForStep(*shot)) shot->SetShotDataA_XY(I(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]), F(argv[7]),
                          Graphic(argv[8]));
  return result;
}

script_value* SetLaserDataA(script_value* result, script_machine* machine, int, script_value* argv) {
  if (auto* shot =
          ProgramOfType<CSTGLaser201>(machine, argv[0], PendingShotList::kLaserA, "无法作为SetLaserDataA的对象"))
    if (stg::RoomForStep(*shot)) shot->SetLaserDataA(I(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]));
  return result;
}

script_value* SetLaserDataB(script_value* result, script_machine* machine, int, script_value* argv) {
  if (auto* shot =
          ProgramOfType<CSTGLaser202>(machine, argv[0], PendingShotList::kLaserB, "无法作为SetLaserDataB的对象"))
    if (stg::RoomForStep(*shot)) shot->SetLaserDataB(I(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]), F(argv[7]),
                        F(argv[8]));
  return result;
}

script_value* SetLaserDataC(script_value* result, script_machine* machine, int, script_value* argv) {
  if (auto* shot =
          ProgramOfType<CSTGLaser203>(machine, argv[0], PendingShotList::kLaserC, "无法作为SetLaserDataC的对象"))
    if (stg::RoomForStep(*shot)) shot->SetLaserDataC(I(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]), F(argv[6]));
  return result;
}

script_value* SetShotKillTime(script_value* result, script_machine* machine, int, script_value* argv) {
  // The type is not tested, so a pending shot or laser of whichever kind is accepted. An id
  // missing from the list is ignored, which means the kill time has to be set before FireShot.
  PendingShotList* programs = Programs(machine);
  if (PendingShotList::Entry* entry = programs != nullptr ? programs->Find(I(argv[0])) : nullptr)
    entry->shot->SetKillTime(I(argv[1]));
  return result;
}

script_value* AddShot(script_value* result, script_machine* machine, int, script_value* argv) {
  const Shooter shooter = ShooterOf(machine);
  if (shooter.programs == nullptr) return result;
  // A shot or stage script fails at once, whatever the list holds.
  if (shooter.selfChildFails != nullptr && I(argv[1]) == I(argv[2])) {
    shooter.selfChildFails->MarkError();
    machine->raise_error("AddShot与已存在子弹使用了同一个ID");
    return result;
  }
  // Equal second and third ids get this far only for an enemy, whose selfChildFails is null;
  // AttachChild has to deal with them.
  shooter.programs->AttachChild(I(argv[0]), I(argv[1]), I(argv[2]), F(argv[3]));
  return result;
}

script_value* FireShot(script_value* result, script_machine* machine, int, script_value* argv) {
  const Shooter shooter = ShooterOf(machine);
  PendingShotList* programs = shooter.programs;
  CSTGTaskShot* shots = GetShotManager();
  // Without the shot manager the program stays pending.
  if (programs == nullptr || shots == nullptr || programs->Find(I(argv[0])) == nullptr) return result;
  // The checks come before Take because the program leaves the list here, whatever AddShot answers
  // afterwards.
  std::unique_ptr<CSTGShotBase> shot = programs->Take(I(argv[0]));
  // release hands the shot over to the manager. The owner is shooter.owner even for a shot script,
  // since velocityOwner is used by CreateShot11 and CreateShot12 alone.
  const int32_t id = shots->AddShot(shot.release(), CSTGShotBase::kSideEnemy, shooter.owner);
  // An enemy and a shot script get the id; for the stage script the result stays as it came.
  return shooter.programsAnswerIds ? Id(result, machine, id) : result;
}

// An enemy is required even for the two kinds that do not use its id, so a machine without one
// deletes nothing.
script_value* DeleteEnemyShot(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyBase* enemy = EnemyOfMachine(machine);
  CSTGTaskShot* shots = GetShotManager();
  if (enemy == nullptr || shots == nullptr) return result;
  // A number other than the three kinds is ignored without an error.
  switch (I(argv[0])) {
    case kAll: shots->FadeEnemyShots(); break;
    case kShot: shots->DamageEnemyShots(kShotKindDamage); break;
    // Matches by owner id, so it also reaches shots fired by a shot script that passed this
    // enemy's id on as owner.
    case kChild: shots->FadeEnemyShotsOf(enemy->GetId()); break;
    default: break;
  }
  return result;
}

// Takes the same kinds as DeleteEnemyShot, with the same damage for SHOT, but through the
// manager's calls that turn shots into items.
script_value* DeleteEnemyShotToItem(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyBase* enemy = EnemyOfMachine(machine);
  CSTGTaskShot* shots = GetShotManager();
  if (enemy == nullptr || shots == nullptr) return result;
  switch (I(argv[0])) {
    case kAll: shots->EnemyShotsToItems(); break;
    case kShot: shots->DamageEnemyShotsToItems(kShotKindDamage); break;
    case kChild: shots->EnemyShotsOfToItems(enemy->GetId()); break;
    default: break;
  }
  return result;
}

script_value* DeleteEnemyShotToItemInCircle(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyBase* enemy = EnemyOfMachine(machine);
  CSTGTaskShot* shots = GetShotManager();
  if (enemy == nullptr || shots == nullptr) return result;
  // The kind stays first, so the circle starts at argument 1. Centre and radius are kept as
  // doubles, not narrowed by F like the numbers of the firing functions.
  const double x = argv[1].as_real(), y = argv[2].as_real(), r = argv[3].as_real();
  switch (I(argv[0])) {
    case kAll: shots->EnemyShotsToItemsInCircle(x, y, r); break;
    case kShot: shots->DamageEnemyShotsToItemsInCircle(x, y, r, kShotKindDamage); break;
    case kChild: shots->EnemyShotsOfToItemsInCircle(x, y, r, enemy->GetId()); break;
    default: break;
  }
  return result;
}

}  // namespace

// These rows suit all three kinds of shooter, since their functions take what they need from
// ShooterOf. The number is the argument count and must exceed the highest index a function reads:
// CreateShot12 reads argv[9] and has 10.
const std::vector<script::builtin_row>& ShotProgramRows() {
  static const std::vector<script::builtin_row> rows = {
      {"CreateShot01", CreateShot01, 6},
      {"CreateShot02", CreateShot02, 8},
      {"CreateShot11", CreateShot11, 6},
      {"CreateShot12", CreateShot12, 10},
      {"CreateLaser01", CreateLaser01, 8},
      {"CreateShotA", CreateShotA, 4},
      {"CreateLaserA", CreateLaserA, 7},
      {"CreateLaserC", CreateLaserC, 7},
      {"SetShotDataA", SetShotDataA, 8},
      {"SetShotDataA_XY", SetShotDataA_XY, 9},
      {"SetLaserDataA", SetLaserDataA, 7},
      {"SetLaserDataC", SetLaserDataC, 7},
      {"SetShotKillTime", SetShotKillTime, 2},
      {"AddShot", AddShot, 4},
      {"FireShot", FireShot, 1},
  };
  return rows;
}

// These rows belong with an enemy's machine: CreateLaserB uses the enemy's position and reference,
// and the deleters refuse to work without one. SetLaserDataB is listed here beside the laser it
// fills in.
const std::vector<script::builtin_row>& EnemyShotRows() {
  static const std::vector<script::builtin_row> rows = {
      {"CreateLaserB", CreateLaserB, 5},
      {"SetLaserDataB", SetLaserDataB, 9},
      {"DeleteEnemyShot", DeleteEnemyShot, 1},
      {"DeleteEnemyShotToItem", DeleteEnemyShotToItem, 1},
      {"DeleteEnemyShotToItemInCircle", DeleteEnemyShotToItemInCircle, 4},
  };
  return rows;
}

}  // namespace stg
