/*
 * Registers textures for effects and hands back a name together with a weak handle, the pair that
 * later decides whether the texture may be deleted. Rendered text passes through AdoptTexture,
 * which looks for a free name, while an image is registered under its own path. A failure at any
 * step gives an empty record, which ReleaseOwnedTexture ignores.
 */
#include "stg/effect/owned_texture.h"

#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"

namespace stg {

namespace {
constexpr uint32_t kColourKey = 0xFF000000;
constexpr int32_t kFace = 1;
}  // namespace

OwnedTexture AdoptTexture(const std::string& name, std::unique_ptr<CTexture> entry) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr || !entry) return {};
  std::string chosen = name;
  // With "a" and "a#2" loaded, the loop moves on to "a#3" and stops there.
  for (int32_t n = 2; textures->IsTextureLoaded(chosen) == 1; ++n) chosen = name + "#" + std::to_string(n);
  if (textures->AddTexture(chosen, entry) != 1) return {};
  return {chosen, textures->GetTextureHandle(chosen)};
}

OwnedTexture AdoptRenderedText(const std::string& name, const std::string& text, int32_t size, int32_t bold,
                               const std::shared_ptr<MemoryLedger>& ledger) {
  CTextRenderer* renderer = GetTextRenderer();
  if (renderer == nullptr) return {};
  return AdoptTexture(name, renderer->RenderToTexture(text, size, kFace, bold, 0, 0, ledger));
}

OwnedTexture LoadOwnedTexture(const std::string& path, const std::shared_ptr<MemoryLedger>& ledger) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr || textures->LoadTexture(path, kColourKey, kFormatA8R8G8B8, ledger) != 1) return {};
  return {path, textures->GetTextureHandle(path)};
}

void ReleaseOwnedTexture(const OwnedTexture& texture) {
  // An expired handle means this texture is gone; deleting by name would then hit whatever has
  // taken the name since.
  if (texture.name.empty() || texture.handle.expired()) return;
  if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(texture.name);
}

}  // namespace stg
