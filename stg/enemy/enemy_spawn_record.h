#pragma once
// What every creator of a second-generation script enemy hands to its constructor: where the script
// comes from (its file's path, and for an enemy of a named block the file's text, the block's text,
// its compiled engine and line offset), where the enemy starts and the argument its script reads.
// Texts and engine are shared with the compiled-script cache, so the enemy keeps what it runs on
// however long it lives.
#include <cstdint>
#include <memory>
#include <string>

#include "script/script_engine.h"
#include "script/script_value.h"

struct CSTGEnemySpawnRecord {
  std::string scriptPath;
  std::shared_ptr<const std::string> fileText;   // null: the file is read when the enemy starts
  std::shared_ptr<const std::string> blockText;  // a named block's text (the enemy is made from a block)
  std::shared_ptr<script::script_engine> engine;  // the block's compiled script, or null
  int32_t lineOffset = 0;
  float x = 0.0f;
  float y = 0.0f;
  float speed = 0.0f;
  float angle = 0.0f;  // degrees
  script::script_value argument;  // may be empty
};
