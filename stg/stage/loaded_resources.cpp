/*
 * Keeps a load-order list beside a set of texture names; erasing a name from that set is what
 * entitles the caller to delete the texture.
 */
#include "stg/stage/loaded_resources.h"

#include "framework/audio/direct_sound.h"
#include "framework/graphics/texture_manager.h"

void LoadedResourceList::Add(int32_t kind, const std::string& path) {
  entries_.push_back({kind, path});
  if (kind == kTexture) ownedTextures_.insert(path);
}

int32_t LoadedResourceList::DeleteOwnedTexture(const std::string& name) {
  if (ownedTextures_.erase(name) == 0) return 0;
  CTextureManager* textures = GetTextureManager();
  return textures != nullptr ? textures->DeleteTexture(name) : 0;
}

void LoadedResourceList::Release() {
  CTextureManager* textures = GetTextureManager();
  CDirectSound* sounds = GetDirectSound();
  for (const Entry& e : entries_) {
    if (e.kind == kTexture) {
      // The erase answers 0 the second time, so a path listed twice, or one DeleteOwnedTexture has
      // already taken, is not deleted again.
      if (ownedTextures_.erase(e.path) != 0 && textures != nullptr) textures->DeleteTexture(e.path);
    } else if (e.kind == kSound) {
      if (sounds != nullptr) sounds->Delete(e.path);
    }
  }
  entries_.clear();
  ownedTextures_.clear();
}
