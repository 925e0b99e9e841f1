/*
 * Guards the built-in bombs' requests to the item manager and system services, so a request is
 * dropped when the object it needs is absent.
 */
#include "stg/bomb/bomb_actions.h"

#include "stg/item/item_manager.h"
#include "stg/player/find_player.h"
#include "stg/stage/system_services.h"

namespace stg::bomb {

void CollectItemsToPlayer() {
  if (stg::FindPlayer() == nullptr) return;
  if (CSTGItemManager* items = GetItemManager()) items->CollectAllItems(0);
}

void PlaySound(int32_t id) {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(id);
}

}  // namespace stg::bomb
