#pragma once
// A dialogue portrait, for both script generations: an image rectangle standing on the play field's
// bottom edge at one side, easing towards where its state puts it (hidden below the field, in front,
// or stepped back and dimmed). The generations number the three states differently.
#include <cstdint>
#include <string>

namespace stg::event {

struct PortraitStates {
  int32_t hidden;
  int32_t front;
  int32_t back;
};
inline constexpr PortraitStates kSecondGenerationPortraitStates{0, 2, 3};
inline constexpr PortraitStates kFirstGenerationPortraitStates{2, 0, 1};

enum class PortraitSide { Left, Right };

class EventPortrait {
 public:
  // Hidden, at the field's bottom corner of its side lowered by 256, with that point as its target,
  // no texture name and an empty source rectangle.
  EventPortrait(PortraitSide side, PortraitStates states);
  virtual ~EventPortrait() = default;

  // The target from the state (the field read now), then one eighth of the way towards it.
  virtual void Move();
  // The source rectangle of the named texture with its bottom corner at the anchor (the image's
  // bottom-left on the left, bottom-right on the right); opaque in front, half alpha otherwise.
  // Nothing while no texture of the name is loaded.
  virtual void Render() const;

  PortraitSide GetSide() const { return side_; }
  const PortraitStates& GetStates() const { return states_; }

  float x = 0.0f;
  float y = 0.0f;
  float targetX = 0.0f;
  float targetY = 0.0f;
  int32_t state = 0;
  std::string textureName;
  int32_t left = 0, top = 0, right = 0, bottom = 0;

 private:
  PortraitSide side_;
  PortraitStates states_;
};

}  // namespace stg::event
