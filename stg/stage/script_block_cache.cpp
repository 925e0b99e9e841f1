/*
 * Builds pack-entry keys and finds, replaces and drops compiled records held in two nested maps,
 * by file and then by block.
 */
#include "stg/stage/script_block_cache.h"

std::string ScriptCacheKey(const std::string& archivePath, const std::string& entryName) {
  return archivePath + "|" + entryName;
}

CompiledScriptCache::Record CompiledScriptCache::Find(const std::string& path, const std::string& block) const {
  auto file = entries_.find(path);
  if (file == entries_.end()) return nullptr;
  auto record = file->second.find(block);
  return record == file->second.end() ? nullptr : record->second;
}

// The file's whole block map is replaced, so an earlier block missing from the new one is no
// longer found.
void CompiledScriptCache::Store(const std::string& path, Blocks blocks) { entries_[path] = std::move(blocks); }

std::vector<std::string> CompiledScriptCache::ClearExcept(const std::optional<std::string>& keep) {
  std::vector<std::string> dropped;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (keep && it->first == *keep) {
      ++it;
      continue;
    }
    // The path is copied first because erase destroys the key.
    dropped.push_back(it->first);
    it = entries_.erase(it);
  }
  return dropped;
}
