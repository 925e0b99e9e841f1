#pragma once
// Every texture by name, in load order: images by their path, render targets and rendered text by a
// chosen name. Names are compared exactly, but an image is decoded once per file it comes from (see
// file_key.h), colour key and format: a second name for the same file is an entry of its own that
// shares the first one's device texture, which goes with the last entry showing it. lookups take a view, so a literal name costs no copy, and
// go through an index by name, so a menu of thousands of rendered items costs no more per item than
// one of ten. Code that keeps a texture across frames keeps a handle, which reads as empty once the
// texture is deleted.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/graphics/texture.h"

class CDirectGraphics;

using CTextureHandle = std::weak_ptr<CTexture>;

class CTextureManager {
 public:
  // With makeBack2 1 the 1024 x 512 render target "BACK2" is made.
  CTextureManager(CDirectGraphics* graphics, int32_t makeBack2);
  ~CTextureManager();
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  int32_t LoadTexture(const std::string& name, uint32_t colorKey, int32_t format);
  // Null (after a log line) when there is none.
  CTexture* GetTexture(std::string_view name);
  // Null when there is none, without a log line: for callers to whom a missing texture is normal.
  CTexture* FindTexture(std::string_view name) const { return Find(name).get(); }
  CTextureHandle GetTextureHandle(std::string_view name);
  int32_t IsTextureLoaded(std::string_view name) const;
  int32_t DeleteTexture(const std::string& name);
  int32_t DeleteAllTextures();
  // Takes the entry under the name (1), or leaves it to the caller when the name is taken (0).
  int32_t AddTexture(const std::string& name, std::unique_ptr<CTexture>& entry);
  // 1 when made, or when a render target of the name and size already exists; 0 for another entry of
  // the name, a size <= 0 or above the device limit, or a failure.
  int32_t CreateRenderTarget(const std::string& name, int32_t width, int32_t height);
  // Kept for the device-reset sequence; OpenGL keeps render targets, so both only answer 1.
  int32_t ReleaseRenderTargets() { return 1; }
  int32_t RecreateRenderTargets() { return 1; }

  const std::list<std::shared_ptr<CTexture>>& GetTextures() const { return textures_; }

 private:
  using TextureList = std::list<std::shared_ptr<CTexture>>;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  // A decoded image while some entry shows it, by file key, colour key and format.
  struct LoadedImage {
    std::weak_ptr<platform::DeviceTexture> texture;
    TextureImage image;  // its texture left empty: the entries hold it
  };

  std::shared_ptr<CTexture> Find(std::string_view name) const;
  // Appends the texture, named already, to the list and the index.
  void Keep(std::shared_ptr<CTexture> texture);

  CDirectGraphics* graphics_;
  TextureList textures_;
  std::unordered_map<std::string, TextureList::iterator, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::string, LoadedImage> images_;
  std::unordered_map<const platform::DeviceTexture*, std::string> imageKeys_;  // the key of each
};

CTextureManager* GetTextureManager();
