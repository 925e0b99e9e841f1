// Replay blocks come from replay files players share: any bytes given to SetReplayData must be refused
// without a trace or played back safely, and a recording driven by the same bytes must play back as it
// was recorded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/little_endian.h"
#include "framework/input/direct_input.h"

namespace {

constexpr int kFrames = 48;
constexpr int kKeyCodes[] = {203, 205, 200, 208, 30, 44, 31, 45, 45, 44, 42, 29, 1, 46};
constexpr int kKeyIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9, 11, 12, 13};
constexpr int kKeyCount = 14;

// The live keyboard of a frame: each start-up key is down or up by one bit of the input.
struct ScriptedKeys : platform::InputBackend {
  const uint8_t* script;
  size_t size;
  int frame = 0;
  ScriptedKeys(const uint8_t* s, size_t n) : script(s), size(n) {}
  bool ReadKeyboard(uint8_t keys[256]) override {
    std::memset(keys, 0, 256);
    for (int i = 0; i < kKeyCount; ++i) {
      size_t bit = static_cast<size_t>(frame) * kKeyCount + i;
      if (size && (script[(bit / 8) % size] >> (bit % 8) & 1)) keys[kKeyCodes[i]] = 0x80;
    }
    ++frame;
    return true;
  }
  int PadCount() const override { return 0; }
  bool ReadPad(int, platform::PadState&) override { return false; }
};

std::unique_ptr<CDirectInput> MakeInput(const uint8_t* script, size_t size) {
  auto input = std::make_unique<CDirectInput>(nullptr, std::make_unique<ScriptedKeys>(script, size));
  for (int i = 0; i < kKeyCount; ++i) input->AddVirtualKey(kKeyIds[i], kKeyCodes[i], 0, i);
  return input;
}

// The states of every start-up key over the frames.
std::vector<int32_t> Run(CDirectInput& input, int frames) {
  std::vector<int32_t> states;
  for (int f = 0; f < frames; ++f) {
    input.Update();
    for (int id : kKeyIds) {
      int32_t s = input.GetVirtualKeyState(id);
      if (s < KEY_FREE || s > KEY_HOLD) std::abort();
      states.push_back(s);
    }
  }
  return states;
}

bool Listed(const uint8_t* block, size_t size, int id) {
  if (size < 15) return false;
  uint64_t k = LoadU32(block + 11);
  for (uint64_t i = 0; i < k && 15 + 4 * i + 4 <= size; ++i)
    if (LoadU32(block + 15 + 4 * i) == static_cast<uint32_t>(id)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as a block, against the same live keys without one.
  auto control = MakeInput(data, size);
  control->BeginReplay();
  std::vector<int32_t> live = Run(*control, kFrames);

  auto input = MakeInput(data, size);
  input->EndReplay();
  int accepted = input->SetReplayData(data, size);
  input->BeginReplay();
  std::vector<int32_t> first = Run(*input, kFrames / 2);
  input->SuspendReplay();
  std::vector<int32_t> paused = Run(*input, 4);
  input->ResumeReplay();
  std::vector<int32_t> rest = Run(*input, kFrames / 2 - 4);
  first.insert(first.end(), paused.begin(), paused.end());
  first.insert(first.end(), rest.begin(), rest.end());
  for (int f = 0; f < kFrames; ++f) {
    bool suspended = f >= kFrames / 2 && f < kFrames / 2 + 4;
    for (int i = 0; i < kKeyCount; ++i) {
      // A refused block changes nothing; keys it does not list (or any key while paused) stay live.
      bool replayed = accepted && !suspended && Listed(data, size, kKeyIds[i]);
      if (!replayed && first[f * kKeyCount + i] != live[f * kKeyCount + i]) std::abort();
    }
  }
  input->EndReplay();

  // The bytes as live keys: what is recorded plays back in the same frames.
  auto recorder = MakeInput(data, size);
  recorder->ClearRecord();
  recorder->BeginRecord();
  for (int id : kKeyIds) recorder->SetRecordKey(id);
  std::vector<int32_t> recorded = Run(*recorder, kFrames);
  std::vector<uint8_t> block(recorder->GetReplayDataSize());
  recorder->GetReplayData(block.data());

  static const uint8_t kIdle[1] = {0};
  auto player = MakeInput(kIdle, 1);
  if (player->SetReplayData(block.data(), block.size()) != 1) std::abort();
  player->BeginReplay();
  if (Run(*player, kFrames) != recorded) std::abort();
  return 0;
}
