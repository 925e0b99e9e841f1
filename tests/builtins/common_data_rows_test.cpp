// The common-data rows through the real machine on a stage scene with a program directory: the
// default and named areas, the save files and their names, the allowed directories, playback, the
// replay copy, and the rows without a scene.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "framework/file/pack_writer.h"
#include "framework/file/record_file.h"
#include "script/language_builtins.h"
#include "script/run_budget.h"
#include "stg/stage/common_data_paths.h"
#include "tests/builtins/builtin_world.h"
#include "tests/builtins/common_data_bytes.h"
#include "tests/support/scoped_step_budgets.h"

namespace builtintest {
namespace {

namespace fs = std::filesystem;
using script::script_kind;
using script::script_value;

// Runs common-data statements from small scripts and checks both what the script sees and what
// lands on disk. Script wraps the statements in a MainLoop, runs them on the table of the chosen
// script kind and joins the values given to Out into one string, while error_ takes the machine's
// error. The areas belong to the fixture's stage scene, so entries set by one Script call are
// there for the next, and the steps of a test build on each other. Some tests call the scene or
// the path functions directly where the script layer would add nothing.
class CommonDataRowsTest : public BuiltinWorld {
 protected:
  // The script path fixes the default save file as script\a\boss_save.dat. The boss.txt written
  // here is also used later as an existing file that a save must not overwrite.
  void SetUp() override {
    BuiltinWorld::SetUp();
    Write("script/a/boss.txt", "script");
    scene_->SetScriptPath("script\\a\\boss.txt");
  }

  // The values given to Out, described and joined by spaces; the machine's error in error_.
  std::string Script(const std::string& statements, script_kind kind = script_kind::stage) {
    // Values kept in the scene's areas carry types from the scene's registry, so compiling and
    // describing must use the same one. After scene_.reset() the test's own registry takes over.
    script::type_registry* registry = scene_ != nullptr ? scene_->GetTypeRegistry().get() : &types_;
    std::string joined;
    for (const script_value& v : Run("@MainLoop { " + statements + " }", nullptr, kind, registry))
      joined += (joined.empty() ? "" : " ") + Describe(v, *registry);
    return joined;
  }
  // Reals are cut to whole numbers, so 2.0 reads as "2". An empty array has the string type and
  // shows as two quotes, and any other array shows as a question mark.
  static std::string Describe(const script_value& v, const script::type_registry& types) {
    if (v.is_empty()) return "empty";
    if (v.get_type() == types.boolean_type()) return v.as_boolean() ? "true" : "false";
    if (v.get_type() == types.string_type()) return "'" + script::to_mbcs(v.as_string()) + "'";
    if (v.get_type() == types.real_type()) return std::to_string(static_cast<int>(v.as_real()));
    return "?";
  }
  fs::path File(const std::string& relative) const { return dir_->dir().path() / relative; }
  // A file that can't be opened reads as an empty string, so a test that compares contents should
  // first make sure that the file has some.
  std::string Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Bytes ReadBytes(const std::string& relative) const {
    const std::string text = Read(relative);
    return Bytes(text.begin(), text.end());
  }
  std::vector<std::string> FilesIn(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(File(relative))) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order. The sort is by byte, which puts capitals first:
    // "Boss_Save.dat" comes before "boss.txt".
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const CCommonDataEntry& e : scene_->GetCommonData().Default()->GetEntries()) keys.push_back(e.key);
    return keys;
  }
};

TEST_F(CommonDataRowsTest, DefaultAndNamedAreas) {
  // The third result is 1 and not 5, because the area holds its own value and the later change to
  // a[0] doesn't reach it. Creating "A" a second time keeps its entry q. A key that isn't a string
  // is turned into text, so the real 1 is stored under "1.000000". Length gives 6 because the
  // script gets the text NoData for an absent key.
  EXPECT_EQ(Script("Out(GetCommonData(\"x\")); Out(length(GetCommonData(\"x\")));"
                   "let a = [1, 2]; SetCommonData(\"k\", a); a[0] = 5; Out(GetCommonData(\"k\")[0]);"
                   "Out(GetCommonDataDefault(\"m\", 7)); Out(GetCommonDataDefault(\"k\", 7)[1]);"
                   "CreateCommonDataArea(\"A\"); SetCommonDataEx(\"A\", \"q\", true); CreateCommonDataArea(\"A\");"
                   "Out(GetCommonDataEx(\"A\", \"q\")); Out(IsCommonDataAreaExists(\"A\"));"
                   "Out(IsCommonDataAreaExists(\"a\")); Out(GetCommonDataDefaultEx(\"A\", \"none\", 3));"
                   "DeleteCommonDataEx(\"A\", \"q\"); Out(GetCommonDataEx(\"A\", \"q\"));"
                   "DeleteCommonData(\"k\"); Out(GetCommonData(\"k\"));"
                   "SetCommonData(1, 2); Out(GetCommonData(\"1.000000\"));"),
            "'NoData' 6 1 7 2 true true false 3 'NoData' 'NoData' 2");
  EXPECT_EQ(error_, "");
  // Values set from one script kind are read by another: the scene holds them.
  Script("SetCommonDataEx(\"A\", \"shared\", 9);", script_kind::enemy);
  // Written by an enemy script and read by a dialogue script: two engines and two tables, with
  // only the scene in common.
  EXPECT_EQ(Script("Out(GetCommonDataEx(\"A\", \"shared\"));", script_kind::dialogue), "9");
  // A retry's reset leaves a new empty default area only.
  scene_->GetCommonData().Reset();
  EXPECT_EQ(Script("Out(GetCommonData(\"1.000000\")); Out(IsCommonDataAreaExists(\"A\"));"), "'NoData' false");
}

// An Ex row that names an unknown area ends the script. Neither the Out around the row nor the
// Out(1) after it delivers a value, hence the empty result.
TEST_F(CommonDataRowsTest, ExRowsNamingAMissingAreaRaiseTheScriptError) {
  const char* rows[] = {"GetCommonDataEx(\"x\", \"k\")",      "GetCommonDataDefaultEx(\"x\", \"k\", 1)",
                        "SetCommonDataEx(\"x\", \"k\", 1)",   "ClearCommonDataEx(\"x\")",
                        "DeleteCommonDataEx(\"x\", \"k\")",   "SaveCommonDataEx(\"x\", \"script\\x.dat\")"};
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Script(std::string("Out(") + row + "); Out(1);"), "");
    EXPECT_EQ(error_, "[x]是个不存在的公共数据空间");
  }
  // The area is looked up before anything is written, so the failed save leaves no file behind.
  EXPECT_FALSE(fs::exists(File("script/x.dat")));
  // Loading is the exception among the Ex rows: for an unknown area it returns false and the
  // script goes on.
  EXPECT_EQ(Script("Out(LoadCommonDataEx(\"x\", \"script\\x.dat\"));"), "false");
  EXPECT_EQ(error_, "");
}

TEST_F(CommonDataRowsTest, SaveFilesKeepTheEntryOrderAndTheFormat) {
  // The second Set of b keeps its first place, so the file has b before a, in the order of
  // insertion and not of the alphabet.
  EXPECT_EQ(Script("SetCommonData(\"b\", 1); SetCommonData(\"a\", 2); SetCommonData(\"b\", 1); Out(SaveCommonData());"),
            "true");
  EXPECT_EQ(HexOf(ReadBytes("script/a/boss_save.dat")),
            HexOf(Block(2, "01 00 00 00 62 " + kRealOne + " 01 00 00 00 61 " + kRealTwo)));
  // The entry c is set just before the load and is gone after it, because a load replaces the
  // whole area.
  EXPECT_EQ(Script("ClearCommonData(); SetCommonData(\"c\", 3); Out(LoadCommonData()); Out(GetCommonData(\"a\"));"
                   "Out(GetCommonData(\"c\"));"),
            "true 2 'NoData'");
  EXPECT_EQ(Keys(), std::vector<std::string>({"b", "a"}));
  // Without its file the load is false and the area empty all the same.
  fs::remove(File("script/a/boss_save.dat"));
  EXPECT_EQ(Script("Out(LoadCommonData()); Out(GetCommonData(\"a\"));"), "false 'NoData'");
  EXPECT_TRUE(Keys().empty());

  // A file of the script's choice under the allowed directories.
  EXPECT_EQ(Script("CreateCommonDataArea(\"A\"); SetCommonDataEx(\"A\", \"v\", 4); Out(SaveCommonDataEx(\"A\", "
                   "\"Script\\a\\..\\mine.dat\")); ClearCommonDataEx(\"A\");"
                   "Out(LoadCommonDataEx(\"A\", \"script/mine.dat\")); Out(GetCommonDataEx(\"A\", \"v\"));"),
            "true true 4");
  EXPECT_EQ(error_, "");
  // The file holds the entry v = 4 and nothing about the area "A", so a block can be loaded into
  // an area of another name. The path was given as Script\a\..\mine.dat and ended up in the
  // existing directory script.
  EXPECT_EQ(HexOf(ReadBytes("script/mine.dat")), HexOf(Block(1, "01 00 00 00 76 00 00 00 00 00 00 00 00 00 00 10 40")));

  struct Case {
    const char* statements;
    const char* error;
    const char* results;
  };
  // An empty result means that the error ended the script before Out(1). Bad paths and unreadable
  // files raise an error with the path as the script gave it, while saving to a bare directory
  // only returns false and lets the script run on.
  const Case errors[] = {
      {"Out(SaveCommonDataEx(\"\", \"save\\x.dat\")); Out(1);", "[save\\x.dat]无法保存", ""},
      {"Out(LoadCommonDataEx(\"\", \"script\\none.dat\")); Out(1);", "[script\\none.dat]读取失败", ""},
      {"Out(LoadCommonDataEx(\"\", \"x.dat\")); Out(1);", "[x.dat]文件不能读取", ""},
      {"Out(LoadCommonDataEx(\"\", \"script\\\")); Out(1);", "[script\\]读取失败", ""},
      {"Out(SaveCommonDataEx(\"\", \"script\\\")); Out(1);", "", "false 1"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.statements);
    EXPECT_EQ(Script(c.statements), c.results);
    EXPECT_EQ(error_, c.error);
  }
  // The refused save to save\x.dat must not create the directory either.
  EXPECT_FALSE(fs::exists(File("save")));
}

TEST_F(CommonDataRowsTest, PlaybackNeverWritesButReadsTheSaveFile) {
  Script("SetCommonData(\"k\", 1); SaveCommonData();");
  const std::string saved = Read("script/a/boss_save.dat");
  // Read gives an empty string for an absent file, and the later comparison with saved would then
  // hold for the wrong reason.
  ASSERT_FALSE(saved.empty());
  scene_->playbackFlag = 1;
  // The third call names an area that doesn't exist and still returns false without an error, so
  // in playback the save is turned down before the area is looked up.
  EXPECT_EQ(Script("SetCommonData(\"k\", 2); Out(SaveCommonData()); Out(SaveCommonDataEx(\"\", \"script\\p.dat\"));"
                   "Out(SaveCommonDataEx(\"missing\", \"script\\p.dat\"));"),
            "false false false");
  EXPECT_EQ(error_, "");
  EXPECT_EQ(Read("script/a/boss_save.dat"), saved);
  EXPECT_FALSE(fs::exists(File("script/p.dat")));
  // The area held 2 in memory, so the 1 comes from the file: loads still work in playback.
  EXPECT_EQ(Script("Out(LoadCommonData()); Out(GetCommonData(\"k\"));"), "true 1");
  // No copy is taken in playback.
  Script("SaveCommonDataInReplayFile();");
  // The area does have an entry at this point, so an empty copy means that none was taken. Even an
  // area without entries would give 16 bytes.
  EXPECT_TRUE(scene_->GetCommonData().Default()->GetReplayCopy().empty());
}

TEST_F(CommonDataRowsTest, WithoutAStageSceneNothingIsRaised) {
  // With the scene gone there are no areas at all, so even the default area, named by the empty
  // string, counts as absent below.
  scene_.reset();
  EXPECT_EQ(Script("Out(GetCommonData(\"k\")); Out(GetCommonDataEx(\"x\", \"k\")); Out(GetCommonDataDefault(\"k\", 4));"
                   "Out(GetCommonDataDefaultEx(\"x\", \"k\", 5)); Out(IsCommonDataAreaExists(\"\"));"
                   "SetCommonData(\"k\", 1); SetCommonDataEx(\"x\", \"k\", 1); ClearCommonDataEx(\"x\");"
                   "CreateCommonDataArea(\"x\"); Out(SaveCommonData()); Out(SaveCommonDataEx(\"x\", \"script\\a.dat\"));"
                   "Out(LoadCommonData()); Out(LoadCommonDataEx(\"x\", \"script\\a.dat\"));"
                   "SaveCommonDataInReplayFile(); Out(LoadCommonDataFromReplayFile());"),
            "'NoData' 'NoData' 4 5 false false false false false false");
  EXPECT_EQ(error_, "");
}

TEST_F(CommonDataRowsTest, AScriptInsideAPackSavesBesideThePack) {
  const std::string text = "script_enemy_main { @Initialize { } @MainLoop { } }";
  std::vector<uint8_t> image;
  std::string error;
  // The pack is a real archive with the script inside, built in memory and then written into the
  // program directory.
  ASSERT_TRUE(BuildPackArchive({{"boss.txt", std::vector<uint8_t>(text.begin(), text.end())}}, &image, &error)) << error;
  dir_->dir().Write("script/pack.dat", std::vector<unsigned char>(image.begin(), image.end()));
  scene_->SetScriptPackPath("script\\pack.dat");
  scene_->SetScriptPath("script\\b\\boss.txt");
  // The name comes from the pack and not from the script path: no script\b directory exists on
  // disk, so a save beside boss.txt would have nowhere to go.
  EXPECT_EQ(scene_->GetCommonDataSavePath(), "script\\pack_save.dat");
  EXPECT_EQ(Script("SetCommonData(\"k\", 1); Out(SaveCommonData());"), "true");
  EXPECT_TRUE(fs::is_regular_file(File("script/pack_save.dat")));
  // A catalogue path that leaves the program directory names no save file.
  scene_->SetScriptPath("..\\outside\\boss2.txt");
  EXPECT_EQ(scene_->GetCommonDataSavePath(), std::nullopt);
  // k was set to 1 above and now reads as NoData: a load without a usable file name returns false
  // but still empties the area.
  EXPECT_EQ(Script("Out(SaveCommonData()); Out(LoadCommonData()); Out(GetCommonData(\"k\"));"), "false false 'NoData'");
  EXPECT_FALSE(fs::exists(dir_->dir().path().parent_path() / "outside"));
}

TEST(CommonDataPathsTest, DefaultSaveNames) {
  struct Case {
    std::string script;
    std::optional<std::string> save;
  };
  // Only an extension in the last path part is replaced: the dot in the directory a.b stays,
  // c.d.txt becomes c.d_save.dat, and a name without an extension just gets the suffix. The byte
  // 0x5C after 0x95 is the second half of one character and must not be taken for a separator.
  // Paths that are rooted or climb above the program directory give no name.
  const Case cases[] = {
      {"script\\a\\boss.txt", "script\\a\\boss_save.dat"},
      {"script\\a.b\\c.d.txt", "script\\a.b\\c.d_save.dat"},
      {"script\\boss", "script\\boss_save.dat"},
      {"script\\\x95\x5C\\boss.txt", "script\\\x95\x5C\\boss_save.dat"},  // a trail byte 0x5C
      {"script\\\x95\x5C.txt", "script\\\x95\x5C_save.dat"},
      {"..\\boss.txt", std::nullopt},
      {"script\\..\\..\\boss.txt", std::nullopt},
      {"\\boss.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(DefaultCommonDataSaveName(c.script), c.save);
  }
}

TEST(CommonDataPathsTest, AllowedDirectoriesAndTheFileUsed) {
  struct Case {
    std::string path;
    std::optional<std::string> file;
  };
  // The path is resolved first and checked afterwards, so script\a\..\x.dat passes as script\x.dat
  // while script\..\x.dat becomes x.dat and is refused. The directory is matched without regard to
  // letter case but the given spelling is returned. The whole first part must match, so
  // scripts\x.dat doesn't pass for script.
  const Case cases[] = {
      {"script\\x.dat", "script\\x.dat"},
      {"player\\p.dat", "player\\p.dat"},
      {"snapshot\\a\\b.dat", "snapshot\\a\\b.dat"},
      {"Script\\x.dat", "Script\\x.dat"},
      {"script/x.dat", "script\\x.dat"},
      {"script\\a\\..\\x.dat", "script\\x.dat"},
      {"script\\", "script\\"},
      {"save\\x.dat", std::nullopt},
      {"x.dat", std::nullopt},
      {"script\\..\\x.dat", std::nullopt},
      {"script\\a\\..\\..\\x.dat", std::nullopt},
      {"..\\game\\script\\x.dat", std::nullopt},
      {"\\script\\x.dat", std::nullopt},
      {"/script/x.dat", std::nullopt},
      {"C:\\script\\x.dat", std::nullopt},
      {"scripts\\x.dat", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ConfineCommonDataPath(c.path), c.file);
  }
}

TEST_F(CommonDataRowsTest, ALinkInTheDirectoryIsResolvedByName) {
  testsupport::TempDir outside;
  fs::create_directories(outside.path() / "target");
  fs::create_directory_symlink(outside.path() / "target", File("script/link"));
  // The ".." cancels the word link in the path text, which gives script\x.dat. Left to the file
  // system, it would follow the link first and end in the parent of its target, outside the
  // program directory.
  EXPECT_EQ(Script("SetCommonData(\"k\", 1); Out(SaveCommonDataEx(\"\", \"script\\link\\..\\x.dat\"));"), "true");
  EXPECT_TRUE(fs::is_regular_file(File("script/x.dat")));
  EXPECT_FALSE(fs::exists(outside.path() / "x.dat"));
}

TEST_F(CommonDataRowsTest, ASaveGoesThroughAFolderTheUserLinkedElsewhere) {
  testsupport::TempDir outside;
  fs::create_directories(outside.path() / "shots");
  fs::create_directories(outside.path() / "other");
  // Here the allowed directory itself is a link, set up by the user, and saves follow it. The
  // second link sits inside the folder it leads to and points to a sibling of that folder.
  fs::create_directory_symlink(outside.path() / "shots", File("snapshot"));
  fs::create_directory_symlink(outside.path() / "other", outside.path() / "shots/link");
  EXPECT_EQ(Script("SetCommonData(\"k\", 1); Out(SaveCommonDataEx(\"\", \"snapshot\\x.dat\"));"), "true");
  EXPECT_TRUE(fs::is_regular_file(outside.path() / "shots/x.dat"));
  // Below it a link that leads out of where the folder leads is refused.
  EXPECT_EQ(Script("Out(SaveCommonDataEx(\"\", \"snapshot\\link\\x.dat\"));"), "");
  // The refusal takes the form of the error for a forbidden path, not of a plain false, because
  // the target lies outside the place the snapshot folder leads to.
  EXPECT_EQ(error_, "[snapshot\\link\\x.dat]无法保存");
  EXPECT_FALSE(fs::exists(outside.path() / "other/x.dat"));
}

TEST_F(CommonDataRowsTest, SavesGoNeitherThroughLinksNorOverFilesOfAnotherKind) {
  testsupport::TempDir outside;
  outside.Write("victim.dat", "theirs");
  fs::create_directory_symlink(outside.path(), File("script/link"));
  fs::create_symlink(outside.path() / "victim.dat", File("script/save.dat"));
  Write("script/victim.txt", "another script's file");
  // A block without entries is still a common-data file, so mine.dat may be overwritten, whereas
  // the two text files may not.
  const Bytes mine = Block(0, "");
  dir_->dir().Write("script/mine.dat", std::vector<unsigned char>(mine.begin(), mine.end()));
  struct Case {
    const char* path;
    const char* error;    // a path that leads out is refused as one outside the directories
    const char* results;  // a file of another kind is a failed save
  };
  // Two kinds of refusal: a path that passes through a link or ends at one raises the error and
  // ends the script, while an existing file of another kind gives false and the script reaches
  // Out(1).
  const Case cases[] = {
      {"script\\link\\x.dat", "[script\\link\\x.dat]无法保存", ""},
      {"script\\link\\victim.dat", "[script\\link\\victim.dat]无法保存", ""},
      {"script\\link\\new\\x.dat", "[script\\link\\new\\x.dat]无法保存", ""},
      {"script\\save.dat", "[script\\save.dat]无法保存", ""},
      {"script\\victim.txt", "", "false 1"},
      {"script\\a\\boss.txt", "", "false 1"},
      {"script\\mine.dat", "", "true 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Script(std::string("SetCommonData(\"k\", 1); Out(SaveCommonDataEx(\"\", \"") + c.path + "\")); Out(1);"),
              c.results);
    EXPECT_EQ(error_, c.error);
  }
  // Joining an absolute path onto the program directory yields the absolute path, so FilesIn lists
  // the outside directory here. The single name shows that neither x.dat nor the directory new was
  // created there.
  EXPECT_EQ(FilesIn(outside.path().string()), std::vector<std::string>{"victim.dat"});
  EXPECT_EQ(testsupport::ReadFileBytes(outside.path() / "victim.dat"), "theirs");
  // The link itself must survive too: a save that replaced it with a regular file would leave
  // victim.dat alone and still be wrong.
  EXPECT_TRUE(fs::is_symlink(File("script/save.dat")));
  EXPECT_EQ(Read("script/victim.txt"), "another script's file");
  EXPECT_EQ(Read("script/a/boss.txt"), "script");
  EXPECT_EQ(ReadBytes("script/mine.dat"), scene_->GetCommonData().Default()->Serialize().value());

  // The default save file is held to the same: a link there, or a file of another kind, fails the save.
  fs::create_symlink(outside.path() / "victim.dat", File("script/a/boss_save.dat"));
  // For the default file the link gives false and no script error, unlike the Ex row with a path
  // of the script's choice.
  EXPECT_EQ(Script("Out(SaveCommonData());"), "false");
  EXPECT_TRUE(fs::is_symlink(File("script/a/boss_save.dat")));
  fs::remove(File("script/a/boss_save.dat"));
  Write("script/a/boss_save.dat", "notes");
  EXPECT_EQ(Script("Out(SaveCommonData());"), "false");
  EXPECT_EQ(Read("script/a/boss_save.dat"), "notes");
  EXPECT_EQ(testsupport::ReadFileBytes(outside.path() / "victim.dat"), "theirs");
  // Reads still follow links.
  const Bytes theirs = Block(1, "01 00 00 00 6B " + kRealTwo);
  outside.Write("data.dat", std::vector<unsigned char>(theirs.begin(), theirs.end()));
  // The same directory link that stopped the saves above is followed for a load.
  EXPECT_EQ(Script("Out(LoadCommonDataEx(\"\", \"script\\link\\data.dat\")); Out(GetCommonData(\"k\"));"), "true 2");
}

TEST_F(CommonDataRowsTest, FailedSavesLeaveTheOldFileAndOddTargetsAreRefused) {
  scene_->GetCommonData().Default()->Set("k", script_value(scene_->GetTypeRegistry()->real_type(), 1.0));
  // An existing file of another letter case is replaced, not joined by a second one.
  const Bytes old = Block(0, "");
  dir_->dir().Write("script/a/Boss_Save.dat", std::vector<unsigned char>(old.begin(), old.end()));
  ASSERT_TRUE(scene_->SaveCommonDataArea("script\\a\\boss_save.dat", ""));
  // One save file in the listing means that the save found Boss_Save.dat by a match that ignores
  // case and kept its name on disk.
  EXPECT_EQ(FilesIn("script/a"), std::vector<std::string>({"Boss_Save.dat", "boss.txt"}));
  EXPECT_EQ(ReadBytes("script/a/Boss_Save.dat"), scene_->GetCommonData().Default()->Serialize().value());
  // A missing directory is not made.
  EXPECT_FALSE(scene_->SaveCommonDataArea("script\\none\\x.dat", ""));
  EXPECT_FALSE(fs::exists(File("script/none")));
  // A directory or a FIFO at the target: false, without blocking; a load of either (or of nothing) too.
  fs::create_directory(File("script/dir.dat"));
  // Opening a FIFO normally blocks until the other end is opened too, so a save or load that
  // simply opened the target would hang the game.
  ASSERT_EQ(mkfifo(File("script/fifo.dat").c_str(), 0600), 0);
  for (const char* target : {"script\\dir.dat", "script\\fifo.dat", "script\\missing.dat"}) {
    SCOPED_TRACE(target);
    // Run on another thread so that a blocked call is reported after ten seconds and doesn't go
    // unnoticed as a stalled test.
    auto save = std::async(std::launch::async, [&] { return scene_->SaveCommonDataArea(target, ""); });
    ASSERT_EQ(save.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // For missing.dat only the return in time is checked: its directory exists, so that save may
    // well succeed and leave a file for the load to find.
    if (std::string(target) != "script\\missing.dat") EXPECT_FALSE(save.get());
    auto load = std::async(std::launch::async, [&] { return scene_->LoadCommonDataArea(target, "other"); });
    ASSERT_EQ(load.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    if (std::string(target) != "script\\missing.dat") EXPECT_FALSE(load.get());
  }
  // The FIFO is still a FIFO, so the failed save didn't replace it with a regular file.
  EXPECT_TRUE(fs::is_fifo(File("script/fifo.dat")));
  // A read-only directory (not for a user the permissions do not hold back).
  if (geteuid() != 0) {
    const Bytes before = ReadBytes("script/a/Boss_Save.dat");
    // Without write permission on the directory no file can be created or renamed in it, even
    // though Boss_Save.dat itself could still be written to. The value is changed below so that a
    // save that did get through would alter the bytes.
    fs::permissions(File("script/a"), fs::perms::owner_read | fs::perms::owner_exec);
    scene_->GetCommonData().Default()->Set("k", script_value(scene_->GetTypeRegistry()->real_type(), 2.0));
    EXPECT_FALSE(scene_->SaveCommonDataArea("script\\a\\boss_save.dat", ""));
    // Write permission has to come back before the nesting check further down, or that save would
    // fail because of the directory and say nothing about the depth.
    fs::permissions(File("script/a"), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes("script/a/Boss_Save.dat"), before);
    // No temporary file is left beside the old one either.
    EXPECT_EQ(FilesIn("script/a"), std::vector<std::string>({"Boss_Save.dat", "boss.txt"}));
  }
  // A value nested too deep: nothing written, the old file as it was.
  const Bytes before = ReadBytes("script/a/Boss_Save.dat");
  script::type_registry& types = *scene_->GetTypeRegistry();
  script_value deep(types.real_type(), 1.0);
  // 257 rounds give one level more than a block may hold, so serialization fails before there are
  // any bytes to write.
  for (int i = 0; i < 257; ++i) {
    script_value array(types.string_type(), std::u16string_view());
    array.append_element(types.array_type_of(deep.get_type()), deep);
    deep = array;
  }
  scene_->GetCommonData().Default()->Set("deep", deep);
  EXPECT_FALSE(scene_->SaveCommonDataArea("script\\a\\boss_save.dat", ""));
  EXPECT_EQ(ReadBytes("script/a/Boss_Save.dat"), before);
}

TEST_F(CommonDataRowsTest, AWriteThatWalksPastItsLimitEndsTheScriptAndWritesNothing) {
  // 24 levels of shared pairs: 2^25 arrays behind a value of a few dozen bytes. A budget the walk
  // cannot spend, so that its own limit is what ends it.
  testsupport::ScopedStepBudgets budgets(uint64_t{1} << 40, 0);
  // Gives both files and the replay copy good contents first. All three come from the same area
  // with the same entry, so the bytes are equal and one saved block serves for every comparison
  // below.
  EXPECT_EQ(Script("SetCommonData(\"k\", 1); Out(SaveCommonData()); SaveCommonDataInReplayFile();"
                   "Out(SaveCommonDataEx(\"\", \"script\\mine.dat\"));", script_kind::enemy),
            "true true");
  const Bytes saved = ReadBytes("script/a/boss_save.dat");
  const std::vector<uint8_t> copy = scene_->GetCommonData().Default()->GetReplayCopy();
  for (const char* row : {"SaveCommonData()", "SaveCommonDataEx(\"\", \"script\\mine.dat\")",
                          "SaveCommonDataInReplayFile()"}) {
    SCOPED_TRACE(row);
    // The result "1" shows that storing the shared value is allowed and that the script ends
    // inside the row under test: neither the row's own result nor Out(2) arrives.
    EXPECT_EQ(Script(std::string("let x = [true]; loop(24) { x = [x, x]; } SetCommonData(\"k\", x); Out(1);") +
                         "Out(" + row + "); Out(2);",
                     script_kind::enemy),
              "1");
    EXPECT_EQ(error_, script::kWalkLimitMessage);
    EXPECT_EQ(ReadBytes("script/a/boss_save.dat"), saved);
    EXPECT_EQ(ReadBytes("script/mine.dat"), saved);
    EXPECT_EQ(scene_->GetCommonData().Default()->GetReplayCopy(), copy);
    // The listing would also show a half-written temporary file.
    EXPECT_EQ(FilesIn("script/a"), std::vector<std::string>({"boss.txt", "boss_save.dat"}));
  }
}

TEST_F(CommonDataRowsTest, SavesAndLoadsInALoopEndWithTheBudgetThatPaysForTheirBytes) {
  // A budget that pays for a few saves of this area; without the charge the loop would run to
  // hundreds of thousands of rounds.
  constexpr uint64_t kBudget = 60'000'000;
  testsupport::ScopedStepBudgets budgets(kBudget, 0);
  // A thousand reals make the block large enough for the charge per byte to count: 16 bytes of
  // header, 5 for the key, 8 for the array tag and count, and 1000 times 12, so 12029 bytes in
  // all.
  const std::string fill = "let a = []; loop(1000) { a = a ~ [1]; } SetCommonData(\"k\", a); let n = 0;";
  ASSERT_EQ(Script(fill + "Out(SaveCommonData());"), "true");
  const Bytes saved = ReadBytes("script/a/boss_save.dat");
  // The least that one save or load costs: a fixed part for touching a file and a part for each
  // byte of the block.
  const uint64_t perFile = script::run_budget::kPerFile + saved.size() * script::run_budget::kPerByte;
  struct Case {
    const char* row;
    uint64_t cost;  // the least a round costs
  };
  // The order matters: the second row writes mine.dat, which the third one loads. The replay copy
  // touches no file, so its bound has only the part for the bytes.
  const Case cases[] = {
      {"SaveCommonData()", perFile},
      {"SaveCommonDataEx(\"\", \"script\\mine.dat\")", perFile},
      {"LoadCommonDataEx(\"\", \"script\\mine.dat\")", perFile},
      {"LoadCommonData()", perFile},
      {"SaveCommonDataInReplayFile()", saved.size() * script::run_budget::kPerByte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string outs =
        Script(fill + "loop { " + c.row + "; n++; Out(n); }", script_kind::enemy);
    EXPECT_EQ(error_, script::kRanTooLongMessage);
    // Each round gives one number to Out and Script joins them with spaces, so "1 2 3" has two
    // spaces and means three rounds.
    const size_t rounds = outs.empty() ? 0 : std::count(outs.begin(), outs.end(), ' ') + 1;
    EXPECT_GE(rounds, 1u);
    // Only an upper bound, since the fill and the loop's own steps draw on the same budget. A row
    // that did not pay for its bytes would run far past it.
    EXPECT_LE(rounds, kBudget / c.cost);
    // What the last save wrote is whole.
    EXPECT_EQ(ReadBytes("script/a/boss_save.dat"), saved);
  }
  // The load rows ran after the last save to this file, so it also shows that loading leaves a
  // file unchanged.
  EXPECT_EQ(ReadBytes("script/mine.dat"), saved);
}

TEST_F(CommonDataRowsTest, ReplayCopiesAreTakenWhileRecordingAndReadInPlayback) {
  // "later" is set after the copy and must not appear in it. The load at the end returns false
  // because the scene isn't in playback, even though a copy has just been taken.
  EXPECT_EQ(Script("SetCommonData(\"k\", 1); SaveCommonDataInReplayFile(); SetCommonData(\"later\", 2);"
                   "Out(LoadCommonDataFromReplayFile());",
                   script_kind::enemy),
            "false");
  auto record = scene_->GetCommonData().GetReplayRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->first, "CommonData");
  EXPECT_EQ(HexOf(record->second), HexOf(Block(1, "01 00 00 00 6B " + kRealOne)));
  // The record a saved replay carries.
  ASSERT_EQ(scene_->SaveReplay("replay.dat", "name"), 1);
  CRecordFile saved;
  ASSERT_EQ(saved.ReadFromFile(Path("replay.dat")), 1);
  // Read back from the replay file on disk, so the record survives the trip through SaveReplay
  // under the same name and with the same bytes.
  EXPECT_EQ(saved.GetRecord("CommonData"), record->second);
  // ClearCommonData drops the copy with the entries.
  Script("ClearCommonData();");
  EXPECT_FALSE(scene_->GetCommonData().GetReplayRecord().has_value());

  // Playback reads the copy back; a damaged copy or none reads as nothing, and play goes on.
  struct Case {
    const char* what;
    std::optional<Bytes> copy;
    const char* results;
  };
  // Without its last byte the block ends inside the real, which makes the load fail after the
  // header and the key have been read.
  Bytes damaged = record->second;
  damaged.pop_back();
  // The two failures differ in what they leave. A damaged copy empties the area, so k reads as
  // NoData, while a replay without a copy leaves the area alone and k keeps its 5.
  const Case cases[] = {
      {"the copy", record->second, "true 1"},
      {"a damaged copy", damaged, "false 'NoData'"},
      {"no copy", std::nullopt, "false 5"},
  };
  scene_->playbackFlag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordFile replay;
    // An unrelated record, so that the replay file has some content even in the case without a
    // copy.
    replay.SetRecordString("Other", "x");
    if (c.copy) replay.SetRecord("CommonData", c.copy->data(), static_cast<uint32_t>(c.copy->size()));
    ASSERT_EQ(replay.WriteToFile(Path("played.dat")), 1);
    scene_->replayPath = Path("played.dat");
    // k is set to 5 before each load, so the value read afterwards tells whether the load replaced
    // the area, emptied it or left it as it was.
    EXPECT_EQ(Script("SetCommonData(\"k\", 5); Out(LoadCommonDataFromReplayFile()); Out(GetCommonData(\"k\"));",
                     script_kind::stage),
              c.results);
    EXPECT_EQ(error_, "");
  }
}

}  // namespace
}  // namespace builtintest
