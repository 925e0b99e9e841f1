#pragma once
// An input back end whose devices the test scripts: the keyboard bytes (0x80 while down, by
// DirectInput scan code) and the pads each frame reads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/input/input_backend.h"

namespace testsupport {

struct ScriptedInput : platform::InputBackend {
  uint8_t keys[256] = {};
  std::vector<platform::PadState> pads;
  std::vector<bool> readable;
  bool keyboardReadable = true;
  bool ReadKeyboard(uint8_t out[256]) override {
    if (!keyboardReadable) return false;
    std::memcpy(out, keys, 256);
    return true;
  }
  int PadCount() const override { return static_cast<int>(pads.size()); }
  bool ReadPad(int i, platform::PadState& out) override {
    if (!readable[i]) return false;
    out = pads[i];
    return true;
  }
};

}  // namespace testsupport
