// Start-up reads the "Device" record of config.dat over the defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/error_log.h"
#include "framework/app/game_app_base.h"
#include "platform/program_directory.h"
#include "tests/support/config_file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// The magic can be replaced so that a case can build a file that is well formed but is not a
// settings file.
std::vector<uint8_t> ConfigFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records,
                                const char* magic = "CONFIG_FILEv000") {
  return testsupport::ConfigFileBytes(records, magic);
}

// The header is filled only on request because it tells two outcomes apart: it stays zero when no
// settings file could be read, and holds the current tag when a readable file had no usable Device
// record.
DeviceSettings Defaults(bool withHeader) {
  DeviceSettings s;
  // Clears the whole struct, since the test compares it byte by byte with memcmp.
  std::memset(&s, 0, sizeof s);
  s.colorDepth = 16;
  s.showLauncher = 1;
  if (withHeader) std::memcpy(s.header, "CONFIG_v004", 12);
  return s;
}

// Color depth, launcher flag and the other single fields differ from the defaults, so a record
// that was not applied shows up in the comparison.
DeviceSettings Custom() {
  DeviceSettings s;
  std::memset(&s, 0, sizeof s);
  std::memcpy(s.header, "CONFIG_v004", 12);
  s.reserved = 7;
  s.frameSkip = -1;
  s.colorDepth = 32;
  s.fullScreen = 1;
  for (int i = 0; i < 8; ++i) s.item[i] = i % 2;
  s.musicPortIndex = 3;
  s.showLauncher = 0;
  return s;
}

// A size below the struct's cuts the record short, and a larger one pads it with 0xEE, so bytes
// past the struct are recognisable if they are ever used.
std::vector<uint8_t> Bytes(const DeviceSettings& s, size_t n = sizeof(DeviceSettings)) {
  const auto* p = reinterpret_cast<const uint8_t*>(&s);
  std::vector<uint8_t> out(p, p + std::min(n, sizeof s));
  out.resize(n, 0xEE);
  return out;
}

struct Case {
  const char* name;
  std::optional<std::vector<uint8_t>> file;  // nothing: no config.dat
  DeviceSettings expected;
};

std::vector<Case> Cases() {
  // The first 28 bytes are the 12-byte header and the four fields set here. What follows keeps its
  // default, so showLauncher stays 1 although the record was made from a struct that has 0.
  DeviceSettings shortRecord = Defaults(false);
  std::memcpy(shortRecord.header, "CONFIG_v004", 12);
  shortRecord.frameSkip = -1;
  shortRecord.colorDepth = 32;
  shortRecord.fullScreen = 1;
  shortRecord.reserved = 7;
  DeviceSettings olderTag = Custom();
  std::memcpy(olderTag.header, "CONFIG_v003", 12);
  DeviceSettings noNul = Custom();
  // Index 11 is where the terminator of the 11-character tag belongs. The visible text still
  // matches, so this case passes only if the NUL is compared too.
  noNul.header[11] = 'x';
  return {
      {"missing file", std::nullopt, Defaults(false)},
      {"whole record", ConfigFile({{"Device", Bytes(Custom())}}), Custom()},
      {"short record overwrites only its length", ConfigFile({{"Device", Bytes(Custom(), 28)}}), shortRecord},
      {"longer record: only 68 bytes count", ConfigFile({{"Key", {1, 2}}, {"Device", Bytes(Custom(), 80)}}), Custom()},
      {"older header gives defaults", ConfigFile({{"Device", Bytes(olderTag)}}), Defaults(true)},
      {"header without its NUL gives defaults", ConfigFile({{"Device", Bytes(noNul)}}), Defaults(true)},
      {"no Device record gives defaults", ConfigFile({{"Option", {1, 2, 3}}}), Defaults(true)},
      {"empty Device record gives defaults", ConfigFile({{"Device", {}}}), Defaults(true)},
      {"not a settings file", ConfigFile({{"Device", Bytes(Custom())}}, "DATA_FILE"), Defaults(false)},
      {"truncated settings file", std::vector<uint8_t>{'C', 'O', 'N'}, Defaults(false)},
  };
}

TEST(AppSettingsTest, DeviceRecordIsReadOverTheDefaults) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps one case's config.dat from being found by the next,
    // which matters for the missing file.
    testsupport::TempDir dir;
    if (c.file) dir.Write("config.dat", *c.file);
    platform::SetApplicationDirectory(dir.internal());
    CGameAppBase app;
    ASSERT_EQ(app.Init(nullptr), 1);
    // Compares every byte, while the two checks after it name a field when a case fails.
    EXPECT_EQ(std::memcmp(&app.GetDeviceSettings(), &c.expected, sizeof(DeviceSettings)), 0);
    EXPECT_EQ(app.GetDeviceSettings().frameSkip, c.expected.frameSkip);
    EXPECT_EQ(app.GetDeviceSettings().showLauncher, c.expected.showLauncher);
    // DirectMusic port selection has no counterpart: the port stays the software synthesizer.
    const Guid synth{0x58C2B4D0, 0x46E7, 0x11D1, {0x89, 0xAC, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
    EXPECT_EQ(app.GetMusicPort(), synth);
  }
}

TEST(AppSettingsTest, InitStartsRunningAndActiveInTheApplicationDirectory) {
  testsupport::TempDir dir;
  platform::SetApplicationDirectory(dir.internal());
  EXPECT_EQ(GetGameApp(), nullptr);
  {
    // The inner scope ends the app's life before the last checks, which expect both global
    // pointers to be null again.
    CGameAppBase app;
    EXPECT_EQ(GetGameApp(), &app);
    EXPECT_EQ(app.IsRunning(), 0);
    // An arbitrary value that the test only expects to get back from GetInstance.
    app.Init(reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(app.IsRunning(), 1);
    EXPECT_EQ(app.IsActive(), 1);
    EXPECT_EQ(app.GetInstance(), reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(app.GetCurrentDirectory(), dir.internal());
    // The trailing backslash lets file names be appended directly to the directory.
    EXPECT_EQ(app.GetCurrentDirectory().back(), '\\');
    ASSERT_NE(GetErrorLog(), nullptr);
  }
  EXPECT_EQ(GetGameApp(), nullptr);
  EXPECT_EQ(GetErrorLog(), nullptr);  // nothing logs into a deleted log
}

TEST(AppSettingsTest, ErrorLogFormatsIntoItsBufferAndCutsLongText) {
  CError log;
  EXPECT_EQ(log.Log("%s=%d", "MaxTextureWidth", 2048), 0);
  EXPECT_STREQ(log.GetLastText(), "MaxTextureWidth=2048");
  std::string longText(5000, 'x');
  EXPECT_EQ(log.Log("%s", longText.c_str()), 0);
  // Of the 5000 characters only what fits is kept, with one byte left for the terminator.
  EXPECT_EQ(std::strlen(log.GetLastText()), CError::kBufferSize - 1);
  EXPECT_EQ(log.LogError("text"), 0);
  EXPECT_EQ(log.SetLogLevel(2), 0);
  EXPECT_EQ(log.SetInfo("label", "text", 1), 0);
  EXPECT_EQ(log.Update(), 0);
}

}  // namespace
