#pragma once
// The input object: keyboard and up to four pads read once per logic frame into four-state key states,
// the virtual keys bound to one keyboard key and one pad slot each, and the recording and playback of
// virtual-key states that replays are made of (the REPLAYDATA block).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/window.h"

enum KeyState : int32_t { KEY_FREE = 0, KEY_PUSH = 1, KEY_PULL = 2, KEY_HOLD = 3 };

class CDirectInput {
 public:
  static constexpr int kPadSlots = 32;
  static constexpr int kStateCount = 384;  // 4 pads x 32 slots, then 256 keyboard codes

  // Reads the devices through SDL.
  explicit CDirectInput(platform::HWND window);
  // Reads the devices through the given backend (null: no device, every key stays FREE).
  CDirectInput(platform::HWND window, std::unique_ptr<platform::InputBackend> backend);
  ~CDirectInput();
  CDirectInput(const CDirectInput&) = delete;
  CDirectInput& operator=(const CDirectInput&) = delete;

  void Update();

  // A pad index outside 0..3 or a slot outside 0..31 registers the key without a pad binding.
  int AddVirtualKey(int32_t id, int32_t keyCode, int32_t padIndex, int32_t padSlot);
  int32_t GetVirtualKeyState(int32_t id) const;
  int32_t GetKeyboardKeyState(int32_t code) const;
  int32_t SetPadThreshold(int32_t pad, int32_t value);
  int32_t GetPadCount() const { return padCount_; }
  platform::HWND GetWindow() const { return window_; }

  void BeginRecord();
  void SetRecordKey(int32_t id);
  void ClearRecord();
  void SuspendRecord();
  void ResumeRecord();
  size_t GetReplayDataSize() const;
  void GetReplayData(void* buffer) const;

  // Refuses (0, nothing changed) a block that IsValidReplayData refuses.
  int SetReplayData(const void* block, size_t size);
  // False for a wrong magic, counts that do not fit the block's size, a state outside 0..3, or an
  // event whose frame is below the one before it (of any key).
  static bool IsValidReplayData(const void* block, size_t size);
  void BeginReplay();
  void EndReplay();
  void SuspendReplay();
  void ResumeReplay();
  bool IsRecording() const { return recording_ != 0; }
  bool IsReplaying() const { return replaying_ != 0; }
  // The frame the recording and the playback have reached; neither moves while suspended.
  int32_t GetRecordFrame() const { return recordFrame_; }
  int32_t GetReplayFrame() const { return replayFrame_; }

 private:
  struct ReplayStep {
    int32_t frame;
    int32_t state;
  };
  struct VirtualKey {
    int32_t id;
    int32_t keyCode;
    int32_t padIndex;  // -1: no pad binding
    int32_t padSlot;
    int32_t recordFlag = 0;
    int32_t replayFlag = 0;
    int32_t state = KEY_FREE;
    // The key's own playback events in frame order, and the first not yet passed, so a frame looks
    // at only what is due for each key.
    std::vector<ReplayStep> playback{};
    size_t nextStep = 0;
  };
  struct Event {
    int32_t frame;
    int32_t id;
    int32_t state;
  };
  struct Snapshot {
    int32_t id;
    int32_t state;
  };

  VirtualKey* FindKey(int32_t id);
  const VirtualKey* FindKey(int32_t id) const;
  static int32_t Transition(int32_t old, bool down);
  void RestoreSnapshot(bool recordKeys);

  platform::HWND window_ = nullptr;
  std::unique_ptr<platform::InputBackend> backend_;
  uint8_t keyboard_[256] = {};
  platform::PadState pads_[platform::kMaxPads];
  bool padRead_[platform::kMaxPads] = {};
  int32_t thresholds_[platform::kMaxPads] = {500, 500, 500, 500};
  int32_t padCount_ = 0;
  int32_t recordFrame_ = 0;
  int32_t replayFrame_ = 0;
  int32_t recording_ = 0;
  int32_t replaying_ = 0;
  std::vector<VirtualKey> keys_;
  std::vector<Event> recorded_;
  std::vector<Snapshot> snapshot_;
  int32_t states_[kStateCount] = {};
};

// The one input object (set by the constructor, cleared by the destructor).
CDirectInput* GetDirectInput();
