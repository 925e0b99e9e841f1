/*
 * Owns the stage's effects in one list and keeps two indexes beside it: a flat table for running
 * ids and a map ordered by registration for fixed ones. AddEffect fills list and index together;
 * each deletion ends in DestroyAt, which undoes both. Walks go by position and re-read the size,
 * because a call into an effect may add effects, delete them or destroy the manager. Deleted
 * places therefore stay null until an outermost walk drops them, and each walk asks its guard
 * after a call before touching members.
 */
#include "stg/effect/effect_manager.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "platform/work_watchdog.h"
#include "script/run_budget.h"
#include "script/script_services.h"
#include "stg/builtin_images.h"

namespace {

CSTGTaskEffect* g_effectManager = nullptr;

// 0x13FFFF - 0xA0001 + 1 is 655359 entries, about 5.2 MB with 8-byte pointers.
constexpr size_t kRunningIdCount = CSTGTaskEffect::kLastRunningId - CSTGTaskEffect::kFirstRunningId + 1;
constexpr int32_t kFullScreenRepaintFrames = 60;

}  // namespace

CSTGTaskEffect* GetSTGTaskEffect() { return g_effectManager; }

// Counts one walk for as long as it is in scope; copying is barred because a copy would lower the
// depth twice for one rise.
class CSTGTaskEffect::WalkScope {
 public:
  explicit WalkScope(CSTGTaskEffect& manager) : manager_(manager), guard(manager.token_) { ++manager_.walkDepth_; }
  ~WalkScope() {
    // The walk may have destroyed the manager, and manager_ would then refer to an object that is
    // gone.
    if (guard.ManagerAlive()) --manager_.walkDepth_;
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  CSTGTaskEffect& manager_;

 public:
  const stg::WalkGuard guard;
};

CSTGTaskEffect::CSTGTaskEffect()
    // calloc: the pages of a large zeroed block are mapped lazily, so a stage start does not pay for
    // clearing five megabytes.
    : table_(static_cast<CSTGEffectBase**>(std::calloc(kRunningIdCount, sizeof(CSTGEffectBase*)))) {
  if (!table_) throw std::bad_alloc();
  if (g_effectManager == nullptr) {
    g_effectManager = this;
    claimed_ = true;
  }
  if (CTextureManager* textures = GetTextureManager()) {
    loadedTexture_ = textures->LoadTexture(stg::kEffectImage, 0xFF000000, kFormatA8R8G8B8) == 1;
    texture_ = textures->GetTextureHandle(stg::kEffectImage);
  }
  if (claimed_) script::set_effect_deleter([](int32_t id) {
      if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(id);
    });
}

CSTGTaskEffect::~CSTGTaskEffect() {
  if (loadedTexture_) {
    // Only the texture of this manager's own load: a script may have loaded the same name first.
    if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(stg::kEffectImage);
  }
  // Must run while g_effectManager is still set: the effects' destructors reach their table
  // entries through GetSTGTaskEffect.
  DeleteAll();
  if (claimed_) {
    script::set_effect_deleter(nullptr);
    g_effectManager = nullptr;
  }
}

CSTGEffectBase** CSTGTaskEffect::Slot(int32_t id) const {
  if (id < kFirstRunningId || id > kLastRunningId) return nullptr;
  return &table_[static_cast<size_t>(id - kFirstRunningId)];
}

void CSTGTaskEffect::ReleaseId(int32_t id, const CSTGEffectBase* effect) {
  CSTGEffectBase** slot = Slot(id);
  // A fixed id inside the running range can equal the id of another effect's entry, which must
  // stay.
  if (slot == nullptr || *slot != effect) return;
  *slot = nullptr;
  --heldRunningIds_;
}

int32_t CSTGTaskEffect::AddEffect(std::unique_ptr<CSTGEffectBase> effect, int32_t id) {
  script::run_budget::charge_objects(1);
  if (!effect || !HasRoom(id) || !count_.Keep(*effect)) return CSTGEffectBase::kNoId;
  if (id == 0) {
    // An id still held is passed over, so a long-lived effect keeps its own; one is free (HasRoom).
    id = nextId_;
    while (*Slot(id) != nullptr) id = NextRunningId(id);
    *Slot(id) = effect.get();
    ++heldRunningIds_;
    nextId_ = NextRunningId(id);
  } else {
    if (Slot(id) != nullptr) ++fixedInRunningRange_;
    // Keyed by the number stored in registration_ below, so DestroyAt can erase exactly this entry
    // among effects sharing the id.
    fixed_[id].emplace(registrations_, effect.get());
  }
  effect->SetEffectId(id);
  effect->registration_ = registrations_++;
  effect->listIndex_ = effects_.size();
  effects_.push_back(effect.release());
  ++live_;
  return id;
}

void CSTGTaskEffect::DestroyAt(size_t i) {
  CSTGEffectBase* effect = effects_[i];
  // The place is emptied before the delete, so code run by the destructor already finds the effect
  // gone from the list.
  effects_[i] = nullptr;
  --live_;
  CSTGEffectBase** slot = Slot(effect->GetEffectId());
  // An entry naming this effect means a running id, which the destructor clears through ReleaseId;
  // otherwise the id was fixed and its map entry goes here.
  if (slot == nullptr || *slot != effect) {
    if (slot != nullptr) --fixedInRunningRange_;
    const auto sharing = fixed_.find(effect->GetEffectId());
    if (sharing != fixed_.end()) {
      sharing->second.erase(effect->registration_);
      if (sharing->second.empty()) fixed_.erase(sharing);
    }
  }
  delete effect;
}

CSTGEffectBase* CSTGTaskEffect::Earliest(int32_t id) const {
  CSTGEffectBase* running = GetById(id);
  const auto sharing = fixed_.find(id);
  // DestroyAt drops an inner map once it is empty, so begin() is valid and holds the lowest
  // registration.
  CSTGEffectBase* fixed = sharing != fixed_.end() ? sharing->second.begin()->second : nullptr;
  if (running == nullptr || fixed == nullptr) return running != nullptr ? running : fixed;
  return running->registration_ < fixed->registration_ ? running : fixed;
}

int32_t CSTGTaskEffect::DeleteById(int32_t id) {
  script::run_budget::charge_objects(1);
  return DeleteEffect(Earliest(id));
}

int32_t CSTGTaskEffect::DeleteEffect(const CSTGEffectBase* effect) {
  if (effect == nullptr) return 0;
  const size_t i = effect->listIndex_;
  // The index alone proves nothing: an effect not yet registered has listIndex_ 0, where another
  // may stand.
  if (i >= effects_.size() || effects_[i] != effect) return 0;
  DestroyAt(i);
  return 1;
}

void CSTGTaskEffect::DeleteAll() {
  WalkScope walk(*this);
  // By index with the size re-read: a destructor may add effects, which go too.
  for (size_t i = 0; i < effects_.size(); ++i) {
    if (effects_[i] == nullptr) continue;
    DestroyAt(i);
    if (!walk.guard.ManagerAlive()) return;
  }
  // Depth 1 is this walk alone. Clearing under an outer walk at place 5 would put the next added
  // effect at place 0, behind that walk.
  if (walkDepth_ == 1) effects_.clear();
}

int32_t CSTGTaskEffect::DeleteFinished() {
  script::run_budget::charge_objects(effects_.size());
  WalkScope walk(*this);
  for (size_t i = 0; i < effects_.size(); ++i) {
    if (effects_[i] == nullptr || effects_[i]->finishFlag != 1) continue;
    DestroyAt(i);
    if (!walk.guard.ManagerAlive()) return 1;
  }
  return 1;
}

CSTGEffectBase* CSTGTaskEffect::FindById(int32_t id) const {
  script::run_budget::charge_objects(1);
  return Earliest(id);
}

CSTGEffectBase* CSTGTaskEffect::GetById(int32_t id) const {
  CSTGEffectBase** slot = Slot(id);
  return slot != nullptr ? *slot : nullptr;
}

void CSTGTaskEffect::Sweep() {
  effects_.erase(std::remove(effects_.begin(), effects_.end(), nullptr), effects_.end());
  // DeleteEffect finds an effect by this index, so it must match the new place.
  for (size_t i = 0; i < effects_.size(); ++i) effects_[i]->listIndex_ = i;
}

void CSTGTaskEffect::WorkLayer(int32_t layer) {
  WalkScope walk(*this);
  bool fullScreen = false;
  for (size_t i = 0; i < effects_.size(); ++i) {
    CSTGEffectBase* effect = effects_[i];
    if (effect == nullptr) continue;
    // Checked before the layer filter, so an effect counts whatever its work layer, and before
    // Work, which may destroy it.
    if (effect->GetRenderLayer() == kFullScreenLayer) fullScreen = true;
    if (effect->GetWorkLayer() != layer) continue;
    effect->Work();
    if (!walk.guard.MayContinue()) return;
  }
  // Compacting moves places, so an outer walk (an effect's Work that led here) would skip some.
  if (layer == kLastWorkLayer && walkDepth_ == 1) Sweep();
  if (fullScreen) {
    if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBorderRepaintCounter(kFullScreenRepaintFrames);
  }
}

void CSTGTaskEffect::RenderLayer(int32_t layer) {
  WalkScope walk(*this);
  const bool outermost = !rendering_;
  if (outermost) {
    renderTexture_ = LockEffectTexture();
    rendering_ = true;
  }
  for (size_t i = 0; i < effects_.size(); ++i) {
    CSTGEffectBase* effect = effects_[i];
    if (effect == nullptr || effect->GetRenderLayer() != layer) continue;
    // Past a line of time or memory, drawing stops short: the frame shows what came before.
    if (platform::WorkOverdue()) break;
    effect->Render();
    if (!walk.guard.ManagerAlive()) return;
    // Unlike a destroyed manager, this leaves members to reset, so it breaks out instead of
    // returning.
    if (stg::IsReturnToMenuPending()) break;
  }
  if (outermost) {
    rendering_ = false;
    renderTexture_.reset();
  }
}

CTexture* CSTGTaskEffect::GetEffectTexture() {
  // Outside a render walk the texture manager's own reference keeps it for the call.
  return rendering_ ? renderTexture_.get() : LockEffectTexture().get();
}

std::shared_ptr<CTexture> CSTGTaskEffect::LockEffectTexture() {
  std::shared_ptr<CTexture> texture = texture_.lock();
  if (!texture) {
    // Deleted (by a script) and perhaps loaded again since: find it anew.
    if (CTextureManager* textures = GetTextureManager()) {
      texture_ = textures->GetTextureHandle(stg::kEffectImage);
      texture = texture_.lock();
    }
  }
  return texture;
}
