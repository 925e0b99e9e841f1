#include "framework/graphics/texture_manager.h"

#include <algorithm>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/file/found_file.h"
#include "framework/file/load_work.h"
#include "framework/graphics/graphics_log.h"
#include "framework/graphics/direct_graphics.h"
#include "platform/codepage.h"
#include "platform/image/image_decoder.h"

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

CTextureManager::ImageLoad CTextureManager::LoadImage(FoundFile& file, uint32_t colorKey, int32_t format,
                                                      const std::shared_ptr<MemoryLedger>& ledger,
                                                      TextureImageCache::Hold* hold) {
  const std::string key = file.Key() + '|' + std::to_string(colorKey) + '|' + std::to_string(format);
  // What failed for this play before fails again without being worked.
  if (images_.Failed(key, ledger)) return ImageLoad::kUnusable;
  bool refused = false;
  if ((*hold = images_.Find(key, ledger, &refused))) return ImageLoad::kShown;
  if (refused) return ImageLoad::kRefused;
  platform::GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  std::vector<uint8_t> bytes;
  if (!device || !file.Read(&bytes)) return ImageLoad::kUnusable;
  int width = 0, height = 0;
  if (!platform::ReadImageSize(bytes.data(), bytes.size(), &width, &height, nullptr, device->GetMaxTextureSize())) {
    images_.NoteFailure(key, ledger);
    return ImageLoad::kUnusable;
  }
  // Asked before a pixel is decoded. A picture larger than the whole line never fits this play.
  const uint64_t texels = uint64_t(width) * uint64_t(height) * 4;
  if (!TextureImageCache::Fits(ledger, texels)) {
    if (texels > ledger->Line()) images_.NoteFailure(key, ledger);
    return ImageLoad::kRefused;
  }
  if (!CTexture::PayForPixels(width, height)) return ImageLoad::kRefused;
  std::shared_ptr<TextureImage> image = CTexture::MakeImage(device, bytes, colorKey, format);
  if (!image) {
    images_.NoteFailure(key, ledger);
    return ImageLoad::kUnusable;
  }
  *hold = images_.Keep(key, std::move(image), texels, ledger);
  return *hold ? ImageLoad::kShown : ImageLoad::kRefused;
}

int32_t CTextureManager::LoadTexture(const std::string& name, uint32_t colorKey, int32_t format,
                                     const std::shared_ptr<MemoryLedger>& ledger) {
  if (Find(name)) return 0;
  const LoadWorkScope work;
  format = CTexture::LoadedFormat(format);
  // The name is looked up once, for the key and the read alike.
  FoundFile file = FoundFile::Find(name);
  TextureImageCache::Hold hold;
  ImageLoad load = file ? LoadImage(file, colorKey, format, ledger, &hold) : ImageLoad::kUnusable;
  // A disk file that is no picture leaves the packs to try.
  if (load == ImageLoad::kUnusable && file.OnDisk()) {
    if (FoundFile packed = FoundFile::FindInPacks(name)) load = LoadImage(packed, colorKey, format, ledger, &hold);
  }
  if (load != ImageLoad::kShown) {
    const std::string directory = GetGameApp() ? GetGameApp()->GetCurrentDirectory() : std::string();
    GraphicsLog("テクスチャの読み込みに失敗 %s", platform::SystemToUtf8(directory + name).c_str());
    return 0;
  }
  auto texture = std::make_shared<CTexture>(graphics_);
  texture->ShowImage(name, std::move(hold));
  GraphicsLog("テクスチャを読み込みました[%s,(%d×%d)]", platform::SystemToUtf8(name).c_str(), texture->GetWidth(),
              texture->GetHeight());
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
  // The entry goes with what it holds: its kept image (freed with the last entry showing it) and its
  // count in a play's ledger.
  textures_.erase(found->second);
  byName_.erase(found);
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

uint64_t CTextureManager::RenderTargetBytes(int32_t width, int32_t height, bool withDepth) {
  return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * (withDepth ? 6 : 4);
}

int32_t CTextureManager::CreateRenderTarget(const std::string& name, int32_t width, int32_t height,
                                            const std::shared_ptr<MemoryLedger>& ledger) {
  if (auto existing = Find(name)) {
    // Asking again for the same target is harmless; a name taken by anything else is refused.
    return existing->IsRenderTarget() && existing->GetWidth() == width && existing->GetHeight() == height ? 1 : 0;
  }
  platform::GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device || width <= 0 || height <= 0 || width > device->GetMaxTextureSize() ||
      height > device->GetMaxTextureSize())
    return 0;
  // Settings item 3: targets like the back buffer, without depth or alpha.
  const bool plain = GetDeviceSettingItem(3) == 1;
  // Counted before it is made. One that could never fit is refused quietly; one that fits alone but
  // not beside what the play holds ends the script (the ledger's refusal).
  LedgerCharge charge;
  if (!charge.Take(ledger, RenderTargetBytes(width, height, !plain))) return 0;
  auto texture = std::make_shared<CTexture>(graphics_);
  texture->SetName(name);
  if (!texture->CreateRenderTarget(width, height, !plain, !plain)) {
    const int32_t side = width > height ? width : height;
    if (!charge.Take(ledger, RenderTargetBytes(side, side, !plain)) ||
        !texture->CreateRenderTarget(side, side, !plain, !plain))
      return 0;
  }
  texture->SetCharge(std::move(charge));
  Keep(std::move(texture));
  // A new target starts cleared (the device makes it so); the selected target does not change.
  return 1;
}
