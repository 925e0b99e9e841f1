#pragma once
// The compiled-script cache of a play: per script file (by its cache key) and block name (empty for
// the main block), the block's text, line offset and compiled engine, so every object made from one
// block runs its own machine over one shared compilation. Records are shared: dropping the cache's
// reference never frees what a live object still runs on.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "script/script_value.h"

// PlayerMain: a player file's main block (no loader of another kind takes it).
enum class ScriptBlockKind : int32_t { Shot = 0, Enemy = 1, Event = 2, SpellCard = 3, PlayerMain = 4 };

struct CSTGScriptBlockRecord {
  ScriptBlockKind kind = ScriptBlockKind::Enemy;
  std::shared_ptr<const std::string> fileText;    // the whole file as its loader read it
  std::shared_ptr<const std::string> sourceText;  // the block as it was compiled
  int32_t lineOffset = 0;
  // Null for a block stored as text only (event blocks, compiled when used).
  std::shared_ptr<script::script_engine> engine;
  // The registry the engine was compiled against, kept alive with it.
  std::shared_ptr<script::type_registry> registry;
};

// The key of a script file read from inside a pack archive. No path contains '|', so such a key never
// meets a disk path, and two files of one archive get two entries.
std::string ScriptCacheKey(const std::string& archivePath, const std::string& entryName);

class CompiledScriptCache {
 public:
  using Record = std::shared_ptr<const CSTGScriptBlockRecord>;
  using Blocks = std::map<std::string, Record>;

  // The record of a (file, block), or null.
  Record Find(const std::string& path, const std::string& block) const;
  bool Contains(const std::string& path) const { return entries_.count(path) != 0; }
  // One entry per file with a record per block that compiled; replaces an earlier entry of the path.
  void Store(const std::string& path, Blocks blocks);
  // Drops every entry but the one of `keep`; returns the dropped paths in key order.
  std::vector<std::string> ClearExcept(const std::optional<std::string>& keep);
  void ClearAll() { entries_.clear(); }
  // Drops the entry of one file (live users keep their records).
  void Erase(const std::string& path) { entries_.erase(path); }

  size_t GetEntryCount() const { return entries_.size(); }
  const std::map<std::string, Blocks>& GetEntries() const { return entries_; }

 private:
  std::map<std::string, Blocks> entries_;  // byte-wise order
};
