#pragma once
// Raw input snapshots for the virtual-key logic: a 256-byte keyboard indexed by DirectInput scan code
// (0x80 while down) and up to four pads with X/Y in -1000..1000 and 32 button bytes.
#include <cstdint>
#include <memory>

namespace platform {

constexpr int kMaxPads = 4;

struct PadState {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t buttons[32] = {};
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Called once per frame before the reads (the SDL backend refreshes its joysticks here).
  virtual void Poll() {}
  // Fills keys[256]; false when nothing could be read (the caller keeps last frame's bytes).
  virtual bool ReadKeyboard(uint8_t keys[256]) = 0;
  // Pads found at start-up (0..4); fixed for the backend's life.
  virtual int PadCount() const = 0;
  // False when the pad could not be read or was removed; the caller then treats it as all up.
  virtual bool ReadPad(int index, PadState& out) = 0;
};

// Keyboard from SDL's key state after the frame's event pump; the joysticks attached at creation that
// have at least two axes, first four only.
std::unique_ptr<InputBackend> CreateSdlInputBackend();

// SDL axis value (-32768..32767) to -1000..1000: inside a quarter of the travel the axis reads centre,
// the travel beyond it is scaled onto the whole range.
int32_t ScaleJoystickAxis(int16_t raw);

// The DirectInput scan code of an SDL scancode, 0 for keys that have none.
uint8_t DikFromSdlScancode(int scancode);

}  // namespace platform
