#pragma once
// Textures an effect puts into the texture manager itself. An effect deletes only what it made: a
// rendered text or an adopted picture goes under its fixed name when that is free, otherwise under a
// unique name derived from it (a second cut-in or caption alive at once, a script's own texture of
// that name); an image loaded by its path is the effect's own only when no texture had that name.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/texture_manager.h"

namespace stg {

struct OwnedTexture {
  std::string name;  // empty when nothing was made
  CTextureHandle handle;
};

// Registers the entry under `name`, or "name#2", "name#3", ... when taken. Empty (the entry freed at
// once) without a texture manager or an entry.
OwnedTexture AdoptTexture(const std::string& name, std::unique_ptr<CTexture> entry);
// One line of text (system code-page bytes) rendered in the text renderer's current colours (face 1,
// not italic, not underlined) and adopted under `name`.
OwnedTexture AdoptRenderedText(const std::string& name, const std::string& text, int32_t size, int32_t bold);
// Loads the image at `path` (colour key 0xFF000000, A8R8G8B8) under the path itself. Answers it when
// this load made the entry; empty when a texture of that name existed already (it stays the owner's)
// or nothing could be loaded.
OwnedTexture LoadOwnedTexture(const std::string& path);
// What a line of `bytes` bytes rendered at `size` pixels is counted as: each byte about half a cell of
// size x size texels, 4 bytes each.
inline uint64_t RenderedTextBytes(size_t bytes, int32_t size) {
  return uint64_t{bytes} * static_cast<uint64_t>(size) * static_cast<uint64_t>(size) * 2;
}
// Deletes the texture while its name still holds it (a texture a script deleted and put back under
// the name is the script's).
void ReleaseOwnedTexture(const OwnedTexture& texture);

}  // namespace stg
