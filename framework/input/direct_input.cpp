/*
 * Turns raw keyboard and pad readings into a table of key states, and records or plays back the
 * states of virtual keys. Update polls the devices, steps the table, advances playback and last
 * samples the keys being recorded, so the recorder sees the states of the current frame. A virtual
 * key's state field is shared: the recorder keeps the last state it noted there, playback the
 * state it gives out. Keys have to be added before SetRecordKey or SetReplayData can find them.
 */
#include "framework/input/direct_input.h"

#include <algorithm>
#include <cstring>

#include "framework/app/error_log.h"
#include "platform/little_endian.h"

namespace {

CDirectInput* g_directInput = nullptr;

constexpr char kReplayMagic[11] = {'R', 'E', 'P', 'L', 'A', 'Y', 'D', 'A', 'T', 'A', '\0'};

void PutU32(uint8_t*& out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
  out += 4;
}

void Log(const char* text) {
  if (CError* log = GetErrorLog()) log->Log("%s", text);
}

}  // namespace

CDirectInput* GetDirectInput() { return g_directInput; }

CDirectInput::CDirectInput(platform::HWND window)
    : CDirectInput(window, platform::CreateSdlInputBackend()) {}

CDirectInput::CDirectInput(platform::HWND window, std::unique_ptr<platform::InputBackend> backend)
    : window_(window), backend_(std::move(backend)) {
  Log("CDirectInputを初期化します。");
  if (!backend_) Log("CDInput初期化失敗");
  // Bounds every later pad loop, since pads_, thresholds_ and the pad part of states_ have room
  // for kMaxPads pads.
  if (backend_) padCount_ = std::clamp(backend_->PadCount(), 0, platform::kMaxPads);
  Log(padCount_ > 0 ? "CDirectInput ジョイパッド初期化成功" : "CDirectInput ジョイパッド初期化失敗");
  Log("CDirectInput初期化終了");
  g_directInput = this;
}

CDirectInput::~CDirectInput() {
  // Destroying an older object must not unregister a newer one that has taken its place.
  if (g_directInput == this) g_directInput = nullptr;
}

// Readings of down, down, up, up from FREE give PUSH, HOLD, PULL, FREE, so a second call in one
// frame would cut PUSH and PULL short.
int32_t CDirectInput::Transition(int32_t old, bool down) {
  if (down) return old == KEY_FREE ? KEY_PUSH : KEY_HOLD;
  return (old == KEY_PUSH || old == KEY_HOLD) ? KEY_PULL : KEY_FREE;
}

void CDirectInput::Update() {
  if (backend_) {
    backend_->Poll();
    // A failed read keeps last frame's bytes, as a lost keyboard did.
    uint8_t keys[256];
    if (backend_->ReadKeyboard(keys)) std::memcpy(keyboard_, keys, sizeof keys);
    for (int p = 0; p < padCount_; ++p) {
      // A pad that cannot be read or was unplugged reads as all up, so nothing stays held.
      padRead_[p] = backend_->ReadPad(p, pads_[p]);
      if (!padRead_[p]) pads_[p] = platform::PadState{};
    }
  }

  for (int code = 0; code < 255; ++code) {
    int32_t& s = states_[128 + code];
    // The top bit of a key's byte means down; keyboard code 28 lands in states_[156], behind the
    // 128 pad slots.
    s = Transition(s, (keyboard_[code] & 0x80) != 0);
  }

  for (int p = 0; p < padCount_; ++p) {
    const platform::PadState& pad = pads_[p];
    int32_t t = thresholds_[p];
    int32_t* slots = &states_[kPadSlots * p];
    // The comparison is strict: at the default threshold of 500, x = -501 presses slot 0 and x =
    // -500 does not.
    slots[0] = Transition(slots[0], pad.x < -t);
    slots[1] = Transition(slots[1], pad.x > t);
    slots[2] = Transition(slots[2], pad.y < -t);
    slots[3] = Transition(slots[3], pad.y > t);
    for (int b = 0; b < 16; ++b) slots[4 + b] = Transition(slots[4 + b], (pad.buttons[b] & 0x80) != 0);
  }

  if (replaying_) {
    // BeginReplay leaves the counter at -1, so the first Update plays frame 0, the number the
    // recorder gives its first frame.
    ++replayFrame_;
    // A key's events of this frame apply in block order (the last wins); one of an earlier frame is
    // passed over unapplied, as the counter never comes back to it.
    for (VirtualKey& key : keys_) {
      while (key.nextStep < key.playback.size() && key.playback[key.nextStep].frame <= replayFrame_) {
        const ReplayStep& step = key.playback[key.nextStep++];
        if (step.frame == replayFrame_) key.state = step.state;
      }
    }
  }

  if (recording_) {
    for (VirtualKey& key : keys_) {
      if (!key.recordFlag) continue;
      int32_t s = GetVirtualKeyState(key.id);
      // Only changes are stored: a key held for 60 frames costs four events, PUSH, HOLD, PULL and
      // FREE.
      if (s != key.state) {
        key.state = s;
        recorded_.push_back({recordFrame_, key.id, s});
      }
    }
    ++recordFrame_;
  }
}

// The pointer aims into keys_, so it must not be kept across AddVirtualKey, whose push_back may
// move the elements.
CDirectInput::VirtualKey* CDirectInput::FindKey(int32_t id) {
  for (VirtualKey& key : keys_)
    if (key.id == id) return &key;
  return nullptr;
}

const CDirectInput::VirtualKey* CDirectInput::FindKey(int32_t id) const {
  for (const VirtualKey& key : keys_)
    if (key.id == id) return &key;
  return nullptr;
}

int CDirectInput::AddVirtualKey(int32_t id, int32_t keyCode, int32_t padIndex, int32_t padSlot) {
  if (FindKey(id)) return 0;
  VirtualKey key{id, keyCode, padIndex, padSlot};
  // Bindings come from config.dat unchecked; a binding outside the state table means none.
  if (padIndex < 0 || padIndex >= platform::kMaxPads || padSlot < 0 || padSlot >= kPadSlots) {
    // GetVirtualKeyState takes a negative padIndex as no pad and so never indexes states_ with a
    // bad binding. The key code needs no such check, as GetKeyboardKeyState tests its range.
    key.padIndex = -1;
    key.padSlot = -1;
  }
  keys_.push_back(key);
  return 1;
}

int32_t CDirectInput::GetKeyboardKeyState(int32_t code) const {
  if (code < 0 || code > 255) return KEY_FREE;
  return states_[128 + code];
}

int32_t CDirectInput::GetVirtualKeyState(int32_t id) const {
  const VirtualKey* key = FindKey(id);
  if (!key) return KEY_FREE;
  // Keys the replay block does not list still read the devices during playback.
  if (replaying_ && key->replayFlag) return key->state;
  int32_t s = GetKeyboardKeyState(key->keyCode);
  // The keyboard wins whenever it is not FREE, even with PULL while the pad button is held.
  // Otherwise pad 1, slot 4 reads states_[36].
  if (s != KEY_FREE) return s;
  if (padCount_ == 0 || key->padIndex < 0) return KEY_FREE;
  return states_[kPadSlots * key->padIndex + key->padSlot];
}

int32_t CDirectInput::SetPadThreshold(int32_t pad, int32_t value) {
  if (pad >= 0 && pad < padCount_) thresholds_[pad] = value;
  return pad;
}

// Events already in recorded_ stay; ClearRecord is what empties them, along with the key marks.
void CDirectInput::BeginRecord() {
  recording_ = 1;
  recordFrame_ = 0;
}

void CDirectInput::SetRecordKey(int32_t id) {
  if (VirtualKey* key = FindKey(id)) {
    key->recordFlag = 1;
    // FREE is also where BeginReplay starts each key, so a key that is up at first needs no event.
    key->state = KEY_FREE;
  }
}

void CDirectInput::ClearRecord() {
  for (VirtualKey& key : keys_) {
    key.recordFlag = 0;
    key.state = KEY_FREE;
  }
  recordFrame_ = 0;
  recording_ = 0;
  recorded_.clear();
}

void CDirectInput::SuspendRecord() {
  if (!recording_) return;
  // The states are saved because a replay run in the meantime overwrites them, and the recorder
  // would then compare against the wrong last state.
  for (const VirtualKey& key : keys_)
    if (key.recordFlag) snapshot_.push_back({key.id, key.state});
  recording_ = 0;
}

// Both kinds of suspension share snapshot_, and a restore for either one empties it.
void CDirectInput::RestoreSnapshot(bool recordKeys) {
  for (VirtualKey& key : keys_) {
    if (!(recordKeys ? key.recordFlag : key.replayFlag)) continue;
    for (const Snapshot& entry : snapshot_)
      if (entry.id == key.id) key.state = entry.state;
  }
  snapshot_.clear();
}

void CDirectInput::ResumeRecord() {
  if (recording_) return;
  RestoreSnapshot(true);
  recording_ = 1;
}

size_t CDirectInput::GetReplayDataSize() const {
  size_t k = 0;
  for (const VirtualKey& key : keys_)
    if (key.recordFlag) ++k;
  // 19 is the 11-byte magic and two 4-byte counts. Two keys and five events give 19 + 8 + 60 = 87
  // bytes.
  return 19 + 4 * k + 12 * recorded_.size();
}

// The caller provides GetReplayDataSize() bytes, with no key marked and no Update in between, as
// either could lengthen the block.
void CDirectInput::GetReplayData(void* buffer) const {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  std::memcpy(out, kReplayMagic, sizeof kReplayMagic);
  out += sizeof kReplayMagic;
  uint32_t k = 0;
  for (const VirtualKey& key : keys_)
    if (key.recordFlag) ++k;
  PutU32(out, k);
  for (const VirtualKey& key : keys_)
    if (key.recordFlag) PutU32(out, static_cast<uint32_t>(key.id));
  PutU32(out, static_cast<uint32_t>(recorded_.size()));
  for (const Event& e : recorded_) {
    PutU32(out, static_cast<uint32_t>(e.frame));
    PutU32(out, static_cast<uint32_t>(e.id));
    PutU32(out, static_cast<uint32_t>(e.state));
  }
}

bool CDirectInput::IsValidReplayData(const void* block, size_t size) {
  const uint8_t* in = static_cast<const uint8_t*>(block);
  if (!in || size < 19 || std::memcmp(in, kReplayMagic, sizeof kReplayMagic) != 0) return false;
  // A replay file is outside input: every count must fit the stored block.
  uint64_t k = LoadU32(in + 11);
  // This must pass before the event count is read: with k = 2 that count sits at byte 23, so 27
  // bytes are needed. The 64-bit sums cannot wrap for 32-bit counts.
  if (15 + 4 * k + 4 > size) return false;
  uint64_t n = LoadU32(in + 15 + 4 * k);
  if (19 + 4 * k + 12 * n > size) return false;
  const uint8_t* events = in + 19 + 4 * k;
  // The recorder writes frames in ascending order. Playback walks each key's events on their own,
  // which applies what a scan of the whole block that stops at the first later frame applies only
  // while no event comes back in frame, whatever its key.
  int32_t lastFrame = INT32_MIN;
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* e = events + 12 * i;
    const int32_t frame = static_cast<int32_t>(LoadU32(e));  // as playback keeps it
    if (LoadU32(e + 8) > KEY_HOLD || frame < lastFrame) return false;
    lastFrame = frame;
  }
  return true;
}

int CDirectInput::SetReplayData(const void* block, size_t size) {
  // Checked before any key is touched; the unchecked reads below rely on it.
  if (!IsValidReplayData(block, size)) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(block);
  uint64_t k = LoadU32(in + 11);
  uint64_t n = LoadU32(in + 15 + 4 * k);
  const uint8_t* events = in + 19 + 4 * k;
  // Events are appended to each key's playback, so EndReplay has to run before another block is
  // loaded, or its events queue behind the old ones.
  for (uint64_t i = 0; i < k; ++i) {
    if (VirtualKey* key = FindKey(static_cast<int32_t>(LoadU32(in + 15 + 4 * i)))) key->replayFlag = 1;
  }
  // An event of an id that is no key could never be applied: it is not kept.
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* e = events + 12 * i;
    if (VirtualKey* key = FindKey(static_cast<int32_t>(LoadU32(e + 4))))
      key->playback.push_back({static_cast<int32_t>(LoadU32(e)), static_cast<int32_t>(LoadU32(e + 8))});
  }
  return 1;
}

void CDirectInput::BeginReplay() {
  replaying_ = 1;
  replayFrame_ = -1;
  for (VirtualKey& key : keys_) key.state = KEY_FREE;
}

// Drops the loaded events as well, so playing the same block again takes another SetReplayData.
void CDirectInput::EndReplay() {
  replaying_ = 0;
  for (VirtualKey& key : keys_) {
    key.replayFlag = 0;
    key.playback.clear();
    key.nextStep = 0;
  }
}

// While suspended, the replayed keys read the devices again, and nextStep keeps each key's place
// in its events.
void CDirectInput::SuspendReplay() {
  if (!replaying_) return;
  for (const VirtualKey& key : keys_)
    if (key.replayFlag) snapshot_.push_back({key.id, key.state});
  replaying_ = 0;
}

void CDirectInput::ResumeReplay() {
  replaying_ = 1;
  RestoreSnapshot(false);
}
