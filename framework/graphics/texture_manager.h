#pragma once
// Every texture by name, in load order: images by their path, render targets and rendered text by a
// chosen name. Names are compared exactly, but an image is decoded once per file it comes from (see
// file_key.h), colour key and format: a second name for the same file is an entry of its own that
// shows the first one's kept image, which goes with the last entry showing it. Lookups take a view,
// so a literal name costs no copy, and go through an index by name, so a menu of thousands of
// rendered items costs no more per item than one of ten. Code that keeps a texture across frames keeps
// a handle, which reads as empty once the texture is deleted.
//
// What a script causes is counted in its play's ledger, handed down by the builtin (none: the
// program's own, uncounted): a kept image by its texels once for the play however many of its names
// show it, a render target by its texels and depth, a rendered text by its texels, each from its
// making to its deletion. A load the ledger refuses makes nothing; a render target that could never
// fit (more than the whole line) answers 0.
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

  int32_t LoadTexture(const std::string& name, uint32_t colorKey, int32_t format,
                      const std::shared_ptr<MemoryLedger>& ledger = nullptr);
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
  // the name, a size <= 0 or above the device limit, one that could never fit the ledger's line, one
  // the ledger refuses beside what is held (the refusal ends the script), or a failure.
  int32_t CreateRenderTarget(const std::string& name, int32_t width, int32_t height,
                             const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  // What a render target of the size is counted as: four bytes a texel, and two more for its depth.
  static uint64_t RenderTargetBytes(int32_t width, int32_t height, bool withDepth);
  // Kept images now (tests).
  size_t KeptImageCount() { return images_.Size(); }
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

  enum class ImageLoad { kShown, kUnusable, kRefused };
  // The kept image of the file (made now when none is), held for the ledger's play.
  ImageLoad LoadImage(FoundFile& file, uint32_t colorKey, int32_t format, const std::shared_ptr<MemoryLedger>& ledger,
                      TextureImageCache::Hold* hold);

  std::shared_ptr<CTexture> Find(std::string_view name) const;
  // Appends the texture, named already, to the list and the index.
  void Keep(std::shared_ptr<CTexture> texture);

  CDirectGraphics* graphics_;
  TextureList textures_;
  std::unordered_map<std::string, TextureList::iterator, NameHash, std::equal_to<>> byName_;
  TextureImageCache images_;
};

CTextureManager* GetTextureManager();
