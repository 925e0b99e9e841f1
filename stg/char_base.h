#pragma once
// A play-field object with a name: the player and the enemies.
#include <string>

#include "stg/object_base.h"

class CSTGCharBase : public CSTGObjectBase {
 public:
  std::string name;  // system-code-page text
};
