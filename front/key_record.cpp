/*
 * Reads the pad settings from the configuration file and binds the virtual keys to keyboard and
 * pad. An unreadable file or a record without the tag leaves the defaults.
 */
#include "front/key_record.h"

#include <cstring>
#include <vector>

#include "framework/file/config_file.h"
#include "platform/little_endian.h"
#include "framework/input/direct_input.h"

namespace {
constexpr size_t kRecordSize = 52;
}  // namespace

KeyRecord ReadKeyRecord(const std::string& configPath) {
  KeyRecord keys;
  CConfigFile config;
  if (!config.ReadFromFile(configPath)) return keys;
  const std::vector<uint8_t> record = config.GetRecord("Key");
  static constexpr char kTag[] = "KEY002";  // with its NUL
  // The size test comes first so that the compare stays inside a short record.
  if (record.size() < sizeof kTag || std::memcmp(record.data(), kTag, sizeof kTag) != 0) return keys;
  // The record's bytes over the defaults, as far as it reaches.
  int32_t* const fields[] = {&keys.shot,  &keys.bomb,      &keys.slow,  &keys.skip, &keys.ok,
                             &keys.cancel, &keys.threshold, &keys.pause, &keys.user};
  // Sixteen filler bytes stand for the record's head, so field i lies at 16 + 4 * i in both.
  std::vector<uint8_t> bytes(16);
  for (int32_t* field : fields) PutU32(&bytes, static_cast<uint32_t>(*field));
  // A 28-byte record replaces shot, bomb and slow and leaves the other six at their defaults;
  // bytes past 52 are ignored.
  std::memcpy(bytes.data(), record.data(), record.size() < kRecordSize ? record.size() : kRecordSize);
  for (size_t i = 0; i < 9; ++i) *fields[i] = static_cast<int32_t>(LoadU32(bytes.data() + 16 + 4 * i));
  return keys;
}

void DefineVirtualKeys(CDirectInput& input, const KeyRecord& keys) {
  struct Binding {
    int32_t id;
    int32_t keyCode;
    int32_t button;
  };
  // Ids 5 and 8 share key code 0x2C, and 7 and 10 share 0x2D, while their pad buttons are set
  // separately.
  const Binding bindings[] = {
      {0, 0xCB, 0},           {1, 0xCD, 1},         {2, 0xC8, 2},         {3, 0xD0, 3},
      {4, 0x1E, 7},           {5, 0x2C, keys.ok},   {6, 0x1F, 4},         {7, 0x2D, keys.cancel},
      {10, 0x2D, keys.bomb},  {8, 0x2C, keys.shot}, {9, 0x2A, keys.slow}, {11, 0x1D, keys.skip},
      {12, 0x01, keys.pause}, {13, 0x2E, keys.user},
  };
  input.SetPadThreshold(0, keys.threshold);
  for (const Binding& b : bindings) input.AddVirtualKey(b.id, b.keyCode, 0, b.button);
}
