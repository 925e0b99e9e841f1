/*
 * Ties a texture manager entry to one owner through a name and a flag. Both makers release the
 * earlier texture first and keep the new name even when they fail, so Get can still find a texture
 * made elsewhere.
 */
#include "framework/graphics/owned_texture.h"

#include "framework/graphics/texture_manager.h"

bool OwnedTexture::Load(const std::string& name, uint32_t colourKey, int32_t format) {
  Release();
  name_ = name;
  CTextureManager* textures = GetTextureManager();
  owned_ = textures != nullptr && textures->LoadTexture(name, colourKey, format) == 1;
  return owned_;
}

bool OwnedTexture::CreateRenderTarget(const std::string& name, int32_t width, int32_t height) {
  Release();
  name_ = name;
  CTextureManager* textures = GetTextureManager();
  // CreateRenderTarget answers 1 for an existing target of the same size too: ask first.
  owned_ = textures != nullptr && textures->IsTextureLoaded(name) == 0 &&
           textures->CreateRenderTarget(name, width, height) == 1;
  return owned_;
}

// The flag is cleared before deleting, so a repeated call, or the destructor after it, deletes
// nothing.
void OwnedTexture::Release() {
  if (!owned_) return;
  owned_ = false;
  if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(name_);
}

CTexture* OwnedTexture::Get() const {
  CTextureManager* textures = GetTextureManager();
  return textures != nullptr && !name_.empty() ? textures->FindTexture(name_) : nullptr;
}
