// The program runs from whatever directory a user unpacks it into: the directory's own name never
// passes through the system code page, so names the code page lacks work as well as any other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/file/file_reader.h"
#include "framework/file/pack_writer.h"
#include "framework/file/record_file.h"
#include "platform/path_resolver.h"
#include "tests/support/program_directory.h"

namespace {

// Appends the least significant byte first, whatever the byte order of the host.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

// config.dat holding one "Device" record that asks for variable pacing.
std::string ConfigWithVariablePacing() {
  DeviceSettings device;
  // The whole struct is copied into the file as raw bytes, so padding and fields not set below
  // must be zero, not leftover stack contents.
  std::memset(&device, 0, sizeof device);
  // 12 bytes are the 11 characters and their terminating zero; the 16 in the file signature below
  // likewise include one.
  std::memcpy(device.header, "CONFIG_v004", 12);
  device.frameSkip = -1;
  device.colorDepth = 32;
  const std::string key = "Device";
  std::string out("CONFIG_FILEv000", 16);
  PutU32(out, 1);
  PutU32(out, static_cast<uint32_t>(key.size()));
  out += key;
  // Position of the record's data from the start of the file. 16 + 4 + 4 + 6 = 30 bytes are
  // written so far, and this field and the size field after it take 8 more, giving 38.
  PutU32(out, static_cast<uint32_t>(out.size() + 8));
  PutU32(out, sizeof device);
  out.append(reinterpret_cast<const char*>(&device), sizeof device);
  return out;
}

std::string Text(const CFileReader& r) { return std::string(reinterpret_cast<const char*>(r.GetData()), r.GetSize()); }

TEST(InstallPath, EveryProgramDirectoryNameFindsAndWritesItsFiles) {
  // The names are UTF-8 bytes. A literal is split before "e" because a hex escape would otherwise
  // take that letter as another digit.
  for (const char* name : {"Game", "Fran\xC3\xA7oise", "Stra\xC3\x9F" "e", "\xEB\x8B\xA4\xEC\x9A\xB4\xEB\xA1\x9C\xEB\x93\x9C",
                           "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xBA\xD0\xB8", "\xE4\xB8\x8B\xE8\xBD\xBD",
                           "My Games"}) {
    SCOPED_TRACE(name);
    testsupport::ProgramDirectory program(name);
    const testsupport::TempDir& files = program.dir();
    files.Write("config.dat", ConfigWithVariablePacing());
    files.Write("img/Disk.txt", "on disk");
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BuildPackArchive({{"packed.txt", {'i', 'n', ' ', 'p', 'a', 'c', 'k'}, true}}, &archive, &error));
    files.Write("data.pak", archive);
    CGameAppBase& app = program.app();
    ASSERT_EQ(app.GetCurrentDirectory(), files.internal());
    // Start-up again, now that config.dat is there.
    app.Init(nullptr);
    EXPECT_EQ(app.GetDeviceSettings().frameSkip, -1);
    EXPECT_EQ(app.GetDeviceSettings().colorDepth, 32);

    CFileReader r;
    // The case differs from the name on disk, and the path is absolute; the next load reaches the
    // same file by a relative path.
    ASSERT_EQ(r.Load(app.GetCurrentDirectory() + "IMG\\disk.txt"), 1);
    EXPECT_EQ(Text(r), "on disk");
    ASSERT_EQ(r.Load("img\\Disk.txt"), 1);
    EXPECT_EQ(Text(r), "on disk");
    app.AddPackFile("data.pak");
    ASSERT_EQ(app.GetPackList().size(), 1u);
    ASSERT_EQ(r.Load(app.GetCurrentDirectory() + "script\\packed.txt"), 1);
    EXPECT_EQ(Text(r), "in pack");
    EXPECT_EQ(r.GetPackPath(), app.GetCurrentDirectory() + "data.pak");

    ASSERT_TRUE(platform::CreateDirectories(app.GetCurrentDirectory() + "replay"));
    CRecordFile written;
    written.SetRecord("Header", "saved", 5);
    ASSERT_EQ(written.WriteToFile(app.GetCurrentDirectory() + "replay\\x.dat"), 1);
    // Looks through the real directory path, so a file written under a converted directory name
    // would not pass.
    EXPECT_TRUE(std::filesystem::is_regular_file(files.path() / "replay" / "x.dat"));
    CRecordFile back;
    ASSERT_EQ(back.ReadFromFile(app.GetCurrentDirectory() + "replay\\X.DAT"), 1);
    EXPECT_EQ(back.GetRecord("Header"), std::vector<uint8_t>({'s', 'a', 'v', 'e', 'd'}));
  }
}

TEST(InstallPath, TheInternalFormIsTheSystemCodePage) {
  testsupport::TempDir dir("\xE4\xB8\x8B\xE8\xBD\xBD");  // two characters GBK holds
  const std::string internal = dir.internal();
  // Two bytes for each of the two characters and the closing backslash make 5.
  EXPECT_EQ(internal.substr(internal.size() - 5), "\xCF\xC2\xD4\xD8\\");
  testsupport::TempDir lossy("Stra\xC3\x9F" "e");  // a character it lacks
  EXPECT_EQ(lossy.internal().substr(lossy.internal().size() - 7), "Stra?e\\");
}

}  // namespace
