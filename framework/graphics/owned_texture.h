#pragma once
// A texture name held by one owner. It is made (loaded, or as a render target) only when no texture
// has the name yet, and deleted at the end only when this object made it: a name that existed
// before belongs to someone else (the scene, a script, another object) and is used but never
// deleted.
#include <cstdint>
#include <string>

class CTexture;

class OwnedTexture {
 public:
  OwnedTexture() = default;
  ~OwnedTexture() { Release(); }
  OwnedTexture(const OwnedTexture&) = delete;
  OwnedTexture& operator=(const OwnedTexture&) = delete;

  // Loads the image under its name through the texture manager; true when this load made it.
  bool Load(const std::string& name, uint32_t colourKey, int32_t format);
  // A render target of the size under the name when the name is free; true when made.
  bool CreateRenderTarget(const std::string& name, int32_t width, int32_t height);
  // Deletes the texture when this object made it; the name is kept.
  void Release();

  // The texture of the name, whoever made it, or null.
  CTexture* Get() const;
  bool Owns() const { return owned_; }
  const std::string& GetName() const { return name_; }

 private:
  std::string name_;
  bool owned_ = false;
};
