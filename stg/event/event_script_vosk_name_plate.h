#pragma once
// A name plate of the second-generation dialogue: above the text window on one side, an image or two
// rendered text lines (a small upper one and a larger lower one) over a translucent backing. It fades
// in over 64 frames and, once closed, out over 60; then its Work reports it done and the dialogue
// deletes it. The text textures are the plate's own and are never registered by name.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/texture.h"
#include "stg/event/event_script_vosk.h"

class CSTGEventScriptVosk::NamePlate {
 public:
  static constexpr int32_t kLeft = 0;
  static constexpr int32_t kRight = 1;

  explicit NamePlate(int32_t side);

  // An image plate of the named texture (looked up when drawn).
  void SetImage(std::string name);
  // A text plate: the upper text at 14 pixels, the lower at 20, both bold in face 1, in the text
  // renderer's colours as they stand.
  void SetText(const std::string& upper, const std::string& lower);
  // Starts the fade-out from full alpha.
  void Close();
  // One frame of the fade; false once the fade-out is over (the owner deletes the plate).
  bool Work();
  void Render() const;

  int32_t counter = 0;
  int32_t side;
  uint8_t kind = 0;  // 1 image, 0 text
  std::unique_ptr<CTexture> upperText;
  std::unique_ptr<CTexture> lowerText;
  std::string textureName;
  int32_t alpha = 0;
  int32_t closing = 0;
};
