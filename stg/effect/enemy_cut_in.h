#pragma once
// The boss's spell cut-in (fixed id CSTGTaskEffect::kEnemyCutInId): the boss's picture over the play
// field with two translucent bands of "img\PowerOfAurelith.png" scrolling across (band 1, low in the
// field) and down (band 2, upright near the right edge) through the image's wrap-around. At its
// first frame it shows the spell's caption (a CSTGEnemyCaption02 under kEnemyCaptionId).
//
// CSTGEnemyCutIn01 (style VERMA): the picture, fully shown, slides in from the right and then grows
// as it fades; 130 frames. CSTGEnemyCutIn02 (style KESTRA): the picture fades in, sinks slowly and
// fades out; 182 frames. The enemy CutIn builtin deletes the running cut-in before adding one.
//
// The picture is loaded from the image path (a path leaving the program directory is refused) and
// kept as "EnemyCutIn", or under a derived name when that is taken; the rectangle is the part of
// the image shown. Without the picture nothing at all is drawn while the cut-in still runs and
// ends. The band image is loaded by its path unless already there; the cut-in deletes only the
// textures it made.
#include <cstdint>
#include <memory>
#include <string>

#include "stg/effect/effect_base.h"
#include "stg/effect/owned_texture.h"

class CSTGEnemyCutInBase : public CSTGEffectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + text_.size(); }
  static constexpr const char* kPictureName = "EnemyCutIn";

  ~CSTGEnemyCutInBase() override;
  void Work() override;
  void Render() override;

  const std::string& GetPictureTextureName() const { return picture_.name; }

  float pictureAlpha, pictureScale, pictureX, pictureY;
  float band1Y, band2X;
  int32_t band1Source[4] = {1, 1, 384, 64};
  int32_t band2Source[4] = {1, 1, 448, 64};

 protected:
  // Deletes `captionsToDelete` captions before the cut-in's own appears. A script's picture and
  // caption are counted in its play's ledger (none: the program's own).
  CSTGEnemyCutInBase(const std::string& text, const std::string& imagePath, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t captionsToDelete, std::shared_ptr<MemoryLedger> ledger);
  // The style's change of the picture at frame n; false when the cut-in ends at this frame.
  virtual bool MovePicture(int32_t n) = 0;

  int32_t source_[4];
  int64_t width_, height_;  // of the picture's rectangle

 private:
  std::string text_;
  std::shared_ptr<MemoryLedger> ledger_;
  stg::OwnedTexture picture_;
  stg::OwnedTexture bandImage_;  // set only when this cut-in loaded it
};

class CSTGEnemyCutIn01 : public CSTGEnemyCutInBase {
 public:
  CSTGEnemyCutIn01(const std::string& text, const std::string& imagePath, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, std::shared_ptr<MemoryLedger> ledger = nullptr);

 private:
  bool MovePicture(int32_t n) override;
};

class CSTGEnemyCutIn02 : public CSTGEnemyCutInBase {
 public:
  CSTGEnemyCutIn02(const std::string& text, const std::string& imagePath, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, std::shared_ptr<MemoryLedger> ledger = nullptr);

 private:
  bool MovePicture(int32_t n) override;
};
