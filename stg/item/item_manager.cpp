/*
 * Owns the items in two parallel arrays, one of pointers and one of ids, and runs their frame.
 * Work moves them, packs the arrays and then lets the player take those within reach; Render has
 * them fill two batches and draws both. DeleteById leaves a null slot that keeps its id, so a walk
 * by index stays valid while items delete themselves. Slots emptied after the packing wait for the
 * next Work, so walks must test for null.
 */
#include "stg/item/item_manager.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture_manager.h"
#include "platform/work_watchdog.h"
#include "script/run_budget.h"
#include "stg/builtin_images.h"
#include "stg/item/item_kinds.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"

namespace {

constexpr uint32_t kImageColourKey = 0xFF000000;
constexpr double kTouchDistance = 24.0;

CSTGItemManager* g_manager = nullptr;

}  // namespace

CSTGItemManager* GetItemManager() { return g_manager; }

CSTGItemManager::CSTGItemManager() {
  // The first manager alive is the one GetItemManager returns; a second does not replace it.
  if (g_manager == nullptr) g_manager = this;
  CDirectGraphics* graphics = GetDirectGraphics();
  // The destructor deletes the texture only if this load answered 1.
  if (CTextureManager* textures = GetTextureManager())
    ownsItemImage_ = textures->LoadTexture(stg::kItemImage, kImageColourKey, kFormatA8R8G8B8) == 1;
  itemBatch_ = std::make_unique<CSpriteList>(graphics);
  itemBatch_->SetTexture(stg::kItemImage);
  fontBatch_ = std::make_unique<CSpriteList>(graphics);
  fontBatch_->SetTexture(stg::kFontImage);
}

CSTGItemManager::~CSTGItemManager() {
  DeleteAllItems();
  if (ownsItemImage_) {
    if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(stg::kItemImage);
  }
  if (g_manager == this) g_manager = nullptr;
}

void CSTGItemManager::Work() {
  const CSTGPlayerBase* player = stg::FindPlayer();
  workPlayer_ = player;
  inWork_ = true;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] != nullptr) items_[i]->Work();
  Compact();
  inWork_ = false;
  workPlayer_ = nullptr;
  if (player == nullptr) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    CSTGItemBase* item = items_[i];
    if (item == nullptr || item->collected != 0) continue;
    const double dx = static_cast<double>(item->x) - player->x, dy = static_cast<double>(item->y) - player->y;
    // Squares are compared, so no root is needed: offsets 14 and 19 give 557, below 576, and the
    // item is taken; 15 and 19 give 586 and it is not.
    if (dx * dx + dy * dy < kTouchDistance * kTouchDistance) item->Collect(player->itemCollectLine);
  }
}

void CSTGItemManager::Render() {
  for (size_t i = 0; i < items_.size(); ++i) {
    // Past a line of time or memory the walk stops short (looked at once every 256 items), and the
    // batches draw what was filled.
    if ((i & 255) == 0 && platform::WorkOverdue()) break;
    if (items_[i] != nullptr) items_[i]->Render();
  }
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    graphics->SetBlendMode(kBlendAlpha);
    graphics->SetTextureFilter(kFilterLinear);
  }
  itemBatch_->Draw();
  fontBatch_->Draw();
}

int32_t CSTGItemManager::AddItem(CSTGItemBase* item) {
  script::run_budget::charge_objects(1);
  if (item == nullptr) return -1;
  // The manager owns the item from the call on: a refused one is deleted here, so callers must not
  // use the pointer after -1.
  if (live_ >= kMaxItems || !count_.Take(kItemBytes)) {
    delete item;
    return -1;
  }
  ++live_;
  item->id = nextId_++;
  items_.push_back(item);
  ids_.push_back(item->id);
  return item->id;
}

void CSTGItemManager::AddBonusItem(int32_t x, int32_t y, int32_t value) { AddItem(new CSTGItem_Bonus(x, y, value)); }

int32_t CSTGItemManager::DeleteById(int32_t id) {
  // Ids are handed out rising and Compact keeps their order, which this binary search relies on.
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at == ids_.end() || *at != id) return 0;
  CSTGItemBase*& entry = items_[static_cast<size_t>(at - ids_.begin())];
  if (entry == nullptr) return 0;
  Destroy(entry);
  return 1;
}

void CSTGItemManager::Destroy(CSTGItemBase*& entry) {
  CSTGItemBase* item = entry;
  // The slot is emptied before the delete, so no lookup made during destruction finds the item.
  entry = nullptr;
  --live_;
  count_.GiveBack(kItemBytes);
  delete item;
}

void CSTGItemManager::CollectAllItems(int32_t) {
  script::run_budget::charge_objects(items_.size());
  for (CSTGItemBase* item : items_)
    if (item != nullptr) item->collecting = 1;
}

void CSTGItemManager::DeleteAllItems() {
  for (CSTGItemBase*& entry : items_)
    if (entry != nullptr) Destroy(entry);
  items_.clear();
  ids_.clear();
  live_ = 0;
}

const CSTGPlayerBase* CSTGItemManager::GetPlayer() const { return inWork_ ? workPlayer_ : stg::FindPlayer(); }

// Both arrays must shrink in step, since DeleteById takes an index found in ids_ and uses it on
// items_.
void CSTGItemManager::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == nullptr) continue;
    items_[kept] = items_[i];
    ids_[kept] = ids_[i];
    ++kept;
  }
  items_.resize(kept);
  ids_.resize(kept);
}
