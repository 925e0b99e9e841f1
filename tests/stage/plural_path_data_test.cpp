/*
 * Checks how a boss file becomes a list of weighted steps, first at the parser and then through
 * the whole load. The first tests feed text to the path reader, the weight reader and the reader
 * that joins them, with step files held in a map that records what is opened. The later ones put
 * real files or a pack in a temporary program directory, call the loader and look at the path list
 * it fills. Both halves also pin the limits: the number of steps, the bytes one start may read,
 * and one read per file however its name is spelled.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "platform/file_work.h"
#include "stg/stage/boss_file.h"
#include "stg/stage/plural_path_data.h"
#include "stg/stage/step_file_source.h"
#include "tests/support/program_directory.h"
#include "tests/support/read_call_count.h"
#include "tests/support/sparse_files.h"

namespace {

// Ends in a separator because the expected paths are this text with the step's path put straight
// after it.
constexpr const char* kDir = "C:\\game\\";

// Step files held in memory, found by name ignoring ASCII case (as the disk finds them), each read
// recorded.
struct MemoryStepFiles : StepFileSource {
  // The cast to unsigned char matters for bytes above 0x7F, which are negative where char is
  // signed and not valid arguments for tolower.
  static std::string Folded(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }
  // Spellings that differ only in case share one key, so a caller can tell that a file was already
  // read. An absent file gives an empty key.
  std::string KeyOf(const std::string& path) override { return files.count(Folded(path)) ? Folded(path) : ""; }
  // The size check comes before the record and the copy, so a refused file leaves both `reads` and
  // `*text` untouched. A file of exactly maxBytes is still read.
  ReadResult Read(const std::string& path, uint64_t maxBytes, std::string* text) override {
    // Folds the requested name but not the stored one, so a test must enter its files in lower
    // case or they are never found.
    const auto found = files.find(Folded(path));
    if (found == files.end()) return ReadResult::kMissing;
    if (found->second.size() > maxBytes) return ReadResult::kTooLarge;
    // Keeps the spelling asked for, not the folded key, so a test can tell which step caused the
    // read.
    reads.push_back(path);
    *text = found->second;
    return ReadResult::kRead;
  }
  std::map<std::string, std::string> files;  // by folded name
  std::vector<std::string> reads;
};

// The default plural file sits two folders below kDir, so a step resolved against the wrong base
// gives a visibly different path.
std::vector<PluralStepPath> Steps(const std::string& text, const std::string& plural = "C:\\game\\script\\p\\plural.txt") {
  return ReadPluralStepPaths(text, plural, kDir);
}

// A path starting with ".\" is taken from the plural file's folder, and one without it from kDir.
// The group goes up by one at #ScriptNextStep, and after.txt is dropped because it follows the end
// mark.
TEST(PluralPathDataTest, ExampleGivesThreeStepsInTwoGroupsWithBothPathRules) {
  const std::string text =
      "#ScriptPathData\r\n#ScriptPath[.\\a.txt]\r\n#ScriptPath[.\\b.txt]\r\n#ScriptNextStep\r\n"
      "#ScriptPath[script\\c.txt]\r\n#EndScriptPathData\r\n#ScriptPath[after.txt]\r\n";
  std::vector<PluralStepPath> steps = Steps(text);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].path, "C:\\game\\script\\p\\a.txt");
  EXPECT_EQ(steps[1].path, "C:\\game\\script\\p\\b.txt");
  EXPECT_EQ(steps[2].path, "C:\\game\\script\\c.txt");
  EXPECT_EQ(steps[0].group, 0);
  EXPECT_EQ(steps[1].group, 0);
  EXPECT_EQ(steps[2].group, 1);
}

// The rows use bare names, so their expected paths lie directly under kDir. Only paths and their
// order are compared here, not groups.
TEST(PluralPathDataTest, ScanEndsAndPassesOverAsWritten) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"", {}},
      {"no path data here", {}},
      // The scan starts at the first "#ScriptPath", whatever comes before.
      {"junk [x] #ScriptPath[a]", {"C:\\game\\a"}},
      // Unclosed bracket ends the data; so does a missing one.
      {"#ScriptPath[a] #ScriptPath[b", {"C:\\game\\a"}},
      {"#ScriptPath[a] #ScriptPath", {"C:\\game\\a"}},
      // Case-sensitive whole tokens: "#scriptpath" and "#ScriptPathX" are other tokens.
      {"#ScriptPath[a] #scriptpath[b] #ScriptPathX[c] #ScriptPath[d]", {"C:\\game\\a", "C:\\game\\d"}},
      // Comments between steps are skipped by the token reader.
      {"#ScriptPath[a] // #ScriptPath[b]\n#ScriptPath[c]", {"C:\\game\\a", "C:\\game\\c"}},
      // A space before the bracket still opens the step.
      {"#ScriptPath [a] #EndScriptPathData #ScriptPath[b]", {"C:\\game\\a"}},
      // A lead byte as the last character takes only itself.
      {"#ScriptPath[a] x\x82", {"C:\\game\\a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // Building the list from the results also catches extra or repeated steps, since the whole
    // vectors are compared.
    for (const PluralStepPath& s : Steps(c.text)) got.push_back(s.path);
    EXPECT_EQ(got, c.paths) << c.text;
  }
}

TEST(PluralPathDataTest, SetLifeWeightTable) {
  // No SetLife at all gives nullopt, while a SetLife whose argument can't be read, or whose
  // bracket is not closed, gives 0. Only a leading integer counts: "+7 * 2" gives 7, with no
  // arithmetic done. Values out of range are clamped to the int32_t limits, the lower one written
  // as -2147483647 - 1 because 2147483648 does not fit an int.
  struct Case {
    const char* text;
    std::optional<int32_t> weight;
  };
  const Case cases[] = {
      {"SetLife(2500);", 2500},
      {"SetLife( \t-12);", -12},
      {"SetLife(+7 * 2);", 7},
      {"SetLife(life);", 0},
      {"SetLife(99999999999);", 2147483647},
      {"SetLife(-99999999999);", -2147483647 - 1},
      {"SetLife;", 0},
      {"SetLife(3", 0},
      {"life = 3;", std::nullopt},
      // From the first "enemy_script_main" on when present.
      {"SetLife(1); script_enemy_main { SetLife(2); }", 1},
      {"SetLife(1); enemy_script_main { SetLife(2); }", 2},
      {"SetLife(1); enemy_script_main { }", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSetLifeWeight(c.text), c.weight) << c.text;
}

TEST(PluralPathDataTest, ReaderStopsAtTheFirstMissingStepOrStepWithoutSetLife) {
  const std::string text = "#ScriptPath[a.txt] #ScriptNextStep #ScriptPath[b.txt] #ScriptPath[c.txt]";
  // Builds a fresh source per case, so no recorded reads carry over. With nullopt, b.txt is
  // absent; otherwise it holds the given text.
  auto source = [](std::optional<std::string> b) {
    MemoryStepFiles files;
    files.files = {{"a.txt", "SetLife(300);"}, {"c.txt", "SetLife(5);"}};
    if (b) files.files["b.txt"] = *b;
    return files;
  };
  MemoryStepFiles all = source(std::string("SetLife(100);"));
  PluralPathData ok = ReadPluralPathData(text, "p.txt", "", all);
  EXPECT_EQ(ok.failure, PluralReadFailure::None);
  ASSERT_EQ(ok.steps.size(), 3u);
  EXPECT_EQ(ok.steps[1].group, 1);
  EXPECT_EQ(ok.steps[1].weight, 100);

  MemoryStepFiles withoutB = source(std::nullopt);
  PluralPathData missing = ReadPluralPathData(text, "p.txt", "", withoutB);
  EXPECT_EQ(missing.failure, PluralReadFailure::Missing);
  EXPECT_EQ(missing.failedPath, "b.txt");
  // Steps weighed before the failure are kept, here a.txt with 300. c.txt exists but is not
  // reached, because reading stops at b.txt.
  ASSERT_EQ(missing.steps.size(), 1u);
  EXPECT_EQ(missing.steps[0].weight, 300);

  // A file that is present but has no SetLife is reported apart from a missing one, though the
  // failed path is the same.
  MemoryStepFiles lifeless = source(std::string("Shoot();"));
  PluralPathData noLife = ReadPluralPathData(text, "p.txt", "", lifeless);
  EXPECT_EQ(noLife.failure, PluralReadFailure::NoSetLife);
  EXPECT_EQ(noLife.failedPath, "b.txt");
}

// The file is stored under the exact name the step asks for, so a plain lookup would find it.
// Missing with no reads therefore shows that the path is refused before Read.
TEST(PluralPathDataTest, EscapingStepIsMissingAndNeverOpened) {
  MemoryStepFiles files;
  files.files = {{"..\\..\\secret.txt", "SetLife(1);"}};
  PluralPathData data = ReadPluralPathData("#ScriptPath[..\\..\\secret.txt]", "p.txt", "", files);
  EXPECT_EQ(data.failure, PluralReadFailure::Missing);
  EXPECT_TRUE(files.reads.empty());
}

TEST(PluralPathDataTest, EachFileIsReadOnceWhateverItsSpellingsAndTooManyStepsReadNone) {
  MemoryStepFiles files;
  files.files = {{"a.txt", "SetLife(1);"}, {"b.txt", "SetLife(2);"}, {"c.txt", "SetLife(3);"}};
  // The limit itself, every step a new spelling of one of two files: each file read once.
  std::string text;
  for (size_t i = 0; i < kMaxPluralSteps; ++i) {
    // Even steps name a.txt and odd ones b.txt, and bits 1 to 5 of i choose which of the first
    // five characters become capitals. For i = 3 that gives "B.txt". The dot at position 1 has no
    // capital and stays as it is.
    std::string name = i % 2 == 0 ? "a.txt" : "b.txt";
    for (size_t bit = 0; bit < 5; ++bit)
      if ((i >> (bit + 1)) & 1) name[bit] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[bit])));
    text += "#ScriptPath[" + name + "]";
  }
  PluralPathData data = ReadPluralPathData(text, "p.txt", "", files);
  EXPECT_EQ(data.failure, PluralReadFailure::None);
  ASSERT_EQ(data.steps.size(), kMaxPluralSteps);
  // Steps 0 and 1 have no capital bits set, so the first spelling of each file, the one actually
  // read, is in lower case.
  EXPECT_EQ(files.reads, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(data.steps[kMaxPluralSteps - 2].weight, 1);
  EXPECT_EQ(data.steps[kMaxPluralSteps - 1].weight, 2);
  EXPECT_EQ(data.steps[kMaxPluralSteps - 1].path, "B.TXT") << "each step keeps its own spelling";
  // One step more (and a hundred thousand more) fails with the plural's path, nothing read.
  for (size_t extra : {size_t{1}, size_t{100000}}) {
    // The same source served the load above, whose two reads would otherwise fail the empty check
    // below.
    files.reads.clear();
    std::string more = text;
    for (size_t i = 0; i < extra; ++i) more += "#ScriptPath[c.txt]";
    PluralPathData past = ReadPluralPathData(more, "p.txt", "", files);
    EXPECT_EQ(past.failure, PluralReadFailure::TooManySteps) << extra;
    EXPECT_EQ(past.failedPath, "p.txt");
    // Unlike a missing file, too many steps keeps nothing: the count is judged before the first
    // file is opened.
    EXPECT_TRUE(past.steps.empty());
    EXPECT_TRUE(files.reads.empty());
    // One step past the limit is enough to show the overflow, so the path reader stops there even
    // with 100,000 more in the text.
    EXPECT_EQ(ReadPluralStepPaths(more, "p.txt", "").size(), kMaxPluralSteps + 1) << "the reading stops there";
  }
}

TEST(PluralPathDataTest, TheFilesOneStartReadsStayWithinTheBound) {
  // Files of a quarter of the bound each (a SetLife at their end): four are read, the fifth would pass
  // the bound and fails unread; a file already read costs nothing more.
  const size_t quarter = kMaxPluralReadBytes / 4;
  // "SetLife(7);\n" is 12 characters, so the padding makes the file exactly `size` bytes: 1000
  // gives 988 spaces. A size under 12 would wrap around in size_t.
  auto file = [&](size_t size) { return std::string(size - 12, ' ') + "SetLife(7);\n"; };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, size_t>> files;  // name, size
    std::string steps;
    PluralReadFailure failure;
    // Counts steps, not files. The first case keeps 6 steps from four files, since A and D name
    // files already read.
    size_t stepsKept;
    std::string failedPath;
  };
  const Case cases[] = {
      {"four quarters fit", {{"a", quarter}, {"b", quarter}, {"c", quarter}, {"d", quarter}},
       "#ScriptPath[a]#ScriptPath[b]#ScriptPath[c]#ScriptPath[d]#ScriptPath[A]#ScriptPath[D]",
       PluralReadFailure::None, 6, ""},
      {"a fifth file passes the bound", {{"a", quarter}, {"b", quarter}, {"c", quarter}, {"d", quarter}, {"e", 1000}},
       "#ScriptPath[a]#ScriptPath[b]#ScriptPath[c]#ScriptPath[d]#ScriptPath[e]", PluralReadFailure::TooMuchToRead, 4,
       "e"},
      {"one file over the bound", {{"big", kMaxPluralReadBytes + 1}}, "#ScriptPath[big]",
       PluralReadFailure::TooMuchToRead, 0, "big"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStepFiles files;
    for (const auto& [name, size] : c.files) files.files[name] = file(size);
    PluralPathData data = ReadPluralPathData(c.steps, "p.txt", "", files);
    EXPECT_EQ(data.failure, c.failure);
    EXPECT_EQ(data.steps.size(), c.stepsKept);
    EXPECT_EQ(data.failedPath, c.failedPath);
    size_t read = 0;
    // `reads` holds the spelling asked for, so it is folded before the lookup; an unfolded name
    // with capitals would add an empty entry to the map. A file read twice would count twice.
    for (const std::string& name : files.reads) read += files.files[MemoryStepFiles::Folded(name)].size();
    EXPECT_LE(read, kMaxPluralReadBytes);
  }
}

// `program` must stay declared before `dir`, which is initialised from it. The list belongs to the
// world, so a test can fill it before a load and inspect it after.
struct BossFileWorld {
  testsupport::ProgramDirectory program;
  std::string dir = program.dir().internal();
  ScriptPathList list;
  // ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed
  // build the calling test still runs on without the pack.
  void WritePack(const std::string& name, std::vector<PackWriterEntry> entries) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
    program.dir().Write(name, std::vector<unsigned char>(image.begin(), image.end()));
  }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A file without plural data is not weighed: the weight stays 0 although the script calls
// SetLife(2500). The stale entry added first must be gone after the load.
TEST(BossFileTest, SingleScriptGivesOneRecordOfWeightZero) {
  BossFileWorld w;
  w.program.dir().Write("script/boss.txt", "script_enemy_main { @Initialize { SetLife(2500); } }");
  w.list.Add(3, 3, "stale");
  BossFileLoad load = LoadBossFile("script\\boss.txt", w.dir, "", w.list);
  EXPECT_EQ(load.failure, PluralReadFailure::None);
  EXPECT_EQ(load.record.pluralFlag, 0);
  EXPECT_EQ(load.record.fromPackFlag, 0);
  // The record keeps the path as it was passed in, while the list holds it with the program
  // directory in front.
  EXPECT_EQ(load.record.path, "script\\boss.txt");
  ASSERT_EQ(w.list.GetRecords().size(), 1u);
  EXPECT_EQ(w.list.GetRecords()[0].weight, 0);
  EXPECT_EQ(w.list.GetRecords()[0].group, 0);
  EXPECT_EQ(w.list.GetCurrentPath(), w.dir + "script\\boss.txt");
}

TEST(BossFileTest, PluralFileFromDiskWeighsEveryStep) {
  BossFileWorld w;
  w.program.dir().Write("script/p/plural.txt",
                        "#ScriptPathData\n#ScriptPath[.\\x.txt]\n#ScriptNextStep\n#ScriptPath[script\\y.txt]\n"
                        "#EndScriptPathData\n");
  w.program.dir().Write("script/p/x.txt", "script_enemy_main { @Initialize { SetLife(2500); } }");
  // Covers a negative weight read after "enemy_script_main"; it is kept as -40, not raised to
  // zero.
  w.program.dir().Write("script/y.txt", "enemy_script_main SetLife(-40);");
  BossFileLoad load = LoadBossFile("script\\p\\plural.txt", w.dir, "", w.list);
  EXPECT_EQ(load.failure, PluralReadFailure::None);
  EXPECT_EQ(load.record.pluralFlag, 1);
  ASSERT_EQ(w.list.GetRecords().size(), 2u);
  EXPECT_EQ(w.list.GetRecords()[0].path, w.dir + "script\\p\\x.txt");
  EXPECT_EQ(w.list.GetRecords()[0].weight, 2500);
  EXPECT_EQ(w.list.GetRecords()[1].path, w.dir + "script\\y.txt");
  EXPECT_EQ(w.list.GetRecords()[1].group, 1);
  EXPECT_EQ(w.list.GetRecords()[1].weight, -40);
  EXPECT_EQ(w.list.GetCurrentStep(), 0);
}

TEST(BossFileTest, PluralFileFromThePackReadsItsStepsFromThePackOnly) {
  BossFileWorld w;
  w.WritePack("main.dat", {{"plural.txt", Bytes("#ScriptPathData #ScriptPath[.\\one.txt] #ScriptPath[.\\two.txt]")},
                           {"one.txt", Bytes("SetLife(10);")}});
  // On disk only: a pack play never reads its steps from the disk.
  w.program.dir().Write("script/two.txt", "SetLife(20);");
  BossFileLoad load = LoadBossFile("script\\plural.txt", w.dir, "main.dat", w.list);
  EXPECT_EQ(load.record.fromPackFlag, 1);
  EXPECT_EQ(load.failure, PluralReadFailure::Missing);
  EXPECT_EQ(load.failedPath, w.dir + "script\\two.txt");
  // one.txt was found in the pack and weighed before two.txt failed, so its record stays in the
  // list.
  ASSERT_EQ(w.list.GetRecords().size(), 1u);
  EXPECT_EQ(w.list.GetRecords()[0].weight, 10);
}

// The i-th of 1,024 spellings of step.txt: its letters in capitals by the bits of i, below one of
// two folders (a path's folders play no part in a pack lookup).
std::string Spelling(size_t i, bool folders) {
  std::string name = "step_file.txt";
  const size_t letters[10] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11};
  for (size_t bit = 0; bit < 10; ++bit)
    if ((i >> bit) & 1) name[letters[bit]] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[letters[bit]])));
  return (folders && i % 2 ? "other\\" : "steps\\") + name;
}

TEST(BossFileTest, AStepFileUnderManySpellingsIsReadOnceFromDiskOrPack) {
  // One 1 MiB step file listed under 1,024 spellings: the start reads it once, not once per spelling.
  constexpr int kOtherFiles = 200;
  // The SetLife call comes after a full mebibyte of slashes, so the weight can't be found from the
  // start of the file alone.
  const std::string step = std::string(1u << 20, '/') + "\nscript_enemy_main { @Initialize { SetLife(900); } }\n";
  std::string plural = "#ScriptPathData\n";
  for (size_t i = 0; i < kMaxPluralSteps; ++i) plural += "#ScriptPath[.\\" + Spelling(i, false) + "]\n";
  plural += "#EndScriptPathData\n";
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "pack" : "disk");
    BossFileWorld w;
    std::string pack;
    if (packed) {
      // The pack variant alternates folders as well as capitals. The disk variant can't, because
      // its file exists only under steps.
      std::string inPack = "#ScriptPathData\n";
      for (size_t i = 0; i < kMaxPluralSteps; ++i) inPack += "#ScriptPath[.\\" + Spelling(i, true) + "]\n";
      w.WritePack("main.dat", {{"plural.txt", Bytes(inPack)}, {"step_file.txt", Bytes(step), true}});
      pack = "main.dat";
    } else {
      w.program.dir().Write("script/plural.txt", plural);
      w.program.dir().Write("script/steps/step_file.txt", step);
      // A spelling that is not the file's exact name is matched in a listing of its folder.
      for (int i = 0; i < kOtherFiles; ++i) w.program.dir().Write("script/steps/other" + std::to_string(i) + ".txt", "x");
    }
    const uint64_t before = testsupport::ReadByteCount();
    // Counters are compared before and after the load, so the setup does not count. One listing of
    // the folder meets about 200 entries, and the limit of 800 leaves room for a few; a listing
    // per spelling would meet over 200,000.
    const uint64_t entriesBefore = platform::ThisThreadFileWork().entries;
    BossFileLoad load = LoadBossFile("script\\plural.txt", w.dir, pack, w.list);
    const uint64_t read = testsupport::ReadByteCount() - before;
    // The folder is listed for one spelling and its match kept for the rest, not listed per spelling.
    EXPECT_LT(platform::ThisThreadFileWork().entries - entriesBefore, 4u * kOtherFiles) << "directory entries read";
    EXPECT_EQ(load.failure, PluralReadFailure::None);
    ASSERT_EQ(w.list.GetRecords().size(), kMaxPluralSteps);
    EXPECT_EQ(w.list.GetRecords().back().weight, 900);
    EXPECT_EQ(w.list.GetRecords().back().path, w.dir + "script\\" + Spelling(kMaxPluralSteps - 1, packed));
    // Twice the step file leaves room for one full read and the plural text, but not for a second
    // read.
    EXPECT_LT(read, 2 * step.size()) << "bytes read";
  }
}

TEST(BossFileTest, AStartPastTheReadBoundFailsAtTheStepThatWouldPassIt) {
  // Five step files of 15 MiB (a header, then a hole): four fit the bound, the fifth does not.
  BossFileWorld w;
  std::string plural = "#ScriptPathData\n";
  for (int i = 0; i < 5; ++i) {
    const std::string name = "s" + std::to_string(i) + ".txt";
    testsupport::WriteSparseFile(w.program.dir().path() / "script" / name, "SetLife(5);", uint64_t{15} << 20);
    // Lists each file twice, the second time in capitals, so the four files that fit give eight
    // records. They come to 60 MiB, and the fifth would make it 75.
    plural += "#ScriptPath[.\\" + name + "]\n#ScriptPath[.\\S" + std::to_string(i) + ".TXT]\n";
  }
  w.program.dir().Write("script/plural.txt", plural + "#EndScriptPathData\n");
  const uint64_t before = testsupport::ReadByteCount();
  BossFileLoad load = LoadBossFile("script\\plural.txt", w.dir, "", w.list);
  // The 4096 bytes on top leave room for reads outside the step files, such as the short plural
  // file itself.
  EXPECT_LE(testsupport::ReadByteCount() - before, kMaxPluralReadBytes + 4096);
  EXPECT_EQ(load.failure, PluralReadFailure::TooMuchToRead);
  EXPECT_EQ(load.failedPath, w.dir + "script\\s4.txt");
  EXPECT_EQ(w.list.GetRecords().size(), 8u);
}

TEST(BossFileTest, MissingOrEscapingBossFileIsMissing) {
  BossFileWorld w;
  // A pack lookup ignores folders, so "..\outside.txt" would match this entry if the path were not
  // refused first.
  w.WritePack("main.dat", {{"outside.txt", Bytes("SetLife(1);")}});
  for (const char* path : {"script\\none.txt", "..\\outside.txt"}) {
    w.list.Add(0, 1, "kept until the load");
    BossFileLoad load = LoadBossFile(path, w.dir, "main.dat", w.list);
    EXPECT_EQ(load.failure, PluralReadFailure::Missing) << path;
    EXPECT_EQ(load.failedPath, w.dir + path);
    // A failed load empties the list too, so no entry from an earlier boss is left to be played.
    EXPECT_TRUE(w.list.GetRecords().empty()) << path;
  }
}

}  // namespace
