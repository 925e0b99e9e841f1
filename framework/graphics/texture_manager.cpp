#include "framework/graphics/texture_manager.h"

#include "framework/file/file_key.h"
#include "framework/file/load_work.h"
#include "framework/graphics/graphics_log.h"
#include "framework/graphics/direct_graphics.h"
#include "platform/codepage.h"

namespace {

CTextureManager* g_textureManager = nullptr;


}  // namespace

CTextureManager* GetTextureManager() { return g_textureManager; }

CTextureManager::CTextureManager(CDirectGraphics* graphics, int32_t makeBack2) : graphics_(graphics) {
  g_textureManager = this;
  if (graphics_) graphics_->RegisterTextureManager(this);
  if (makeBack2 == 1) CreateRenderTarget("BACK2", 1024, 512);
}

CTextureManager::~CTextureManager() {
  DeleteAllTextures();
  if (graphics_ && graphics_->GetTextureManager() == this) graphics_->RegisterTextureManager(nullptr);
  if (g_textureManager == this) g_textureManager = nullptr;
}

std::shared_ptr<CTexture> CTextureManager::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found != byName_.end() ? *found->second : nullptr;
}

void CTextureManager::Keep(std::shared_ptr<CTexture> texture) {
  const std::string name = texture->GetName();
  textures_.push_back(std::move(texture));
  byName_.emplace(name, std::prev(textures_.end()));
}

int32_t CTextureManager::LoadTexture(const std::string& name, uint32_t colorKey, int32_t format) {
  if (Find(name)) return 0;
  const LoadWorkScope work;
  const std::string file = FileKeyOf(name);
  const std::string imageKey =
      file + '|' + std::to_string(colorKey) + '|' + std::to_string(CTexture::LoadedFormat(format));
  auto texture = std::make_shared<CTexture>(graphics_);
  const auto loaded = file.empty() ? images_.end() : images_.find(imageKey);
  if (loaded != images_.end() && !loaded->second.texture.expired()) {
    TextureImage image = loaded->second.image;
    image.texture = loaded->second.texture.lock();
    texture->ShareImage(name, image);
    GraphicsLog("テクスチャを読み込みました[%s,(%d×%d)]", platform::SystemToUtf8(name).c_str(), image.width,
                image.height);
  } else {
    // A name that finds no file fails here with the load's own log line.
    if (!texture->Load(name, colorKey, format)) return 0;
    if (!file.empty()) {
      TextureImage image = texture->GetImage();
      std::weak_ptr<platform::DeviceTexture> shown = image.texture;
      if (image.texture) imageKeys_[image.texture.get()] = imageKey;
      image.texture.reset();
      images_[imageKey] = {std::move(shown), image};
    }
  }
  Keep(std::move(texture));
  return 1;
}

CTexture* CTextureManager::GetTexture(std::string_view name) {
  if (CTexture* texture = FindTexture(name)) return texture;
  GraphicsLog("テクスチャが存在しません(%s)", platform::SystemToUtf8(name).c_str());
  return nullptr;
}

CTextureHandle CTextureManager::GetTextureHandle(std::string_view name) { return Find(name); }

int32_t CTextureManager::IsTextureLoaded(std::string_view name) const { return Find(name) ? 1 : 0; }

int32_t CTextureManager::DeleteTexture(const std::string& name) {
  const auto found = byName_.find(name);
  if (found == byName_.end()) return 0;
  GraphicsLog("テクスチャを削除しました[%s]", platform::SystemToUtf8(name).c_str());
  // If the deleted target is being drawn into, drawing goes back to the main picture.
  if (graphics_ && graphics_->GetRenderTargetName() == name) graphics_->SetRenderTarget("DEFAULT");
  const std::weak_ptr<platform::DeviceTexture> image = (*found->second)->GetImage().texture;
  const platform::DeviceTexture* shown = image.lock().get();
  textures_.erase(found->second);
  byName_.erase(found);
  // An image no entry shows any more is forgotten.
  if (shown != nullptr && image.expired()) {
    if (const auto key = imageKeys_.find(shown); key != imageKeys_.end()) {
      images_.erase(key->second);
      imageKeys_.erase(key);
    }
  }
  return 1;
}

int32_t CTextureManager::DeleteAllTextures() {
  while (!textures_.empty()) DeleteTexture(textures_.front()->GetName());
  return 1;
}

int32_t CTextureManager::AddTexture(const std::string& name, std::unique_ptr<CTexture>& entry) {
  if (!entry || Find(name)) return 0;
  entry->SetName(name);
  entry->SetGraphics(graphics_);
  Keep(std::shared_ptr<CTexture>(entry.release()));
  return 1;
}

int32_t CTextureManager::CreateRenderTarget(const std::string& name, int32_t width, int32_t height) {
  if (auto existing = Find(name)) {
    // Asking again for the same target is harmless; a name taken by anything else is refused.
    return existing->IsRenderTarget() && existing->GetWidth() == width && existing->GetHeight() == height ? 1 : 0;
  }
  platform::GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device || width <= 0 || height <= 0 || width > device->GetMaxTextureSize() ||
      height > device->GetMaxTextureSize())
    return 0;
  auto texture = std::make_shared<CTexture>(graphics_);
  texture->SetName(name);
  // Settings item 3: targets like the back buffer, without depth or alpha.
  const bool plain = GetDeviceSettingItem(3) == 1;
  if (!texture->CreateRenderTarget(width, height, !plain, !plain)) {
    const int32_t side = width > height ? width : height;
    if (!texture->CreateRenderTarget(side, side, !plain, !plain)) return 0;
  }
  Keep(std::move(texture));
  // A new target starts cleared (the device makes it so); the selected target does not change.
  return 1;
}
