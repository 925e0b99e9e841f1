// The replay list reads of each replay file what its line shows, not the key data of the play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/record_file.h"
#include "front/script_panel.h"
#include "tests/front/front_driver.h"
#include "tests/front/replay_fixture.h"
#include "tests/support/read_call_count.h"

namespace fronttest {
namespace {

// A replay of the script with 4 MB of key data after the records a line shows.
std::string LongReplay(const std::string& id, const std::string& name) {
  const std::string shown = ReplayFileBytes({.id = id, .name = name, .score = 3, .replayName = "SeranA"});
  CRecordFile file;
  EXPECT_EQ(file.ReadFromImage(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()), 1);
  const std::vector<uint8_t> keys(4 << 20, 0x5A);
  file.SetRecord("KeyData1", keys.data(), static_cast<uint32_t>(keys.size()));
  const std::vector<uint8_t> bytes = file.BuildImage();
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReplayListRead, LinesOfLongReplaysReadOnlyTheirHeaders) {
  const std::string id = "sorvan010va.txtAlpha";
  FrontDriver d({{"script/a.txt", "#Sorvane\n#Title[Alpha]\n"},
                 {"replay/a_replay00.dat", LongReplay(id, "Numbered")},
                 {"replay/long play.dat", LongReplay(id, "User")}});
  CScriptInfo info;
  info.path = "script\\a.txt";
  info.title = "Alpha";
  CSelectScriptB panel(info, 256);
  const uint64_t before = testsupport::ReadByteCount();
  panel.BuildReplayList();
  const uint64_t read = testsupport::ReadByteCount() - before;
  ASSERT_EQ(panel.replays.size(), 2u);
  EXPECT_EQ(panel.replays[0].label, "No.00");
  EXPECT_EQ(panel.replays[0].replayName, "SeranA");
  EXPECT_EQ(panel.replays[1].label, "User");
  EXPECT_EQ(panel.GetItems().size(), 3u);
  EXPECT_LT(read, 256u * 1024) << "bytes read for two replays of 4 MB each";
}

}  // namespace
}  // namespace fronttest
