#pragma once
// The title menu (task 4): seven items over the title picture. Six open the script list in one of its
// modes, the seventh ends the program. The cursor is where the last title left it.
#include <cstdint>

#include "stg/menu/menu_base.h"

class CTitle : public CMenuBase {
 public:
  CTitle();
  // Deletes the title picture when its own load made it, and remembers the cursor.
  ~CTitle() override;
  void Work() override;
  void Render() override;

  int32_t leaveCounter = 0;
  int32_t chosen = 0;

 private:
  bool ownPicture_ = false;
};
