#pragma once
// Sounds found by a key of their name (the name itself, the name without its extension, the bare file
// name), each key's sounds in the order they were added: a sound's key is made once, when it is added,
// and a lookup is one hash lookup however many sounds are held.
#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

template <class Item>
class SoundNameIndex {
 public:
  void Add(const std::string& key, const Item& item) { entries_[key].push_back(item); }
  void Remove(const std::string& key, const Item& item) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    std::vector<Item>& items = found->second;
    const auto at = std::find(items.begin(), items.end(), item);
    if (at != items.end()) items.erase(at);
    if (items.empty()) entries_.erase(found);
  }
  // The key's items, the first added first; empty when there are none.
  std::span<const Item> Find(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? std::span<const Item>() : std::span<const Item>(found->second);
  }
  void Clear() { entries_.clear(); }

 private:
  std::unordered_map<std::string, std::vector<Item>> entries_;
};
