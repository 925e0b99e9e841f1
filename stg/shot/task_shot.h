#pragma once
// The shot manager, task 1008 (work layer 3, render layer 4): it owns every shot and laser of a stage,
// gives them their object ids (257 ... 0x9FFFF), keeps them in creation order, works and draws them
// once per frame into six sprite batches, and offers the bulk operations of the scripts, the player,
// the bombs and the collision pass. One exists while a stage runs (GetShotManager).
//
// Shots are removed by emptying their list entry first and destroying them second; emptied entries
// are unlinked after a work pass (once they are an eighth of the list), so a shot may remove itself
// or others, or add shots (reached in the same pass), during it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "script/script_engine.h"
#include "stg/object_count.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/shot_data_reader.h"
#include "stg/shot/shot_data_record.h"
#include "stg/stage/scene_managers.h"
#include "stg/walk_guard.h"

class CSpriteList;

class CSTGTaskShot : public stg::ShotManagerTask {
 public:
  static constexpr int32_t kTaskId = kShotManagerTaskId;
  static constexpr int32_t kFirstId = 257;
  static constexpr int32_t kLastId = 0x9FFFF;
  // The most shots that live at once: one for each id.
  static constexpr int32_t kIdCount = kLastId - kFirstId + 1;
  // Bullet angles relative to the direction towards the player, absolute, or a timed program's
  // sequence.
  static constexpr int32_t kDirectionPlayer = 0;
  static constexpr int32_t kDirectionAbsolute = 1;
  static constexpr int32_t kDirectionSequence = 2;

  // The six batches, in their drawing order within each blend mode: player, built-in, user.
  enum Batch : int32_t {
    kPlayerAlpha,
    kPlayerAdditive,
    kBuiltinAlpha,
    kBuiltinAdditive,
    kUserAlpha,
    kUserAdditive,
    kBatchCount
  };

  CSTGTaskShot();
  ~CSTGTaskShot() override;

  // Every listed shot's Work in order, then the emptied entries unlinked. The walk stops once a
  // return to a menu is pending, and returns at once if a shot's call destroyed the manager.
  void Work() override;
  // Every shot's quads, then the additive batches and the alpha batches, each player, built-in, user.
  void Render() override;

  // Takes the shot: its id (the next free one), side and owner; -1 for no shot. With every id held
  // (as many shots as ids), or once the destructor has begun, the shot is destroyed at once and -1
  // returned, so live shots never outnumber the ids. Each call costs the running script one object,
  // a refused one too, so a loop that keeps creating past the limit still ends.
  int32_t AddShot(CSTGShotBase* shot, int32_t side, int32_t owner);
  // Whether AddShot would take a shot now: creators whose shot runs a script, or costs more to make
  // than to refuse, ask first and hand AddShot null instead.
  bool HasRoom() const { return heldIds_ < kIdCount && !destroying_; }
  // Null for -1, ids outside 257 ... 0x9FFFF and ids no living shot holds.
  CSTGShotBase* GetById(int32_t id) const;
  // 1 when the shot of that id was removed, else 0.
  int32_t DeleteShotById(int32_t id);
  int32_t DeleteAllShots() override;
  // True while DeleteAllShots or the destructor runs: script shots are not made then, so a clear
  // whose destroyed scripts fire more script shots still ends.
  bool IsClearing() const { return clearing_ > 0 || destroying_; }
  // Removes a listed shot through its own entry; false when it is not listed here.
  bool RemoveShot(CSTGShotBase* shot);
  // A destroyed shot gives its id back, only while the id table still names it.
  void ReleaseId(int32_t id, const CSTGShotBase* shot);
  int32_t GetShotCount() const override { return listed_; }

  // Compiles an include-expanded `script_shot` block against the play's type registry with the shot
  // table. The engine carries its compile error, if any; it does not own the registry, which must
  // outlive it. Needs no manager: a stage file registers its blocks before the stage makes one.
  static std::shared_ptr<script::script_engine> CompileShotScript(
      const std::string& blockText, const std::shared_ptr<script::type_registry>& registry);
  // For tests: the table shot blocks compile with (null: the shot table).
  static void SetShotScriptTableForTesting(const std::vector<script::builtin_row>* rows);

  // The margins of the automatic-deletion rectangle around the play field.
  void SetAutoDeleteClip(float left, float top, float right, float bottom);
  // Colour factors (0-1) copied into every graphic-carrying shot made from now on.
  void SetShotColour(float red, float green, float blue);

  // Loads a #UserShotData or #PlayerShotData file into the user or player table and its image into
  // that table's batches; a texture this load created is recorded as a stage resource.
  bool LoadUserShotData(const std::string& path);
  bool LoadPlayerShotData(const std::string& path);
  const ShotDataTable& GetUserShotData() const { return *userShotData_; }
  const ShotDataTable& GetPlayerShotData() const { return *playerShotData_; }

  CSpriteList* GetBatch(Batch batch) const { return batches_[static_cast<size_t>(batch)].get(); }

  // Bulk operations on the enemy-side shots (side 1). "In the circle": the squared distance to the
  // shot's position is at most r squared. These walks, and DeleteAllShots, cost the running script
  // one object for each entry of the list.
  int32_t FadeEnemyShots();
  int32_t FadeEnemyShotsOf(int32_t owner);
  int32_t EnemyShotsToItems();
  int32_t EnemyShotsOfToItems(int32_t owner);
  int32_t DeleteEnemyShotsInCircle(double cx, double cy, double r, int32_t immediate, int32_t force);
  int32_t EnemyShotsToItemsInCircle(double cx, double cy, double r);
  int32_t EnemyShotsOfToItemsInCircle(double cx, double cy, double r, int32_t owner);
  void DamageEnemyShots(int32_t n);
  void DamageEnemyShotsToItems(int32_t n);
  void DamageEnemyShotsInCircle(double cx, double cy, double r, int32_t n);
  void DamageEnemyShotsToItemsInCircle(double cx, double cy, double r, int32_t n);
  // Dying shots are counted too.
  int32_t GetEnemyShotCount() const;
  // Any graphic for -65536.
  int32_t GetEnemyShotCountInCircle(int32_t cx, int32_t cy, int32_t r, int32_t graphic) const;
  // The intersected flag of every shot, any side.
  void ClearIntersected();

  // Every listed shot in list order, read only (the state hash, the collision pass).
  template <typename Visit>
  void ForEachShot(Visit&& visit) const {
    for (const CSTGShotBase* shot : shots_)
      if (shot != nullptr) visit(*shot);
  }
  // The same for a visitor that changes the shots (the collision pass's damage); shots it adds are
  // visited too.
  template <typename Visit>
  void ForEachShot(Visit&& visit) {
    for (size_t i = 0; i < shots_.size(); ++i)
      if (shots_[i] != nullptr) visit(*shots_[i]);
  }

  int32_t directionType = kDirectionAbsolute;
  float shotColourRed = 1.0f;
  float shotColourGreen = 1.0f;
  float shotColourBlue = 1.0f;
  float clipLeft = 0.0f;
  float clipTop = 0.0f;
  float clipRight = 0.0f;
  float clipBottom = 0.0f;

 private:
  // The next id whose entry is free, searching forward from the next id and wrapping; some id is free.
  int32_t AllocateId();
  // What a walk over the list costs the running script: each entry an object.
  void ChargeWalk() const;
  // Calls `change` on every listed enemy-side shot that `select` accepts.
  template <typename Select, typename Change>
  void ForEnemyShots(Select&& select, Change&& change);
  void Unlink();

  stg::ObjectCount count_;
  std::vector<CSTGShotBase*> idTable_;
  int32_t heldIds_ = 0;
  int32_t nextId_ = kFirstId;
  std::vector<CSTGShotBase*> shots_;
  int32_t listed_ = 0;
  std::unique_ptr<ShotDataTable> userShotData_;
  std::unique_ptr<ShotDataTable> playerShotData_;
  ShotDataFiles shotDataFiles_;  // every shot-data file loaded in the play, read once
  std::array<std::unique_ptr<CSpriteList>, kBatchCount> batches_;
  bool ownsShotImage_ = false;  // the constructor's load made "img\Shot.png"
  stg::LivenessToken liveness_;
  int32_t clearing_ = 0;
  bool destroying_ = false;  // from the destructor's start on, AddShot refuses
};

// The shot manager while one exists, else null.
CSTGTaskShot* GetShotManager();
