#pragma once
// The effect manager (task 1011, work layer 3, render layer 3): owns every effect of a stage (see
// effect_base.h) and works and draws them layer by layer. Its own Work and Render do nothing: the
// game task manager calls WorkLayer after the tasks of each work layer 0-7 and RenderLayer after
// the tasks of each render layer 0-8, while the task's work (render) counter is above 0, so
// disabling task 1011 freezes (hides) every effect at once. One exists at a time (GetSTGTaskEffect).
//
// Ids. AddEffect with id 0 gives a running id, 0xA0001 to 0x13FFFF in turn (after 0x13FFFF back to
// 0xA0001), skipping ids a live effect still holds; scripts address effect and spell objects by
// these, and GetById finds them in constant time. Any other id is a fixed id marking a singular
// effect (the constants below); several effects may share one, and FindById and DeleteById act on
// the earliest registered. Fixed ids are indexed too (by registration order), so neither walks the
// list: a script may hold hundreds of thousands of effects while the game asks for a fixed one each
// frame.
//
// Limit. At most kMaxEffects effects live at once, as many as there are running ids: past it (or
// with every running id held) a registration makes nothing and answers kNoId. Each registration
// costs the running script one object, a refused one too, and so does each lookup by id, so a script
// that loops on them still ends.
//
// The list. Effects are kept in registration order. Deleting one empties its place at once and
// destroys it; emptied places are swept at the end of work layer 7. So effects may delete
// themselves or each other from inside Work, and an effect added during a walk is reached by that
// same walk (one added in work layer 2 with work layer 5 works in the same frame).
//
// Walks stop early, without touching anything more, when the manager is destroyed during a call
// into an effect, and the work and render walks also stop once a return to a menu is pending (the
// scene is about to be cleared): see stg/walk_guard.h.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "stg/effect/effect_base.h"
#include "stg/object_count.h"
#include "stg/stage/scene_managers.h"
#include "stg/walk_guard.h"

class CSTGTaskEffect : public stg::EffectManagerTask {
 public:
  static constexpr int32_t kTaskId = kEffectManagerTaskId;
  static constexpr int32_t kFirstRunningId = 0xA0001;
  static constexpr int32_t kLastRunningId = 0x13FFFF;
  static constexpr size_t kMaxEffects = kLastRunningId - kFirstRunningId + 1;
  // Fixed ids.
  static constexpr int32_t kPlayerCutInId = 0x10000;  // CSTGPlayerCutIn01
  static constexpr int32_t kBombId = 65538;           // the running bomb or spell-card object
  static constexpr int32_t kBorderId = 65539;         // CSTGAurelith
  static constexpr int32_t kEnemyCutInId = 65540;
  static constexpr int32_t kEnemyCaptionId = 65541;
  static constexpr int32_t kTimeStopId = 65542;
  // The sprite sheet most effects draw from, loaded for the manager's lifetime.
  // A render layer at which an effect draws over the whole screen; while one lives, the frame
  // around the play field is repainted (the border repaint counter kept at 60).
  static constexpr int32_t kFullScreenLayer = 8;
  static constexpr int32_t kLastWorkLayer = 7;

  // Becomes the effect manager (unless one exists), loads "img\Effect.png" and lets script objects
  // delete the effects they made through script::delete_script_effect.
  CSTGTaskEffect();
  // Deletes "img\Effect.png" if its own load made it, then every effect; then it is no longer the
  // manager.
  ~CSTGTaskEffect() override;

  void Work() override {}
  void Render() override {}

  // Takes the effect, gives it its id (id 0: the next running id; else `id` as a fixed id) and
  // appends it to the list. Returns the id; kNoId (and nothing kept) for a null effect and for one
  // past the limit, which is destroyed at once.
  int32_t AddEffect(std::unique_ptr<CSTGEffectBase> effect, int32_t id);
  // Whether AddEffect would keep an effect of the id now: creators whose effect costs more to make
  // than to refuse ask first and hand AddEffect null instead.
  bool HasRoom(int32_t id) const { return live_ < kMaxEffects && (id != 0 || heldRunningIds_ < kMaxEffects); }
  // The earliest registered effect with the id is removed and destroyed: 1, or 0 when none has it. A
  // running id is held by one effect only, which the table finds (unless a fixed id shares it).
  int32_t DeleteById(int32_t id);
  // This very effect (a live one), when the manager holds it: 1, else 0.
  int32_t DeleteEffect(const CSTGEffectBase* effect);
  // Every effect, also those made while this runs (a destructor may add effects).
  void DeleteAll() override;
  // Every effect whose finish flag is 1. 1.
  int32_t DeleteFinished();
  // The earliest registered effect with the id, or null.
  CSTGEffectBase* FindById(int32_t id) const;
  // The effect holding a running id, or null (-1, an id outside the running range, a freed id).
  CSTGEffectBase* GetById(int32_t id) const;

  // Works every effect of the work layer; at layer 7, then sweeps the emptied places.
  void WorkLayer(int32_t layer) override;
  // Draws every effect of the render layer.
  void RenderLayer(int32_t layer) override;

  // The render layer new concentration effects get (3 unless a script set it).
  int32_t GetEffectLayer() const { return effectLayer_; }
  void SetEffectLayer(int32_t layer) { effectLayer_ = layer; }

  // Read-only visit of the live effects in list order (the per-frame state hash, tests): f(const
  // CSTGEffectBase&). f must not add or delete effects.
  template <class F>
  void ForEachEffect(F&& f) const {
    for (const CSTGEffectBase* effect : effects_)
      if (effect != nullptr) f(*effect);
  }
  size_t GetEffectCount() const { return live_; }
  // Places in the list, emptied ones included (they go at the end of work layer 7).
  size_t GetListLength() const { return effects_.size(); }

  // "img\Effect.png", or null when it is not loaded; valid for the current call. During a render walk
  // it is looked up once per walk (and kept alive for it).
  CTexture* GetEffectTexture();

 private:
  friend class CSTGEffectBase;
  struct FreeTable {
    void operator()(CSTGEffectBase** table) const { std::free(table); }
  };
  // Counts the walks running, so only the outermost one compacts the list.
  class WalkScope;

  static int32_t NextRunningId(int32_t id) { return id >= kLastRunningId ? kFirstRunningId : id + 1; }
  CSTGEffectBase** Slot(int32_t id) const;
  // Clears the entry of a running id while it names this effect.
  void ReleaseId(int32_t id, const CSTGEffectBase* effect);
  // Empties place i and destroys its effect.
  void DestroyAt(size_t i);
  // The earliest registered effect holding the id, fixed or running, or null; charges nothing.
  CSTGEffectBase* Earliest(int32_t id) const;
  void Sweep();
  std::shared_ptr<CTexture> LockEffectTexture();

  stg::ObjectCount count_;
  // Running ids, entry id - kFirstRunningId; zero-filled lazily by the allocator.
  std::unique_ptr<CSTGEffectBase*[], FreeTable> table_;
  std::vector<CSTGEffectBase*> effects_;  // owning; null = deleted, swept at work layer 7
  int32_t nextId_ = kFirstRunningId;
  size_t live_ = 0;            // effects in the list not yet destroyed
  size_t heldRunningIds_ = 0;  // table entries set
  size_t fixedInRunningRange_ = 0;  // live effects of a fixed id that lies in the running range
  // Live effects given a fixed id, by id, then by registration.
  std::unordered_map<int32_t, std::map<uint64_t, CSTGEffectBase*>> fixed_;
  uint64_t registrations_ = 0;
  int32_t effectLayer_ = 3;
  int32_t walkDepth_ = 0;
  bool claimed_ = false;       // the manager of the program (not a refused duplicate)
  bool loadedTexture_ = false;  // "img\Effect.png" came from this manager's load
  CTextureHandle texture_;
  std::shared_ptr<CTexture> renderTexture_;  // held while a render walk runs
  bool rendering_ = false;
  stg::LivenessToken token_;
};

// The effect manager while one exists, else null.
CSTGTaskEffect* GetSTGTaskEffect();
