#pragma once
// The item manager, task 1013 (work layer 4, render layer 3): it owns the items of a stage in creation
// order with running ids, moves them, hands them to the player it touches, and draws them in two
// batches, "img\Item.png" (loaded here and deleted here when this load made it) and "img\Font.png"
// (the value digits). One exists while a stage runs (GetItemManager).
//
// Deleted items leave an empty entry that the next Work removes, so an item may delete itself
// during its own Work or Collect.
//
// At most kMaxItems items live at once; past that an added item is destroyed and answers -1. Adding
// costs the running script one object (a refused item too) and CollectAllItems one for each entry.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/item/item_base.h"
#include "stg/object_count.h"
#include "stg/item/item_manager_task.h"

class CSpriteList;
class CSTGPlayerBase;

class CSTGItemManager : public stg::ItemManagerTask {
 public:
  static constexpr int32_t kTaskId = kItemManagerTaskId;
  // As many as there can be bullets, so that every bullet turned into an item at once fits.
  static constexpr int32_t kMaxItems = 0xA0000;
  // What one item is counted as in the play's ledger: every kind is an item of this size.
  static constexpr uint64_t kItemBytes = sizeof(CSTGItemBase);

  CSTGItemManager();
  ~CSTGItemManager() override;

  // Every item's Work, the empty entries removed, then with a player each uncollected item closer
  // than 24 pixels to it collected.
  void Work() override;
  // Every item's quads, then the item batch and the digit batch under blend 1, linear filtering.
  void Render() override;

  // Takes the item; answers its id, or -1 (the item destroyed) for null and past kMaxItems.
  int32_t AddItem(CSTGItemBase* item);
  void AddBonusItem(int32_t x, int32_t y, int32_t value) override;
  // 1 when the item of that id was deleted, else 0.
  int32_t DeleteById(int32_t id);
  // Every item flies to the player. The argument is not read.
  void CollectAllItems(int32_t unused);
  void DeleteAllItems();

  CSpriteList* GetItemBatch() const { return itemBatch_.get(); }
  CSpriteList* GetFontBatch() const { return fontBatch_.get(); }

  // Every listed item in list order, read only (the state hash).
  template <typename Visit>
  void ForEachItem(Visit&& visit) const {
    for (const CSTGItemBase* item : items_)
      if (item != nullptr) visit(*item);
  }
  int32_t GetItemCount() const { return live_; }
  // The player (task 1006) or null: looked up once per Work, as the items cannot remove it; outside
  // a Work it is looked up on every call.
  const CSTGPlayerBase* GetPlayer() const;

 private:
  void Compact();
  // Empties an entry and destroys its item.
  void Destroy(CSTGItemBase*& entry);

  stg::ObjectCount count_;
  // Ids rise along the list, so ids_ (kept beside items_, entries emptied or not) is sorted.
  std::vector<CSTGItemBase*> items_;
  std::vector<int32_t> ids_;
  int32_t nextId_ = 0;
  int32_t live_ = 0;  // items listed and not deleted
  std::unique_ptr<CSpriteList> itemBatch_;
  std::unique_ptr<CSpriteList> fontBatch_;
  bool ownsItemImage_ = false;  // the constructor's load made "img\Item.png"
  bool inWork_ = false;
  const CSTGPlayerBase* workPlayer_ = nullptr;
};

// The item manager while one exists, else null.
CSTGItemManager* GetItemManager();

