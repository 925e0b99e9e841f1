/*
 * Runs CDirectInput against a scripted backend, and checks two SDL conversion functions on their
 * own. A Rig binds ids to key codes and pad slots, and each Frame call sets the keyboard bytes and
 * runs one Update, so key states and replay frames advance one step per call. The states compare
 * as FREE 0, PUSH 1, PULL 2 and HOLD 3, the numbers stored in replay blocks. A block holds an
 * 11-byte tag, a key count, the ids, an event count, then 12-byte events of frame, id and state,
 * as little-endian 32-bit values. Playback needs an accepted SetReplayData before BeginReplay.
 */
#include "framework/input/direct_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "tests/support/scripted_input.h"

namespace {

using testsupport::ScriptedInput;

// DirectInput key codes in decimal: kLeft 203 is 0xCB and kZ 44 is 0x2C, as in the scancode
// mapping test at the end.
constexpr int kLeft = 203, kRight = 205, kUp = 200, kDown = 208, kA = 30, kZ = 44, kS = 31, kX = 45,
              kLShift = 42, kLCtrl = 29, kEscape = 1, kC = 46;

// The input object owns the backend; devices is a plain pointer into it, taken before the move,
// and must not be used once input is gone.
struct Rig {
  ScriptedInput* devices;
  std::unique_ptr<CDirectInput> input;
  explicit Rig(int padCount = 0) {
    auto backend = std::make_unique<ScriptedInput>();
    backend->pads.resize(padCount);
    backend->readable.assign(padCount, true);
    devices = backend.get();
    input = std::make_unique<CDirectInput>(nullptr, std::move(backend));
  }
  // The start-up bindings, with the default "Key" record slots.
  void AddStartupKeys() {
    // Arguments are id, key code, pad and slot. Slots 0 to 3 read the pad's axes as left, right,
    // up and down; slot 5 reads button 1.
    input->AddVirtualKey(0, kLeft, 0, 0);
    input->AddVirtualKey(1, kRight, 0, 1);
    input->AddVirtualKey(2, kUp, 0, 2);
    input->AddVirtualKey(3, kDown, 0, 3);
    input->AddVirtualKey(4, kA, 0, 7);
    input->AddVirtualKey(5, kZ, 0, 5);
    input->AddVirtualKey(6, kS, 0, 4);
    input->AddVirtualKey(7, kX, 0, 7);
    // Id 10 is added before 8, and replay blocks list keys in this registration order, so moving
    // the line breaks the table-order test.
    input->AddVirtualKey(10, kX, 0, 7);
    input->AddVirtualKey(8, kZ, 0, 5);
    input->AddVirtualKey(9, kLShift, 0, 6);
    input->AddVirtualKey(11, kLCtrl, 0, 8);
    input->AddVirtualKey(12, kEscape, 0, 9);
    // Pad -1 and slot -1 leave this key with the keyboard alone.
    input->AddVirtualKey(13, kC, -1, -1);
  }
  // Codes not listed count as up, since all 256 bytes are cleared first. Calling it twice with the
  // same code therefore means a held key, and leaving the code out means a release.
  void Frame(std::initializer_list<int> down) {
    std::memset(devices->keys, 0, 256);
    for (int code : down) devices->keys[code] = 0x80;
    input->Update();
  }
};

TEST(DirectInput, KeyStateTransitionsFollowPressAndRelease) {
  Rig rig;
  // Held three frames, released, pressed again, then pressed right after a one-frame release.
  struct Step {
    bool down;
    int32_t expected;
  } steps[] = {{true, KEY_PUSH}, {true, KEY_HOLD}, {true, KEY_HOLD}, {false, KEY_PULL},
               {false, KEY_FREE}, {true, KEY_PUSH}, {false, KEY_PULL}, {true, KEY_HOLD}};
  // The state comes from the previous state and the current byte. A key that is down gives PUSH
  // after FREE but HOLD after PULL, so the last step, pressed one frame after the release, expects
  // HOLD and no second PUSH.
  for (const Step& s : steps) {
    rig.Frame(s.down ? std::initializer_list<int>{kZ} : std::initializer_list<int>{});
    EXPECT_EQ(rig.input->GetKeyboardKeyState(kZ), s.expected);
  }
  // Code 255 is never updated.
  rig.Frame({255});
  EXPECT_EQ(rig.input->GetKeyboardKeyState(255), KEY_FREE);
}

TEST(DirectInput, FailedKeyboardReadKeepsLastBytes) {
  Rig rig;
  rig.Frame({kZ});
  rig.devices->keyboardReadable = false;
  // Update is called directly because Frame would clear the scripted bytes. The failed read leaves
  // kZ down from the frame before, so its state moves on from PUSH to HOLD instead of dropping to
  // PULL.
  rig.input->Update();
  EXPECT_EQ(rig.input->GetKeyboardKeyState(kZ), KEY_HOLD);
}

TEST(DirectInput, VirtualKeysRegistrationAndSharedKeyboardKeys) {
  Rig rig;
  rig.AddStartupKeys();
  EXPECT_EQ(rig.input->AddVirtualKey(5, kC, 0, 1), 0);  // first binding kept
  rig.Frame({kZ, kX});
  // Ids 5 and 8 share kZ, 7 and 10 share kX; one press must reach both ids of a pair.
  for (int id : {5, 8, 7, 10}) EXPECT_EQ(rig.input->GetVirtualKeyState(id), KEY_PUSH) << id;
  EXPECT_EQ(rig.input->GetVirtualKeyState(99), KEY_FREE);
  EXPECT_EQ(rig.input->GetVirtualKeyState(13), KEY_FREE);
  rig.Frame({kC});
  // Id 5 reports the release of kZ although kC is now down, which proves that the refused second
  // binding did not replace the first.
  EXPECT_EQ(rig.input->GetVirtualKeyState(5), KEY_PULL);
  EXPECT_EQ(rig.input->GetVirtualKeyState(13), KEY_PUSH);
}

TEST(DirectInput, PadThresholdAndPriority) {
  Rig rig(1);
  rig.AddStartupKeys();
  struct Case {
    int32_t x, y;
    int32_t left, right, up, down;
  } cases[] = {
      {-500, 0, KEY_FREE, KEY_FREE, KEY_FREE, KEY_FREE},
      {-501, 0, KEY_PUSH, KEY_FREE, KEY_FREE, KEY_FREE},
      {600, 501, KEY_PULL, KEY_PUSH, KEY_FREE, KEY_PUSH},
      {0, -1000, KEY_FREE, KEY_PULL, KEY_PUSH, KEY_PULL},
  };
  // The cases run on one rig, so each starts from the states the last one left. The default
  // threshold is 500 and must be exceeded: -500 does nothing, -501 pushes left. Going to x 600
  // then pulls left and pushes right in the same frame.
  for (const Case& c : cases) {
    rig.devices->pads[0].x = c.x;
    rig.devices->pads[0].y = c.y;
    rig.Frame({});
    EXPECT_EQ(rig.input->GetVirtualKeyState(0), c.left) << c.x;
    EXPECT_EQ(rig.input->GetVirtualKeyState(1), c.right) << c.x;
    EXPECT_EQ(rig.input->GetVirtualKeyState(2), c.up) << c.y;
    EXPECT_EQ(rig.input->GetVirtualKeyState(3), c.down) << c.y;
  }
  // Button 1 is slot 5 (shot); the keyboard wins even when it only reports PULL.
  rig.devices->pads[0] = {};
  rig.devices->pads[0].buttons[1] = 0x80;
  // Keyboard and pad both start down. In the next frame the keyboard reports PULL while the pad is
  // at HOLD, and PULL is returned; once the keyboard is FREE, the pad's HOLD shows through.
  rig.Frame({kZ});
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PULL);
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_HOLD);
  // The threshold of a present pad can be changed, that of an absent one not.
  rig.input->SetPadThreshold(0, 100);
  rig.input->SetPadThreshold(2, 100);
  // 150 lies under the default 500 but over the new 100, so the PUSH can come only from the
  // changed threshold.
  rig.devices->pads[0].x = 150;
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(1), KEY_PUSH);
}

TEST(DirectInput, UnreadablePadReadsAllUpAndOutOfRangeBindingMeansNone) {
  Rig rig(1);
  rig.input->AddVirtualKey(8, kZ, 0, 5);
  // Button 1 is held below and slot 5 would read it, yet ids 20 and 21 stay FREE: a pad or slot
  // out of range is taken as no pad binding, not wrapped to a valid one.
  rig.input->AddVirtualKey(20, 0x10, 4, 5);    // pad outside 0..3
  rig.input->AddVirtualKey(21, 0x11, 0, 32);   // slot outside 0..31
  rig.devices->pads[0].buttons[1] = 0x80;
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PUSH);
  EXPECT_EQ(rig.input->GetVirtualKeyState(20), KEY_FREE);
  EXPECT_EQ(rig.input->GetVirtualKeyState(21), KEY_FREE);
  // Unlike the keyboard, which keeps its last bytes, a pad that cannot be read counts as released.
  // The held button passes through PULL to FREE and does not stick.
  rig.devices->readable[0] = false;  // unplugged while held
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PULL);
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_FREE);
}

TEST(DirectInput, ReplayDataGoldenBlock) {
  Rig rig;
  rig.input->AddVirtualKey(8, kZ, 0, 5);
  rig.input->ClearRecord();
  rig.input->BeginRecord();
  rig.input->SetRecordKey(8);
  rig.Frame({kZ});
  rig.Frame({kZ});
  // 11 for the tag, 4 for the key count, 4 for one id, 4 for the event count and 2 events of 12
  // make 47.
  ASSERT_EQ(rig.input->GetReplayDataSize(), 47u);
  std::vector<uint8_t> block(47);
  rig.input->GetReplayData(block.data());
  // The two events read {0, 8, 1} and {1, 8, 3}: frame 0 PUSH, frame 1 HOLD.
  const std::vector<uint8_t> golden = {
      0x52, 0x45, 0x50, 0x4C, 0x41, 0x59, 0x44, 0x41, 0x54, 0x41, 0x00, 1, 0, 0, 0, 8, 0, 0, 0,
      2,    0,    0,    0,    0,    0,    0,    0,    8,    0,    0,    0, 1, 0, 0, 0, 1, 0, 0, 0,
      8,    0,    0,    0,    3,    0,    0,    0};
  EXPECT_EQ(block, golden);
}

TEST(DirectInput, RecordedKeysListedInTableOrderAndEmptyRecordSizes) {
  Rig rig;
  rig.AddStartupKeys();
  // With no keys and no events, the tag and the two counts remain: 11 + 4 + 4.
  EXPECT_EQ(rig.input->GetReplayDataSize(), 19u);
  rig.input->BeginRecord();
  for (int id : {0, 1, 2, 3, 5, 8, 9, 10, 11, 13}) rig.input->SetRecordKey(id);
  rig.Frame({});
  ASSERT_EQ(rig.input->GetReplayDataSize(), 15u + 40 + 4);
  // GetReplayData is given no buffer size, so the buffer must be sized from GetReplayDataSize
  // first.
  std::vector<uint8_t> block(rig.input->GetReplayDataSize());
  rig.input->GetReplayData(block.data());
  std::vector<uint32_t> ids;
  // Ids start at byte 15, after the tag and key count. Reading the low byte is enough for ids
  // below 256.
  for (int i = 0; i < 10; ++i) ids.push_back(block[15 + 4 * i]);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 3, 5, 10, 8, 9, 11, 13}));
}

TEST(DirectInput, RecordingPlaysBackInTheSameFrames) {
  Rig rig;
  rig.AddStartupKeys();
  rig.input->ClearRecord();
  rig.input->BeginRecord();
  rig.input->SetRecordKey(8);
  std::vector<int32_t> live;
  for (int frame = 0; frame < 14; ++frame) {
    bool down = frame >= 4 && frame <= 9;
    rig.Frame(down ? std::initializer_list<int>{kZ} : std::initializer_list<int>{});
    live.push_back(rig.input->GetVirtualKeyState(8));
  }
  std::vector<uint8_t> block(rig.input->GetReplayDataSize());
  rig.input->GetReplayData(block.data());
  ASSERT_EQ(block.size(), 19u + 4 + 12 * 4);
  // An event is stored when the state changes, not per frame: frames 5 to 9 are all HOLD and give
  // one event, and the FREE frames before the press give none.
  const uint32_t expected[4][3] = {{4, 8, 1}, {5, 8, 3}, {10, 8, 2}, {11, 8, 0}};
  for (int i = 0; i < 4; ++i)
    for (int f = 0; f < 3; ++f) EXPECT_EQ(block[23 + 12 * i + 4 * f], expected[i][f]);

  rig.input->ClearRecord();
  rig.input->EndReplay();
  // Loading comes after ClearRecord and EndReplay, and BeginReplay then counts frames from 0
  // again, which is what lines the replay up with live[frame].
  ASSERT_EQ(rig.input->SetReplayData(block.data(), block.size()), 1);
  rig.input->BeginReplay();
  for (int frame = 0; frame < 14; ++frame) {
    rig.Frame({kX});  // live keys other than the replayed one still count
    EXPECT_EQ(rig.input->GetVirtualKeyState(8), live[frame]) << frame;
    // Id 10 is not listed in the block, so it follows the live kX key during playback.
    EXPECT_EQ(rig.input->GetVirtualKeyState(10), frame == 0 ? KEY_PUSH : KEY_HOLD);
  }
}

TEST(DirectInput, SuspendedRecordingFreezesTheCounter) {
  Rig rig;
  rig.AddStartupKeys();
  rig.input->BeginRecord();
  rig.input->SetRecordKey(8);
  rig.Frame({});
  rig.Frame({});
  rig.input->SuspendRecord();
  // Key states keep advancing while recording is suspended; only the frame counter stands still at
  // 2. The PUSH falls within the pause, so the first recorded event is a HOLD.
  for (int i = 0; i < 5; ++i) rig.Frame({kZ});  // held while paused
  rig.input->ResumeRecord();
  rig.Frame({kZ});
  std::vector<uint8_t> block(rig.input->GetReplayDataSize());
  ASSERT_EQ(block.size(), 19u + 4 + 12);
  rig.input->GetReplayData(block.data());
  EXPECT_EQ(block[23], 2);  // frame 2: the first frame after the resume
  EXPECT_EQ(block[31], KEY_HOLD);
}

TEST(DirectInput, SuspendedReplayFollowsLiveKeysAndResumes) {
  Rig rig;
  rig.AddStartupKeys();
  // One key, 8, with one event: PUSH in frame 0.
  const uint8_t block[] = {'R', 'E', 'P', 'L', 'A', 'Y', 'D', 'A', 'T', 'A', 0, 1, 0, 0, 0, 8, 0, 0, 0,
                           1,   0,   0,   0,   0,   0,   0,   0,   8,   0,   0, 0, 1, 0, 0, 0};
  rig.input->EndReplay();
  ASSERT_EQ(rig.input->SetReplayData(block, sizeof block), 1);
  rig.input->BeginReplay();
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PUSH);
  rig.input->SuspendReplay();
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_FREE);
  rig.input->ResumeReplay();
  rig.Frame({});
  // No event follows frame 0, so the replayed state stays PUSH and comes back after the pause.
  // Playback does not turn a PUSH into HOLD by itself.
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PUSH);
}

TEST(DirectInput, BadReplayBlocksAreRefusedAndChangeNothing) {
  std::vector<uint8_t> good = {'R', 'E', 'P', 'L', 'A', 'Y', 'D', 'A', 'T', 'A', 0, 1, 0, 0, 0, 8, 0, 0,
                               0,   1,   0,   0,   0,   0,   0,   0,   0,   8,   0, 0, 0, 1, 0, 0, 0};
  std::vector<std::vector<uint8_t>> bad;
  for (size_t i = 0; i < 11; ++i) {
    bad.push_back(good);
    // Flips one bit in each of the 11 tag bytes in turn, the closing zero included.
    bad.back()[i] ^= 1;
  }
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // one byte short
  bad.push_back(good);
  bad.back()[11] = 0xFF, bad.back()[14] = 0xFF;  // key count far past the block
  bad.push_back(good);
  // Bytes 19 to 22 become 0x3F0000FF events; at 12 bytes each that is 0x2F4000BF4, so the size
  // check needs more than 32 bits.
  bad.back()[19] = 0xFF, bad.back()[22] = 0x3F;  // event count overflowing 32 bits when multiplied
  bad.push_back(good);
  bad.back()[31] = 4;  // a state outside 0..3
  for (const auto& b : bad) {
    Rig rig;
    rig.AddStartupKeys();
    EXPECT_EQ(rig.input->SetReplayData(b.data(), b.size()), 0);
    rig.input->BeginReplay();
    rig.Frame({kZ});
    EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PUSH);  // live, not replayed
  }
  // The undamaged block is accepted, so each refusal above comes from its one change. This rig has
  // no keys bound, so a listed id need not be registered.
  Rig rig;
  EXPECT_EQ(rig.input->SetReplayData(good.data(), good.size()), 1);
}

// A REPLAYDATA block listing `keys`, with the events {frame, id, state} in the given order.
std::vector<uint8_t> ReplayBlock(const std::vector<uint32_t>& keys,
                                 const std::vector<std::array<uint32_t, 3>>& events) {
  std::vector<uint8_t> out = {'R', 'E', 'P', 'L', 'A', 'Y', 'D', 'A', 'T', 'A', 0};
  // Writes the low byte first, so 0x80000000 becomes 0, 0, 0, 0x80.
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(keys.size()));
  for (uint32_t id : keys) put(id);
  put(static_cast<uint32_t>(events.size()));
  for (const auto& e : events)
    for (uint32_t v : e) put(v);
  return out;
}

TEST(DirectInput, BlocksWhoseFramesGoBackAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::array<uint32_t, 3>> events;
    bool valid;
  };
  // Frames must not decrease over the whole block, whichever key an event belongs to and even for
  // ids that are not bound. Equal frames are allowed. Frames compare as signed numbers, so
  // 0x80000000 is lower than 5.
  const Case cases[] = {
      {"one key back in frame", {{5, 8, KEY_PUSH}, {3, 8, KEY_HOLD}}, false},
      {"back in frame after another key", {{2, 8, KEY_PUSH}, {4, 5, KEY_PUSH}, {1, 8, KEY_PULL}}, false},
      {"an id that is no key back in frame", {{6, 99, KEY_PUSH}, {0, 99, KEY_PUSH}}, false},
      {"two keys each in order, not with each other", {{5, 8, KEY_PUSH}, {3, 5, KEY_PUSH}}, false},
      {"keys interleaved out of step, with an id that is no key",
       {{0, 99, KEY_PUSH}, {2, 8, KEY_PUSH}, {1, 5, KEY_PUSH}, {2, 99, KEY_HOLD}, {3, 8, KEY_HOLD}, {3, 8, KEY_PULL},
        {2, 5, KEY_HOLD}, {4, 5, KEY_PULL}, {5, 99, KEY_PULL}, {5, 8, KEY_FREE}},
       false},
      {"a frame of 2^31 reads as a negative one, before frame 5", {{5, 8, KEY_PUSH}, {0x80000000u, 8, KEY_HOLD}}, false},
      {"one key twice in a frame", {{3, 8, KEY_PUSH}, {3, 8, KEY_HOLD}}, true},
      {"two keys in one frame, then one", {{3, 8, KEY_PUSH}, {3, 5, KEY_PUSH}, {4, 8, KEY_HOLD}}, true},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> block = ReplayBlock({8, 5, 99}, c.events);
    // The static check and SetReplayData must give the same verdict on each block.
    EXPECT_EQ(CDirectInput::IsValidReplayData(block.data(), block.size()), c.valid) << c.what;
    Rig rig;
    rig.AddStartupKeys();
    EXPECT_EQ(rig.input->SetReplayData(block.data(), block.size()), c.valid ? 1 : 0) << c.what;
  }
}

TEST(DirectInput, PlaybackAppliesEachKeysEventsInTheirFramesAmongOtherKeysAndIds) {
  // Keys 8 and 5 interleaved, one frame holding events of both and of an id that is no key (99).
  const std::vector<uint8_t> block = ReplayBlock(
      {8, 5, 99}, {{0, 99, KEY_PUSH}, {1, 5, KEY_PUSH}, {2, 8, KEY_PUSH}, {2, 99, KEY_HOLD}, {2, 5, KEY_HOLD},
                   {3, 8, KEY_HOLD}, {3, 8, KEY_PULL}, {4, 5, KEY_PULL}, {5, 99, KEY_PULL}, {5, 8, KEY_FREE}});
  Rig rig;
  rig.AddStartupKeys();
  rig.input->EndReplay();
  ASSERT_EQ(rig.input->SetReplayData(block.data(), block.size()), 1);
  rig.input->BeginReplay();
  // A state lasts until the key's next event. In frame 3 key 8 gets HOLD and then PULL, and the
  // later one wins; frame 4 has no event for it, so PULL stays until FREE in frame 5.
  const int32_t key8[] = {KEY_FREE, KEY_FREE, KEY_PUSH, KEY_PULL, KEY_PULL, KEY_FREE, KEY_FREE};
  const int32_t key5[] = {KEY_FREE, KEY_PUSH, KEY_HOLD, KEY_HOLD, KEY_PULL, KEY_PULL, KEY_PULL};
  for (int frame = 0; frame < 7; ++frame) {
    rig.Frame({});
    EXPECT_EQ(rig.input->GetVirtualKeyState(8), key8[frame]) << frame;
    EXPECT_EQ(rig.input->GetVirtualKeyState(5), key5[frame]) << frame;
  }
  // A second block after EndReplay starts from its own events only.
  rig.input->EndReplay();
  const std::vector<uint8_t> next = ReplayBlock({8}, {{1, 8, KEY_PUSH}});
  ASSERT_EQ(rig.input->SetReplayData(next.data(), next.size()), 1);
  rig.input->BeginReplay();
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_FREE);
  EXPECT_EQ(rig.input->GetVirtualKeyState(5), KEY_FREE);  // no longer replayed, and up
  rig.Frame({});
  EXPECT_EQ(rig.input->GetVirtualKeyState(8), KEY_PUSH);
}

TEST(DirectInput, NoBackendReadsNothing) {
  CDirectInput input(nullptr, nullptr);
  input.AddVirtualKey(8, kZ, 0, 5);
  input.Update();
  EXPECT_EQ(input.GetVirtualKeyState(8), KEY_FREE);
  // Constructing the object is enough to make GetDirectInput return it.
  EXPECT_EQ(GetDirectInput(), &input);
}

TEST(SdlInput, AxisScalingWithQuarterDeadZone) {
  struct Case {
    int16_t raw;
    int32_t expected;
  } cases[] = {{0, 0},      {8191, 0},    {-8192, 0},  {16384, 333}, {-16384, -333},
               {24575, 667}, {32767, 1000}, {-32768, -1000}};
  // Travel beyond the dead zone is stretched over 0 to 1000 and rounded to nearest: 16384 is a
  // third of the way and gives 333, 24575 is two thirds and gives 667.
  for (const Case& c : cases) EXPECT_EQ(platform::ScaleJoystickAxis(c.raw), c.expected) << c.raw;
}

TEST(SdlInput, ScancodesMapToDirectInputCodes) {
  // SDL scancodes are USB usage ids: A=4, Z=29, Escape=41, Left=80, keypad 8=96, LShift=225, RCtrl=228.
  struct Case {
    // A signed int wider than the table, so that -1 and 100000 can be tried; like the unmapped 0,
    // they must give code 0.
    int scancode;
    uint8_t dik;
  } cases[] = {{4, 0x1E}, {29, 0x2C}, {41, 0x01}, {80, 0xCB}, {96, 0x48},
               {225, 0x2A}, {228, 0x9D}, {0, 0}, {-1, 0}, {100000, 0}};
  for (const Case& c : cases) EXPECT_EQ(platform::DikFromSdlScancode(c.scancode), c.dik) << c.scancode;
}

}  // namespace
