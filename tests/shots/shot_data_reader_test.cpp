// Shot-data files read into a table: records from small fixture texts, the error box and its text,
// the image with its ".\" rule, texture ownership and the batches, and paths that leave the program
// directory.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "platform/image/bmp_writer.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "stg/shot/shot_data_reader.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/program_directory.h"

namespace {

using Record = CSTGShotDataRecord;

// Each expected box text is built as this intro, the path as it was given, a line break and one
// message, and it is compared whole, so a change of a single character in the reader's wording
// fails the error tests.
const std::string kIntro = "子弹定义文件有错误。\n";
// Unlike the other three messages, this one is followed by the line number in parentheses and an
// excerpt of the text, which the cases below append themselves.
const std::string kUnexpected = "tokenizer:想定外のトークンがあります";
const std::string kEnd = "tokenizer:不正なファイルの終端です";
const std::string kBadReal = "Token::GetReal:数据类型错误";
const std::string kBadString = "Token::GetString:数据类型错误";

// What one load did: its answer, the boxes shown and the table afterwards.
struct Outcome {
  bool ok = false;
  std::vector<std::string> boxes;
  // Held by pointer, so that returning an Outcome moves the pointer and not the whole table of
  // records; it also makes an Outcome movable but not copyable.
  std::unique_ptr<ShotDataTable> table = std::make_unique<ShotDataTable>();
};

// Writes the text as "shot.txt" in a program directory of its own and loads it.
Outcome LoadText(const std::string& text) {
  testsupport::ProgramDirectory program;
  program.dir().Write("shot.txt", text);
  Outcome out;
  // The last argument is left empty: no batches and no recorder are passed, so these loads are
  // judged by the answer, the boxes and the table alone.
  out.ok = LoadShotDataFile("shot.txt", *out.table, {});
  // Copied out before the return, because the program directory that collected the boxes is
  // destroyed at the end of this function.
  out.boxes = program.boxes();
  return out;
}

// A default record with some fields changed.
template <typename Change>
Record Rec(Change change) {
  // Starting from a default record lets each case state only what its text changes. The default id
  // is 1, whatever index a record has in the table, so cases for other ids have to set it.
  Record r;
  change(r);
  return r;
}

Record Animated(std::vector<CSTGShotAnimationFrame> frames) {
  Record r;
  r.animated = 1;
  r.frames = std::move(frames);
  return r;
}

struct RecordCase {
  const char* name;
  std::string text;
  // Every record that differs from a default one, by table index.
  std::vector<std::pair<size_t, Record>> records;
};

TEST(ShotDataReader, RecordsFromFixtureTexts) {
  // Ids and alphas are cut to integers first and then held within 1 to 255: id 300 lands in record
  // 255, alpha -3.5 becomes -3 and then 1. Ids 0 and -7 both end at 1, so the later block, with
  // alpha 7.9 cut to 7, is the one left in record 1. Delay colours are cut but not held in a
  // range, so -1 and 300 stay.
  const std::vector<RecordCase> cases = {
      {"a block without an id defines record 1",
       "#UserShotData\nShotData { rect = (1, 2, 3, 4) }\n",
       {{1, Rec([](Record& r) { r.rect = {1, 2, 3, 4}; })}}},
      {"a later block with the same id replaces the record whole",
       "#UserShotData\nShotData { id = 5 alpha = 10 render = ADD }\nShotData { id = 5 alpha = 20 }\n",
       {{5, Rec([](Record& r) { r.id = 5; r.alpha = 20; })}}},
      {"ids and alphas are truncated and clamped; delay colours are only truncated",
       "#UserShotData\n"
       "ShotData { id = 0 alpha = 0 }\n"
       "ShotData { id = 20 alpha = 0 }\n"
       "ShotData { id = 300 alpha = 999 }\n"
       "ShotData { id = 2.9 alpha = -3.5 delay_color = (-1, 300.7, 5) }\n"
       "ShotData { id = -7 alpha = 7.9 }\n",
       {{1, Rec([](Record& r) { r.id = 1; r.alpha = 7; })},
        {20, Rec([](Record& r) { r.id = 20; r.alpha = 1; })},
        {255, Rec([](Record& r) { r.id = 255; r.alpha = 255; })},
        {2, Rec([](Record& r) { r.id = 2; r.delayRed = -1; r.delayGreen = 300; r.delayBlue = 5; r.alpha = 1; })}}},
      {"numbers too large for an integer take its nearest limit",
       "#PlayerShotData\nShotData { id = 9 rect = (99999999999, -99999999999, 0.5, -0.5) }\n",
       {{9, Rec([](Record& r) { r.id = 9; r.rect = {2147483647, -2147483647 - 1, 0, 0}; })}}},
      {"render words: ALPHA and ADD, a quoted word and any other word leave the mode",
       "#UserShotData\n"
       "ShotData { id = 3 render = ADD }\n"
       "ShotData { id = 4 render = \"ADD\" }\n"
       "ShotData { id = 6 render = ADD render = ALPHA }\n"
       "ShotData { id = 7 render = ADD render = MULTIPLY }\n",
       {{3, Rec([](Record& r) { r.id = 3; r.render = 2; })},
        {4, Rec([](Record& r) { r.id = 4; })},
        {6, Rec([](Record& r) { r.id = 6; })},
        {7, Rec([](Record& r) { r.id = 7; r.render = 2; })}}},
      {"a spin range from rand (not ordered) or from one number",
       "#UserShotData\n"
       "ShotData { id = 10 angular_velocity = rand(5, -2) }\n"
       "ShotData { id = 11 angular_velocity = -1.5 }\n",
       {{10, Rec([](Record& r) { r.id = 10; r.spinMin = 5.0; r.spinMax = -2.0; })},
        {11, Rec([](Record& r) { r.id = 11; r.spinMin = -1.5; r.spinMax = -1.5; })}}},
      {"animation frames in file order; a second AnimationData starts the list again",
       "#UserShotData\n"
       "ShotData { id = 12\n"
       "  AnimationData { animation_data = (4, 0, 0, 8, 8) }\n"
       "  AnimationData\n  {\n"
       "    animation_data = (3, 1, 2, 3, 4) stray tokens 17\n"
       "    animation_data = (\n 2.5,\n 5, 6,\n 7, 8\n )\n"
       "  }\n"
       "}\n",
       {{12, [] {
           // The frame of 4 from the first AnimationData is gone, since the second one empties the
           // list. The duration 2.5 is cut to 2, and the stray tokens between the two frames
           // change nothing.
           Record r = Animated({{3, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}});
           r.id = 12;
           return r;
         }()}}},
      {"line breaks between the keyword and its brace and inside the parentheses",
       "#UserShotData\nShotData\n\n{\nid = 13\nrect =\n(\n1\n,\n2\n,\n3\n,\n4\n)\n}\n",
       {{13, Rec([](Record& r) { r.id = 13; r.rect = {1, 2, 3, 4}; })}}},
      {"unknown tokens are stepped over at the top and inside a block",
       "#UserShotData ( ) , * / 12 -3 \"text\"\nShotSomething = 4\n"
       "ShotData { colour = 3 id = 14 # ( }\n",
       {{14, Rec([](Record& r) { r.id = 14; })}}},
      {"the header may stand inside a comment; a final line comment ends the text",
       "/* #PlayerShotData */\nShotData { id = 15 }\n// the end",
       {{15, Rec([](Record& r) { r.id = 15; })}}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = LoadText(c.text);
    EXPECT_TRUE(out.ok);
    // The streamed front() is evaluated only when the check fails, which means there is a box, so
    // it is not called on an empty list.
    EXPECT_TRUE(out.boxes.empty()) << out.boxes.front();
    ShotDataTable expected;
    // All other entries stay default, so the comparison of the whole table also catches a record
    // written to a wrong index.
    for (const auto& [index, record] : c.records) expected[index] = record;
    for (size_t i = 0; i < kShotDataTableSize; ++i) EXPECT_TRUE((*out.table)[i] == expected[i]) << "record " << i;
  }
}

struct ErrorCase {
  const char* name;
  std::string text;
  std::string message;  // the box's text after the intro and the path
  std::vector<std::pair<size_t, Record>> kept;  // records of blocks closed before the error
};

TEST(ShotDataReader, ReadErrorsShowTheBoxAndKeepClosedBlocks) {
  const std::vector<ErrorCase> cases = {
      {"an unclosed block", "#UserShotData\nShotData { id = 3 }\nShotData { id = 4\n", kEnd,
       {{3, Rec([](Record& r) { r.id = 3; })}}},
      {"an unclosed animation block", "#UserShotData\nShotData { AnimationData { animation_data = (1,2,3,4,5)", kEnd,
       {}},
      {"a value on the next line is a line break", "#UserShotData\nShotData { id =\n5 }\n", kBadReal, {}},
      {"an equals sign on the next line", "#UserShotData\nShotData { alpha\n= 5 }\n",
       kUnexpected + "(3行目)\n↓\n= 5 }\n\n～～～", {}},
      {"a missing comma", "#UserShotData\nShotData { rect = (1 2, 3, 4) }",
       kUnexpected + "(2行目)\n↓\n 3, 4) }\n～～～", {}},
      {"a word where a number belongs", "#UserShotData\nShotData { angular_velocity = fast }", kBadReal, {}},
      {"a block without its brace", "#UserShotData\nShotData id = 3 }", kUnexpected + "(2行目)\n↓\n 3 }\n～～～",
       {}},
      {"an image that is no string", "#UserShotData\nShotImage = img\n", kBadString, {}},
      {"a string running to the end", "#UserShotData\nShotData { id = 8 }\nShotImage = \"img.png",
       "Stringデータを取得できなかった", {{8, Rec([](Record& r) { r.id = 8; })}}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = LoadText(c.text);
    EXPECT_FALSE(out.ok);
    // Fatal, because the next check reads boxes[0]; a load that shows no box ends the test here,
    // and the later cases are not run.
    ASSERT_EQ(out.boxes.size(), 1u);
    EXPECT_EQ(out.boxes[0], kIntro + "shot.txt\n" + c.message);
    ShotDataTable expected;
    // Blocks are stored as they close, so a block finished before the error stays in the table,
    // while the one being read leaves no trace: in the first case record 3 is set and record 4 is
    // still default.
    for (const auto& [index, record] : c.kept) expected[index] = record;
    for (size_t i = 0; i < kShotDataTableSize; ++i) EXPECT_TRUE((*out.table)[i] == expected[i]) << "record " << i;
  }
}

TEST(ShotDataReader, MissingFilesAndHeaderlessFilesAnswerFalseSilently) {
  testsupport::ProgramDirectory program;
  // The space in "#UserShot Data" keeps it from being a header, so the block with id 4 before it
  // must not be read either.
  program.dir().Write("plain.txt", "ShotData { id = 4 }\n#UserShot Data\n");
  ShotDataTable table;
  EXPECT_FALSE(LoadShotDataFile("none.txt", table, {}));
  EXPECT_FALSE(LoadShotDataFile("plain.txt", table, {}));
  EXPECT_TRUE(program.boxes().empty());
  EXPECT_TRUE(table[4] == Record{});
}

TEST(ShotDataReader, TheBoxNamesThePathAndTheExcerptInUtf8) {
  // The directory and the comment are GBK bytes; the box shows them as UTF-8, captioned "error".
  testsupport::ProgramDirectory program;
  // The loader takes paths in the system code page, while the directory helper is given the same
  // folder name as UTF-8 in the Write below; both must name one folder for the file to be found.
  const std::string folder = platform::Utf8ToSystem("弹幕");
  program.dir().Write("script/弹幕/shot.txt",
                      "#UserShotData\nShotData { id\n= 5 " + platform::Utf8ToSystem("// 说明") + "\n}");
  std::vector<std::pair<std::string, std::string>> shown;
  // Replaces the hook with one that also keeps the caption, and answers IDOK as if the button had
  // been pressed, so the load can return.
  platform::SetMessageBoxHook([&shown](std::string_view caption, std::string_view text, unsigned) {
    shown.emplace_back(caption, text);
    return platform::IDOK;
  });
  ShotDataTable table;
  EXPECT_FALSE(LoadShotDataFile("script\\" + folder + "\\shot.txt", table, {}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "error");
  EXPECT_EQ(shown[0].second, kIntro + "script\\弹幕\\shot.txt\n" + kUnexpected + "(3行目)\n↓\n= 5 // 说明\n}\n～～～");
}

// Loads with a headless device and a texture manager of its own for each test, so texture names
// never carry over.
class ShotDataImageTest : public testsupport::HeadlessGraphicsSuite {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null device.
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_, 0);
    alpha_ = std::make_unique<CSpriteList>(graphics_);
    additive_ = std::make_unique<CSpriteList>(graphics_);
    // A marker name in both batches: a test that still finds it after a load knows that the reader
    // left the batches alone.
    alpha_->SetTexture("before.png");
    additive_->SetTexture("before.png");
  }
  void TearDown() override { textures_.reset(); }

  // A small opaque image file at the path (relative to the program directory, '/' separated).
  void WriteImage(const std::string& relative) {
    // Any opaque colour but black would do: black is the colour key, and pixels of that colour
    // would not stay opaque.
    const std::vector<uint32_t> argb(4 * 4, 0xFF20C040);
    const std::vector<uint8_t> bmp = platform::EncodeBmp24(4, 4, argb.data());
    program_.dir().Write(relative, std::vector<unsigned char>(bmp.begin(), bmp.end()));
  }
  bool Load(const std::string& path) {
    // The recorder is called with the name of each texture that the reader itself loaded. The
    // table and the recorded names are members, so they gather over several loads within one test;
    // a test that repeats a load must reset what it checks.
    return LoadShotDataFile(path, table_, {alpha_.get(), additive_.get(), [this](const std::string& name) {
                                             recorded_.push_back(name);
                                           }});
  }
  // The image names the batches hold, joined as "alpha|additive".
  std::string Batches() const { return alpha_->GetTextureName() + "|" + additive_->GetTextureName(); }

  testsupport::ProgramDirectory program_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CSpriteList> alpha_, additive_;
  ShotDataTable table_;
  std::vector<std::string> recorded_;
};


// With two ShotImage lines the last one counts. The first names a file that was not written, and
// that causes neither a box nor a failure. The leading ".\" stands for the directory of the shot
// file, here script\a.
TEST_F(ShotDataImageTest, TheImageBesideTheFileIsLoadedRecordedAndGivenToBothBatches) {
  WriteImage("script/a/bullets.bmp");
  program_.dir().Write("script/a/shot.txt",
                       "#UserShotData\nShotImage = \".\\first.bmp\"\nShotImage = \".\\bullets.bmp\"\n"
                       "ShotData { id = 2 rect = (0, 0, 4, 4) }\n");
  EXPECT_TRUE(Load("script\\a\\shot.txt"));
  EXPECT_EQ(textures_->IsTextureLoaded("script\\a\\bullets.bmp"), 1);
  EXPECT_EQ(textures_->IsTextureLoaded("script\\a\\first.bmp"), 0);
  EXPECT_EQ(recorded_, std::vector<std::string>{"script\\a\\bullets.bmp"});
  EXPECT_EQ(Batches(), "script\\a\\bullets.bmp|script\\a\\bullets.bmp");
  EXPECT_EQ(table_[2].rect, (SourceRect{0, 0, 4, 4}));
  // Opaque black is the colour key: the texture was loaded with it.
  ASSERT_NE(textures_->GetTexture("script\\a\\bullets.bmp"), nullptr);
  EXPECT_TRUE(program_.boxes().empty());
}

TEST_F(ShotDataImageTest, AnImageAlreadyLoadedStaysItsOwnersAndAPlainPathIsUsedAsWritten) {
  WriteImage("img/shared.bmp");
  // Must come before the load: a texture that is already present is not recorded, so whoever
  // cleans up by the recorded names will not take it from its owner. Without ".\" the path counts
  // from the program directory and not from script.
  ASSERT_EQ(textures_->LoadTexture("img\\shared.bmp", 0xFF000000, 21), 1);
  program_.dir().Write("script/shot.txt", "#PlayerShotData\nShotImage = \"img\\shared.bmp\"\n");
  EXPECT_TRUE(Load("script\\shot.txt"));
  EXPECT_TRUE(recorded_.empty());
  EXPECT_EQ(Batches(), "img\\shared.bmp|img\\shared.bmp");
}

TEST_F(ShotDataImageTest, AnImageThatCannotBeLoadedIsNotRecordedButNamesTheBatches) {
  program_.dir().Write("shot.txt", "#UserShotData\nShotImage = \"img\\absent.png\"\n");
  // A missing image is not an error of the shot file: the answer stays true and the batches still
  // receive the name, although no texture stands behind it.
  EXPECT_TRUE(Load("shot.txt"));
  EXPECT_TRUE(recorded_.empty());
  EXPECT_EQ(textures_->IsTextureLoaded("img\\absent.png"), 0);
  EXPECT_EQ(Batches(), "img\\absent.png|img\\absent.png");
}

TEST_F(ShotDataImageTest, WithoutAnImageOrAfterAnErrorTheBatchesKeepTheirs) {
  WriteImage("img.bmp");
  program_.dir().Write("none.txt", "#UserShotData\nShotData { id = 3 }\n");
  program_.dir().Write("empty.txt", "#UserShotData\nShotImage = \"\"\nShotData { id = 4 }\n");
  // The image file exists and its line comes before the unclosed block, so this shows that the
  // image is taken only after the whole text has been read without error. Record 5, closed
  // earlier, is still kept.
  program_.dir().Write("broken.txt", "#UserShotData\nShotImage = \"img.bmp\"\nShotData { id = 5 }\nShotData {");
  EXPECT_TRUE(Load("none.txt"));
  EXPECT_TRUE(Load("empty.txt"));
  EXPECT_FALSE(Load("broken.txt"));
  EXPECT_EQ(table_[3].id, 3);
  EXPECT_EQ(table_[4].id, 4);
  EXPECT_EQ(table_[5].id, 5);
  EXPECT_EQ(textures_->IsTextureLoaded("img.bmp"), 0);
  EXPECT_TRUE(recorded_.empty());
  EXPECT_EQ(Batches(), "before.png|before.png");
  // One box for three loads: only the broken file shows one.
  EXPECT_EQ(program_.boxes().size(), 1u);
}

TEST_F(ShotDataImageTest, PathsLeavingTheProgramDirectoryCountAsMissing) {
  // Real files beside the program directory, so only the confinement keeps them out.
  const std::filesystem::path outside = program_.dir().path().parent_path();
  std::ofstream(outside / "shot.txt") << "#UserShotData\nShotData { id = 6 }\n";
  {
    const std::vector<uint32_t> argb(16, 0xFFFFFFFF);
    const std::vector<uint8_t> bmp = platform::EncodeBmp24(4, 4, argb.data());
    std::ofstream(outside / "out.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                                 static_cast<std::streamsize>(bmp.size()));
  }
  // The result already ends in a separator, so file names are appended to it directly.
  const std::string outsideInternal = platform::InternalDirectoryForm(outside.string());

  // A script path climbing out, or absolute: not found, nothing shown, nothing read.
  EXPECT_FALSE(Load("..\\shot.txt"));
  // The first ".." only leaves script and the second leaves the program directory, so a check of
  // the first step alone would let this path through.
  EXPECT_FALSE(Load("script\\..\\..\\shot.txt"));
  EXPECT_FALSE(Load(outsideInternal + "shot.txt"));
  // Record 6 still has the default id of 1, so the real file outside was not read.
  EXPECT_EQ(table_[6].id, 1);

  // An image climbing out (also through ".\"), or absolute: the records stay, the answer is true,
  // and nothing is loaded, recorded or given to the batches.
  const std::vector<std::string> images = {"..\\out.bmp", ".\\..\\..\\out.bmp", outsideInternal + "out.bmp"};
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    program_.dir().Write("script/shot.txt", "#UserShotData\nShotImage = \"" + image + "\"\nShotData { id = 7 }\n");
    // Reset on every pass, so that id 7 below comes from this load and not from the one before.
    table_[7] = Record{};
    EXPECT_TRUE(Load("script\\shot.txt"));
    EXPECT_EQ(table_[7].id, 7);
    EXPECT_TRUE(textures_->GetTextures().empty());
    EXPECT_TRUE(recorded_.empty());
    // Stricter than for an image that is merely absent: there the batches take the name, here they
    // keep their old one.
    EXPECT_EQ(Batches(), "before.png|before.png");
  }
  EXPECT_TRUE(program_.boxes().empty());
}

}  // namespace
