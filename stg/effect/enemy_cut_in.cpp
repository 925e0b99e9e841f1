/*
 * Shows a picture with two drifting bands and starts the spell's caption. The base constructor
 * loads the images and removes older captions; Work adds the new caption at frame 0, lets the
 * subclass's MovePicture animate the picture, and ends the effect when that answers false. Render
 * reads the resulting position, scale and alpha. The caption is a separate effect held by the
 * manager, so the end of the cut-in does not remove it.
 */
#include "stg/effect/enemy_cut_in.h"

#include <algorithm>
#include <memory>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "platform/path_confinement.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/enemy_caption.h"
#include "stg/play_field.h"

namespace {

constexpr uint32_t kColourKey = 0xFF000000;
constexpr float kBandScale = 1.2f;
constexpr float kBandDepth = 1.0f;
constexpr float kPictureDepth = 0.5f;

}  // namespace

// Width and height are taken in 64 bits, so extreme corners from a script cannot overflow the
// subtraction. A picture that cannot be used leaves picture_ empty, and the effect still runs,
// caption included.
CSTGEnemyCutInBase::CSTGEnemyCutInBase(const std::string& text, const std::string& imagePath, int32_t left, int32_t top,
                                       int32_t right, int32_t bottom, int32_t captionsToDelete,
                                       std::shared_ptr<MemoryLedger> ledger)
    : source_{left, top, right, bottom},
      width_(int64_t{right} - left),
      height_(int64_t{bottom} - top),
      text_(text),
      ledger_(std::move(ledger)) {
  const stg::PlayField field = stg::GetPlayField();
  pictureAlpha = 255.0f;
  pictureScale = 1.0f;
  pictureX = pictureY = 0.0f;
  band1Y = static_cast<float>(field.top + field.height - 80);
  band2X = static_cast<float>(field.left + field.width - 80);
  // The path comes from a script: one that leaves the program directory is a missing picture.
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics != nullptr && platform::IsWithinApplicationDirectory(imagePath)) {
    auto entry = std::make_unique<CTexture>(graphics);
    LedgerCharge charge;
    // The size is known only after loading, so the charge follows: a 256 by 256 picture takes
    // 262144 bytes at 4 each. If it is refused, the texture is dropped with entry.
    if (entry->Load(imagePath, kColourKey, kFormatA8R8G8B8) == 1 &&
        charge.Take(ledger_, uint64_t(entry->GetWidth()) * uint64_t(entry->GetHeight()) * 4)) {
      entry->SetCharge(std::move(charge));
      picture_ = stg::AdoptTexture(kPictureName, std::move(entry));
    }
  }
  // Each call removes one caption, the earliest; with fewer present the remaining calls do
  // nothing.
  if (CSTGTaskEffect* effects = GetSTGTaskEffect())
    for (int32_t i = 0; i < captionsToDelete; ++i) effects->DeleteById(CSTGTaskEffect::kEnemyCaptionId);
  bandImage_ = stg::LoadOwnedTexture(stg::kEnemyCutInBandImage);
}

CSTGEnemyCutInBase::~CSTGEnemyCutInBase() {
  stg::ReleaseOwnedTexture(picture_);
  stg::ReleaseOwnedTexture(bandImage_);
}

void CSTGEnemyCutInBase::Work() {
  const int32_t n = frameCounter;
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (n == 0 && effects != nullptr)
    effects->AddEffect(std::make_unique<CSTGEnemyCaption02>(text_, ledger_), CSTGTaskEffect::kEnemyCaptionId);
  if (!MovePicture(n)) {
    End();
    return;
  }
  band1Y -= 0.5f;
  band2X -= 0.5f;
  // Both horizontal edges move together, so the window keeps its width while it scrolls; the two
  // bands scroll opposite ways.
  band1Source[0] -= 2;
  band1Source[2] -= 2;
  band2Source[0] += 2;
  band2Source[2] += 2;
  ++frameCounter;
}

void CSTGEnemyCutInBase::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  const std::shared_ptr<CTexture> picture = picture_.handle.lock();
  // Without a picture the bands are not drawn either.
  if (graphics == nullptr || textures == nullptr || !picture) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  picture->DrawRotated(source_[0], source_[1], source_[2], source_[3], pictureX, pictureY, kPictureDepth, pictureScale,
                       pictureScale, 0.0f, 0.0f, 0.0f, stg::WhiteWithAlpha(pictureAlpha), kSpecular);
  CTexture* bands = textures->FindTexture(stg::kEnemyCutInBandImage);
  if (bands == nullptr) return;
  const stg::PlayField field = stg::GetPlayField();
  const uint32_t colour = stg::WhiteWithAlpha(pictureAlpha * 0.25f);
  bands->DrawTransformed(band1Source[0], band1Source[1], band1Source[2], band1Source[3], -192, -32, 192, 32,
                         static_cast<float>(field.left + field.width / 2), band1Y, kBandDepth, kBandScale, kBandScale,
                         0.0f, 0.0f, 0.0f, colour, kSpecular);
  bands->DrawTransformed(band2Source[0], band2Source[1], band2Source[2], band2Source[3], -224, -32, 224, 32, band2X,
                         240.0f, kBandDepth, kBandScale, kBandScale, 0.0f, 0.0f, 90.0f, colour, kSpecular);
}

CSTGEnemyCutIn01::CSTGEnemyCutIn01(const std::string& text, const std::string& imagePath, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom, std::shared_ptr<MemoryLedger> ledger)
    : CSTGEnemyCutInBase(text, imagePath, left, top, right, bottom, 2, std::move(ledger)) {
  const stg::PlayField field = stg::GetPlayField();
  // Starts 120 pixels to the right; the 21 steps of 6 in MovePicture bring it 126 back, so it
  // rests 6 left of the place without that offset.
  pictureX = static_cast<float>(field.left + field.width - width_ / 2 + 120);
  pictureY = static_cast<float>(field.top + field.height - height_ / 2 - 32);
}

// The 48 fading frames, 81 to 128, take off 5.3125 each and land on exactly 0, while the scale
// grows to about 3.4. A value of -1 would wrap to 255. Frame 129 answers false.
bool CSTGEnemyCutIn01::MovePicture(int32_t n) {
  if (n <= 20) pictureX -= 6.0f;
  if (n > 80 && n <= 128) {
    pictureAlpha -= 255.0f / 48.0f;
    pictureScale += 0.05f;
  }
  return n <= 128;
}

CSTGEnemyCutIn02::CSTGEnemyCutIn02(const std::string& text, const std::string& imagePath, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom, std::shared_ptr<MemoryLedger> ledger)
    : CSTGEnemyCutInBase(text, imagePath, left, top, right, bottom, 1, std::move(ledger)) {
  const stg::PlayField field = stg::GetPlayField();
  pictureAlpha = 0.0f;
  pictureX = static_cast<float>(field.left + field.width - width_ / 2);
  pictureY = static_cast<float>(height_ / 2 + field.top - 80);
}

bool CSTGEnemyCutIn02::MovePicture(int32_t n) {
  // Sixty steps of 4.25 make 255, but frames 0 to 60 are 61, so the clamp is needed: 259.25 would
  // wrap to 3.
  if (n <= 60) pictureAlpha = std::min(255.0f, pictureAlpha + 4.25f);
  // Exactly 60 steps, back to 0 at frame 180; frame 181 ends it.
  if (n > 120 && n <= 180) pictureAlpha -= 4.25f;
  if (n > 180) return false;
  pictureY += 1.0f;
  return true;
}
