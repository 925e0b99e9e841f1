#pragma once
// The player's spell cut-in (fixed id CSTGTaskEffect::kPlayerCutInId): the character's picture fades
// in and slides across the play field, the spell's title slides in on its bar, and for its first 48
// frames the game is held: the player, enemies, shots, items, stage script and spell-card background
// (tasks 1006, 1007, 1008, 1013, 1009, 1003) do not work, the scrolling backgrounds stop (task
// 1002's parameter 1), and the running bomb's cut-in hold flag is set.
//
// The hold ends once: at frame 48, or when the cut-in is destroyed earlier (whatever deletes it and
// at whatever frame), resuming exactly the tasks it suspended. It never ends by itself: the bomb's
// end (CSTGBombBase) or the spell's End deletes it.
//
// The picture is loaded by its path (a path leaving the program directory is refused: no picture);
// without it nothing is drawn while the hold runs as usual. The title (code-page bytes) is rendered
// in the text renderer's current colours as "CutInText_Player" (or a derived name when taken).
// Textures it made are deleted when it is destroyed, and only those.
#include <cstdint>
#include <string>
#include <vector>

#include "stg/effect/effect_base.h"
#include "stg/effect/owned_texture.h"

class CSTGPlayerCutIn01 : public CSTGEffectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + title_.size() + imagePath_.size(); }
  static constexpr const char* kTextName = "CutInText_Player";
  // The frame at which the hold ends.
  static constexpr int32_t kHoldFrames = 48;

  // A script's title and picture are counted in its play's ledger (none: the program's own).
  CSTGPlayerCutIn01(const std::string& text, const std::string& imagePath,
                    const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  ~CSTGPlayerCutIn01() override;
  void Work() override;
  void Render() override;

  // The tasks held while the cut-in runs, in the order they are suspended.
  static const std::vector<int32_t>& HeldTasks();
  bool IsReleased() const { return released_; }
  // The title shown and the picture's path (empty when the path was refused).
  const std::string& GetTitle() const { return title_; }
  const std::string& GetImagePath() const { return imagePath_; }
  // The name its title texture got (empty when none was made).
  const std::string& GetTextTextureName() const { return titleTexture_.name; }

  float pictureX, pictureAlpha, pictureScale;
  float barX, barAlpha;
  float textX, textAlpha;

 private:
  void Release();

  std::string title_;
  std::string imagePath_;      // empty when the path was refused
  stg::OwnedTexture picture_;  // set only when this cut-in's load made the picture's entry
  stg::OwnedTexture titleTexture_;
  std::vector<int32_t> suspended_;  // the held tasks whose suspension took effect
  bool released_ = false;
};
