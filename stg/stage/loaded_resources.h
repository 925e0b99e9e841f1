#pragma once
// Every texture, sound and script file a stage's scripts loaded, in load order, so that a retry and
// the end of the play release them. Only what the stage's own loads created is ever released: callers
// record a texture or sound only when their load made it, and the texture names so made are kept in a
// set that the builtin DeleteGraphic and the release consult, so a texture that another owner loaded
// again after the stage deleted it survives.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class LoadedResourceList {
 public:
  enum Kind : int32_t { kTexture = 0, kSound = 1, kScript = 2 };
  struct Entry {
    int32_t kind;
    std::string path;
  };

  // Appends the entry; a texture's name also enters the set of names the stage created.
  void Add(int32_t kind, const std::string& path);
  bool OwnsTexture(const std::string& name) const { return ownedTextures_.count(name) != 0; }
  // Deletes the texture only when the stage created it, and takes the name out of the set. 1 when a
  // texture was deleted.
  int32_t DeleteOwnedTexture(const std::string& name);
  // In list order: textures still in the set are deleted, sounds deleted, scripts passed over; then
  // the list and the set are emptied.
  void Release();

  const std::vector<Entry>& GetEntries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::set<std::string> ownedTextures_;
};
