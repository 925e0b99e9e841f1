/*
 * Reads the keyboard and joysticks through SDL and hands them on as DirectInput-style key bytes
 * and scaled pad states. The constructor opens the usable joysticks and the destructor closes
 * them; in between, the pad list does not change, so a pad index keeps its meaning. In each frame
 * Poll refreshes the joysticks before ReadPad looks at them, while ReadKeyboard relies on the
 * event pump having run. One scancode map, built from the table on first use, serves both
 * ReadKeyboard and DikFromSdlScancode.
 */
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/input/input_backend.h"

namespace platform {

int32_t ScaleJoystickAxis(int16_t raw) {
  // Dividing by 32767 puts -32768 slightly past -1, so the clamp is what keeps the result within
  // -1000.
  double x = std::clamp(static_cast<double>(raw) / 32767.0, -1.0, 1.0);
  double magnitude = std::fabs(x);
  if (magnitude <= 0.25) return 0;
  // Subtracting the dead zone first makes the output grow from 0 at its edge instead of jumping.
  // For example, raw 16384 is about 0.5 of the travel, which gives 0.25 / 0.75 * 1000, rounded to
  // 333; raw -16384 gives -333.
  double v = (magnitude - 0.25) / 0.75 * 1000.0;
  int32_t scaled = static_cast<int32_t>(std::lround(v));
  return x < 0 ? -scaled : scaled;
}

namespace {

struct ScancodeDik {
  SDL_Scancode scancode;
  uint8_t dik;
};

// Set-1 scan codes as DirectInput numbers them; keypad keys keep their own codes.
constexpr ScancodeDik kScancodeTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66}, {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

// The table turned into a direct lookup by scancode. Entries the table does not list stay 0, which
// callers take as "no key".
const std::array<uint8_t, SDL_NUM_SCANCODES>& ScancodeMap() {
  static const std::array<uint8_t, SDL_NUM_SCANCODES> map = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> m{};
    for (const ScancodeDik& entry : kScancodeTable) m[entry.scancode] = entry.dik;
    return m;
  }();
  return map;
}

class SdlInputBackend final : public InputBackend {
 public:
  SdlInputBackend() {
    // The outcome is kept because the destructor may quit the subsystem only if this start
    // succeeded. On failure the keyboard still works and PadCount is 0.
    joystickReady_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!joystickReady_) return;
    // Enumerated once, as the pads were at start-up; later arrivals are not picked up.
    int count = SDL_NumJoysticks();
    // The limit counts the pads kept, not the devices seen, so a skipped device uses up no slot
    // and a pad's index can differ from SDL's device index.
    for (int i = 0; i < count && static_cast<int>(pads_.size()) < kMaxPads; ++i) {
      SDL_Joystick* joystick = SDL_JoystickOpen(i);
      if (!joystick) continue;
      if (SDL_JoystickNumAxes(joystick) < 2) {
        // Closed here because the destructor only reaches joysticks stored in pads_.
        SDL_JoystickClose(joystick);
        continue;
      }
      pads_.push_back(joystick);
    }
  }
  ~SdlInputBackend() override {
    // The joysticks are closed while their subsystem is still running.
    for (SDL_Joystick* joystick : pads_) SDL_JoystickClose(joystick);
    if (joystickReady_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  void Poll() override {
    if (!pads_.empty()) SDL_JoystickUpdate();
  }

  bool ReadKeyboard(uint8_t keys[256]) override {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    // Cleared only once the state is known to be there, so a failed read leaves the caller's bytes
    // untouched.
    std::memset(keys, 0, 256);
    const auto& map = ScancodeMap();
    for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc) {
      // Without the map[sc] test, every held key that has no code would mark keys[0] as down. Q
      // held sets keys[0x10] to 0x80.
      if (state[sc] && map[sc]) keys[map[sc]] = 0x80;
    }
    return true;
  }

  int PadCount() const override { return static_cast<int>(pads_.size()); }

  bool ReadPad(int index, PadState& out) override {
    // Reset before any check, so a failed read leaves the pad centred with its buttons up.
    out = PadState{};
    if (index < 0 || index >= PadCount()) return false;
    SDL_Joystick* joystick = pads_[index];
    // A removed pad keeps its place in pads_, so the other pads' indices do not shift.
    if (!SDL_JoystickGetAttached(joystick)) return false;
    out.x = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick, 0));
    out.y = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick, 1));
    // Buttons past the 32nd are dropped to stay inside PadState::buttons; those the device lacks
    // remain 0.
    int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    for (int b = 0; b < buttons; ++b) out.buttons[b] = SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    return true;
  }

 private:
  bool joystickReady_ = false;
  // Open handles owned by this object, in the order ReadPad indexes them.
  std::vector<SDL_Joystick*> pads_;
};

}  // namespace

uint8_t DikFromSdlScancode(int scancode) {
  // The argument is a plain int, so it is checked against the map's bounds before indexing.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return ScancodeMap()[scancode];
}

std::unique_ptr<InputBackend> CreateSdlInputBackend() { return std::make_unique<SdlInputBackend>(); }

}  // namespace platform
