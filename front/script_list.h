#pragma once
// The script lists (task 6): the list over the whole catalogue in the modes All, Single, Plural,
// Stage or one Random pick, and the directory list (front/script_directory_list.h).
#include <cstdint>

#include "front/script_directory_list.h"
#include "front/script_list_base.h"

class CSelectScriptA_All : public CSelectScriptA_Base {
 public:
  // Loads the catalogue cache, scans script\ and writes the cache, then lists the records of the mode.
  explicit CSelectScriptA_All(int32_t listMode);
  // Remembers row and page of the modes All, Single, Plural and Stage.
  ~CSelectScriptA_All() override;
  void Render() override;
};
