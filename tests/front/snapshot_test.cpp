// Snapshots in the real program, headless: HOME's three files, a script's rectangle, the queue across
// skipped frames and requests made while drawing, read back from the BMP files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_work_space.h"
#include "front/game_task_manager.h"
#include "front/system_task.h"
#include "platform/image/bmp_writer.h"
#include "platform/little_endian.h"
#include "script/run_budget.h"
#include "tests/support/headless_driver.h"
#include "tests/support/scoped_step_budgets.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HeadlessDriver;

constexpr int32_t kHome = 0xC7;
constexpr int32_t kProbeTask = 9;
constexpr uint32_t kBackground = 0xFF0000FF;  // blue over the whole screen
constexpr uint32_t kField = 0xFFFF0000;       // red over the play field (32, 16)-(416, 464)
constexpr uint32_t kSquare = 0xFF00FF00;      // green square (100, 100)-(200, 200)

struct Bitmap {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // row 0 the top row, 0xRRGGBB
  // No bounds check here: callers pass coordinates inside the picture, so the tests assert the
  // size first or sample close to the top-left corner.
  uint32_t At(int32_t x, int32_t y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads an uncompressed 24-bit BMP, checking every header field the writer fills.
::testing::AssertionResult ReadBitmap(const fs::path& path, Bitmap* out) {
  const std::string bytes = testsupport::ReadFileBytes(path);
  // 54 bytes is the 14-byte file header plus the 40-byte info header. Checking this first keeps
  // all the header loads below inside the buffer.
  if (bytes.size() < 54) return ::testing::AssertionFailure() << path << ": " << bytes.size() << " bytes";
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t width = int32_t(LoadU32(b + 18));
  const int32_t height = int32_t(LoadU32(b + 22));
  // BMP rows are padded to a multiple of four bytes. A width of 10 gives 30 bytes of pixels and
  // (30 + 3) & ~3 = 32 bytes of row; a width of 64 gives 192, which needs no padding.
  const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
  // The exact size match also guarantees that the pixel loop cannot read past the end of the file.
  // A positive height means the rows are stored bottom-up, which the loop relies on; a negative
  // (top-down) height is rejected.
  if (b[0] != 'B' || b[1] != 'M' || LoadU32(b + 2) != bytes.size() || LoadU32(b + 6) != 0 || LoadU32(b + 10) != 54 ||
      LoadU32(b + 14) != 40 || width <= 0 || height <= 0 || LoadU16(b + 26) != 1 || LoadU16(b + 28) != 24 ||
      LoadU32(b + 30) != 0 || LoadU32(b + 34) != stride * uint32_t(height) || LoadU32(b + 46) != 0 ||
      bytes.size() != 54 + size_t(stride) * size_t(height)) {
    return ::testing::AssertionFailure() << path << ": bad headers";
  }
  // The output is touched only once the headers have passed, so after a failure the caller's
  // Bitmap keeps its earlier contents.
  out->width = width;
  out->height = height;
  out->rgb.assign(size_t(width) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = b + 54 + size_t(stride) * size_t(height - 1 - y);  // bottom-up
    for (int32_t x = 0; x < width; ++x) {
      // The file stores each pixel as blue, green, red; they are packed here with red highest, so
      // the result compares directly with 0xRRGGBB constants.
      out->rgb[size_t(y) * size_t(width) + size_t(x)] =
          uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
  }
  return ::testing::AssertionSuccess();
}

// Draws the known picture each frame (the background colour may change with the frame) and runs
// hooks in its Work and Render.
class PictureTask : public CTaskWorkSpace {
 public:
  // onWork runs in the update step, onRender at the end of Render when the three rectangles are
  // already drawn. Tests install lambdas that capture their locals by reference, so those hooks
  // must not run after the test body has returned.
  std::function<void()> onWork, onRender;
  // Called after renders has been incremented, so a replacement can choose its colour by the
  // number of the frame being drawn.
  std::function<uint32_t()> background = [] { return kBackground; };
  // Goes up once per drawn frame. A step that leaves it unchanged was a skipped frame, which is
  // how the frame-skip test tells the two apart.
  int32_t renders = 0;

  void Work() override {
    if (onWork) onWork();
  }
  void Render() override {
    ++renders;
    CDirectGraphics* graphics = GetDirectGraphics();
    // The texture is made on the first Render and kept for later frames. It is plain white, so
    // each rectangle shows exactly the colour passed to DrawRect.
    if (!white_) {
      white_ = std::make_unique<CTexture>(graphics);
      const std::vector<uint32_t> pixels(16, 0xFFFFFFFF);
      white_->CreateFromPixels(4, 4, pixels.data(), 4, 4);
    }
    graphics->SetViewport(0, 0, 640, 480);
    graphics->SetBlendMode(0);
    // The order matters: the background covers the whole screen, the field goes over it and the
    // square over the field. Each call stretches the whole 4 by 4 texture over its target.
    white_->DrawRect(0, 0, 4, 4, 0, 0, 640, 480, background(), 0);
    white_->DrawRect(0, 0, 4, 4, 32, 16, 416, 464, kField, 0);
    white_->DrawRect(0, 0, 4, 4, 100, 100, 200, 200, kSquare, 0);
    if (onRender) onRender();
  }
  void PostFrame() override {}
  void OnSuspend() override {}
  void OnResume() override {}

 private:
  std::unique_ptr<CTexture> white_;
};

class SnapShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver_.Started());
    // Only the system task and the picture (over everything but the system task's corner text).
    GetGameTaskManager()->ClearTasks(0);
    // The task manager gets this pointer through AddTask; the fixture keeps it only to set hooks
    // and read the render count, and never deletes it.
    picture_ = new PictureTask;
    ASSERT_EQ(GetGameTaskManager()->AddTask(picture_, kProbeTask, 3, 6), 1);
  }

  CSystem& System() { return *GetSystemTask(); }
  fs::path File(const std::string& relative) const { return driver_.dir().path() / relative; }
  // True if even one of the two intermediate textures is still registered, so a false result shows
  // that both have been released.
  bool WorkTargetsExist() const {
    CTextureManager* textures = GetTextureManager();
    return textures->FindTexture("PrintScreen") != nullptr || textures->FindTexture("PrintScreenMin") != nullptr;
  }

  HeadlessDriver driver_;
  PictureTask* picture_ = nullptr;
};

TEST_F(SnapShotTest, HomeWritesTheNextFreeNumberWithTheScreenTheFieldAndTheHalfField) {
  fs::create_directories(File("snapshot"));
  // Number 000 has only its "a" file taken and 001 only its "c" file. Either one is enough to rule
  // out the whole number, so the next set must be 002.
  driver_.dir().Write("snapshot/snapshot000a.bmp", "x");
  driver_.dir().Write("snapshot/snapshot001c.bmp", "x");
  driver_.Step(2);
  driver_.Press(kHome, driver_.FramesRun());
  driver_.Step(2);  // the frame whose input sees HOME, then the frame that takes and writes it

  Bitmap a, b, c;
  ASSERT_TRUE(ReadBitmap(File("snapshot/snapshot002a.bmp"), &a));
  ASSERT_TRUE(ReadBitmap(File("snapshot/snapshot002b.bmp"), &b));
  ASSERT_TRUE(ReadBitmap(File("snapshot/snapshot002c.bmp"), &c));
  // No "a" file for 001 shows that a partly used number is not filled up, and none for 003 that
  // one key press makes a single set.
  EXPECT_FALSE(fs::exists(File("snapshot/snapshot001a.bmp")));
  EXPECT_FALSE(fs::exists(File("snapshot/snapshot003a.bmp")));
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(a.height, 480);
  // The field's size: 416 - 32 = 384 by 464 - 16 = 448. The third file halves both, to 192 by 224.
  ASSERT_EQ(b.width, 384);
  ASSERT_EQ(b.height, 448);
  ASSERT_EQ(c.width, 192);
  ASSERT_EQ(c.height, 224);
  struct Sample {
    const Bitmap* picture;
    int32_t x, y;
    uint32_t rgb;
  };
  // The points sit near edges to catch a shifted copy. In the field picture (118, 134) is screen
  // (150, 150), as 118 + 32 and 134 + 16, inside the square; (67, 83) is screen (99, 99), one
  // pixel outside it. Halving (118, 134) gives (59, 67) in the small picture.
  const Sample samples[] = {
      {&a, 5, 5, 0x0000FF},     {&a, 630, 8, 0x0000FF},  {&a, 33, 17, 0xFF0000}, {&a, 415, 463, 0xFF0000},
      {&a, 31, 100, 0x0000FF},  {&a, 150, 150, 0x00FF00}, {&a, 450, 470, 0x0000FF},
      {&b, 0, 0, 0xFF0000},     {&b, 383, 447, 0xFF0000}, {&b, 118, 134, 0x00FF00}, {&b, 67, 83, 0xFF0000},
      {&c, 1, 1, 0xFF0000},     {&c, 190, 222, 0xFF0000}, {&c, 59, 67, 0x00FF00},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(s.picture->At(s.x, s.y), s.rgb) << "at " << s.x << ", " << s.y << " of " << s.picture->width;
  }
  EXPECT_FALSE(System().HasSnapShots());
  EXPECT_FALSE(WorkTargetsExist());
  // The screen itself still shows the frame.
  EXPECT_EQ(driver_.ReadPicture()[150 * 640 + 150] & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SnapShotTest, AScriptRectangleIsSavedOnlyBelowTheThreeDirectories) {
  struct Case {
    std::string path;
    int32_t left, top, right, bottom;
    bool queued;
    // Null where the row checks only the result of the request and the state of the queue, not a
    // file.
    const char* file;  // written file, relative to the program directory
    int32_t width, height;
  };
  // 9 characters of directory and separator, 247 of name and 4 of extension make 260, which is
  // refused. The accepted long row below has 9 + 245 + 4 = 258.
  const std::string longName = "snapshot\\" + std::string(247, 'n') + ".bmp";  // 260 characters
  ASSERT_EQ(longName.size(), 260u);
  // Besides the paths, the rows cover the rectangle: one reaching past all four screen edges is
  // clamped to 640 by 480, while one of zero width (left 10, right 10) and one wholly to the right
  // of the screen are refused.
  const std::vector<Case> cases = {
      {"snapshot\\x\\y.bmp", 0, 0, 10, 10, true, "snapshot/x/y.bmp", 10, 10},
      {"script\\a.bmp", 100, 100, 150, 120, true, "script/a.bmp", 50, 20},
      {"player\\p.bmp", 0, 0, 640, 480, true, "player/p.bmp", 640, 480},
      {"snapshot\\w.bmp", -10, -10, 700, 500, true, "snapshot/w.bmp", 640, 480},
      {"snapshot\\" + std::string(245, 'm') + ".bmp", 0, 0, 1, 1, true, nullptr, 1, 1},  // 259 characters
      {"x.bmp", 0, 0, 10, 10, false, "x.bmp", 0, 0},
      {"snapshot\\..\\x.bmp", 0, 0, 10, 10, false, "x.bmp", 0, 0},
      {"..\\x.bmp", 0, 0, 10, 10, false, nullptr, 0, 0},
      {"script\\..\\..\\x.bmp", 0, 0, 10, 10, false, nullptr, 0, 0},
      {"snapshot\\..", 0, 0, 10, 10, false, nullptr, 0, 0},
      {(driver_.dir().path() / "abs.bmp").string(), 0, 0, 10, 10, false, "abs.bmp", 0, 0},
      {"C:\\snapshot\\x.bmp", 0, 0, 10, 10, false, nullptr, 0, 0},
      {longName, 0, 0, 10, 10, false, nullptr, 0, 0},
      {"snapshot\\", 0, 0, 10, 10, false, nullptr, 0, 0},
      {"snapshot\\e.bmp", 10, 10, 10, 20, false, "snapshot/e.bmp", 0, 0},
      {"snapshot\\f.bmp", 700, 0, 800, 10, false, "snapshot/f.bmp", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Read before the request, so that a refused one can be shown to leave the counter alone.
    const int32_t repaint = GetDirectGraphics()->GetBorderRepaintCounter();
    EXPECT_EQ(System().SaveSnapShot(c.path, c.left, c.top, c.right, c.bottom), c.queued);
    if (!c.queued) {
      // No trace: nothing queued, no work target, no redraw asked for.
      EXPECT_FALSE(System().HasSnapShots());
      EXPECT_FALSE(WorkTargetsExist());
      EXPECT_EQ(GetDirectGraphics()->GetBorderRepaintCounter(), repaint);
    }
    // One frame is enough to write a queued picture. It also runs after a refusal, so the check
    // for a missing file comes after the point where it would have been written.
    driver_.Step(1);
    if (c.file != nullptr && c.queued) {
      Bitmap picture;
      ASSERT_TRUE(ReadBitmap(File(c.file), &picture));
      EXPECT_EQ(picture.width, c.width);
      EXPECT_EQ(picture.height, c.height);
      // The picture's top-left pixel is the screen's at the clamped corner.
      const uint32_t expected = c.left >= 100 && c.top >= 100 ? 0x00FF00u : 0x0000FFu;
      // Only the script\a.bmp row starts in the green square. The other checked rows start at, or
      // are clamped to, (0, 0), which is background.
      EXPECT_EQ(picture.At(0, 0), expected);
    } else if (c.file != nullptr) {
      EXPECT_FALSE(fs::exists(File(c.file)));
    }
    EXPECT_FALSE(System().HasSnapShots());
    EXPECT_FALSE(WorkTargetsExist());
  }
  // The test never makes this subdirectory, so the program must have created it for
  // snapshot\x\y.bmp.
  EXPECT_TRUE(fs::is_directory(File("snapshot/x")));
  // This is where the two rows that climb out of the program directory would have landed.
  EXPECT_FALSE(fs::exists(driver_.dir().path().parent_path() / "x.bmp"));
}

TEST_F(SnapShotTest, AScriptPaysForEachFileBeforeItIsQueuedAndASpentBudgetQueuesNothing) {
  // One entry of the game with a budget for three and a half of these files: a runaway loop of
  // requests queues three, and those are written.
  const uint64_t fileCost =
      script::run_budget::kPerFile + platform::Bmp24FileSize(10, 10) * script::run_budget::kPerByte;
  // The spare half file keeps the limit clear of the boundary: three files fit and a fourth
  // cannot.
  testsupport::ScopedStepBudgets budgets(3 * fileCost + fileCost / 2, 0);
  int queued = 0;
  {
    // The budget applies while this object lives, so the requests and the spent() check must stay
    // inside the block. The frame that writes the files runs after it has ended.
    script::run_budget::entry entry;
    // The limit of 100 ends the loop even if the budget never refuses a request.
    while (queued < 100 && System().SaveSnapShot("snapshot\\r" + std::to_string(queued) + ".bmp", 0, 0, 10, 10))
      ++queued;
    EXPECT_TRUE(script::run_budget::spent());
  }
  EXPECT_EQ(queued, 3);
  EXPECT_EQ(System().GetSnapShots().GetRecords().size(), 3u);
  driver_.Step(1);
  // Index 3 is the request that was refused, so its file must not exist.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fs::exists(File("snapshot/r" + std::to_string(i) + ".bmp")), i < 3) << i;
  // Outside a script's run nothing is charged.
  EXPECT_TRUE(System().SaveSnapShot("snapshot\\free.bmp", 0, 0, 10, 10));
  driver_.Step(1);
  EXPECT_TRUE(fs::exists(File("snapshot/free.bmp")));
}

TEST_F(SnapShotTest, HomeAndAScriptInOneFrameGiveFourFilesInRequestOrder) {
  std::vector<std::string> queuedAtRender;
  bool asked = false;
  // Waiting for a non-empty queue puts the script's request behind HOME's three in the same frame;
  // the flag keeps it from being made again in a later frame.
  picture_->onWork = [&] {
    if (!asked && System().HasSnapShots()) {  // HOME came first, at the start of the frame
      asked = true;
      EXPECT_TRUE(System().SaveSnapShot("snapshot\\mine.bmp", 100, 100, 200, 200));
    }
  };
  // Copies the queue while the frame is being drawn, before its records are written and removed.
  // Frames with an empty queue add nothing, so the copy holds the first drawn frame that had
  // requests.
  picture_->onRender = [&] {
    if (queuedAtRender.empty()) {
      for (const SnapShotRecord& r : System().GetSnapShots().GetRecords()) queuedAtRender.push_back(r.path);
    }
  };
  driver_.Step(1);
  driver_.Press(kHome, driver_.FramesRun());
  driver_.Step(2);
  ASSERT_EQ(queuedAtRender.size(), 4u);
  // Records hold the full path with the program directory in front, although the script passed a
  // relative one.
  const std::string dir = driver_.dir().internal() + "snapshot\\";
  EXPECT_EQ(queuedAtRender[0], dir + "snapshot000a.bmp");
  EXPECT_EQ(queuedAtRender[1], dir + "snapshot000b.bmp");
  EXPECT_EQ(queuedAtRender[2], dir + "snapshot000c.bmp");
  EXPECT_EQ(queuedAtRender[3], dir + "mine.bmp");
  for (const char* name : {"snapshot000a.bmp", "snapshot000b.bmp", "snapshot000c.bmp"}) {
    EXPECT_TRUE(fs::exists(File(std::string("snapshot/") + name))) << name;
  }
  Bitmap mine;
  ASSERT_TRUE(ReadBitmap(File("snapshot/mine.bmp"), &mine));
  EXPECT_EQ(mine.width, 100);
  EXPECT_EQ(mine.At(50, 50), 0x00FF00u);  // drawn over what HOME's copies left
  EXPECT_FALSE(WorkTargetsExist());
}

TEST_F(SnapShotTest, ARequestOnASkippedFrameIsWrittenByTheNextDrawnFrame) {
  GetFpsController()->SetSkip(1);  // one frame in two is drawn
  bool sawSkipped = false;
  // The test does not assume which frame is skipped, so it tries up to four, each with its own
  // file name so that an earlier file cannot be mistaken for the current one.
  for (int32_t attempt = 0; attempt < 4 && !sawSkipped; ++attempt) {
    const std::string name = "snapshot\\s" + std::to_string(attempt) + ".bmp";
    const fs::path file = File("snapshot/s" + std::to_string(attempt) + ".bmp");
    ASSERT_TRUE(System().SaveSnapShot(name, 0, 0, 64, 64));
    const int32_t renders = picture_->renders;
    driver_.Step(1);
    // The frame was drawn, so its file must already be there; try again to meet a skipped one.
    if (picture_->renders != renders) {
      EXPECT_TRUE(fs::exists(file));
      continue;
    }
    sawSkipped = true;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(System().HasSnapShots());
    // Steps until a frame is drawn, at most four times, so a frame that never comes fails the test
    // rather than hanging it.
    for (int32_t k = 0; k < 4 && picture_->renders == renders; ++k) driver_.Step(1);
    Bitmap picture;
    ASSERT_TRUE(ReadBitmap(file, &picture));
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.At(5, 5), 0x0000FFu);
  }
  // Without this the test could pass with every attempt on a drawn frame and the skipped case
  // never tried.
  EXPECT_TRUE(sawSkipped);
  EXPECT_FALSE(System().HasSnapShots());
  EXPECT_FALSE(WorkTargetsExist());
}

TEST_F(SnapShotTest, ARequestWhileDrawingTakesTheNextFramesPicture) {
  // Each frame's background has its own colour: the file shows which frame it holds.
  picture_->background = [this] { return picture_->renders % 2 == 1 ? 0xFF0000FFu : 0xFFFFFF00u; };
  bool asked = false;
  int32_t askedAt = 0;
  picture_->onRender = [&] {
    // The count already includes the current frame, so this is the third one. Being odd it has the
    // blue background, and the fourth has the yellow one.
    if (!asked && picture_->renders == 3) {
      asked = true;
      askedAt = picture_->renders;
      EXPECT_TRUE(System().SaveSnapShot("snapshot\\draw.bmp", 0, 0, 32, 8));
    }
  };
  while (!asked) driver_.Step(1);
  // The third frame is complete here, yet the request made during it is still queued: it was not
  // served from the picture being drawn.
  EXPECT_FALSE(fs::exists(File("snapshot/draw.bmp")));
  EXPECT_TRUE(System().HasSnapShots());
  driver_.Step(1);
  EXPECT_EQ(picture_->renders, askedAt + 1);
  Bitmap picture;
  ASSERT_TRUE(ReadBitmap(File("snapshot/draw.bmp"), &picture));
  EXPECT_EQ(picture.At(2, 2), 0xFFFF00u);  // frame 4's yellow, not frame 3's blue
  EXPECT_FALSE(System().HasSnapShots());
  EXPECT_FALSE(WorkTargetsExist());
}

TEST_F(SnapShotTest, AFileThatCannotBeWrittenDoesNotStopTheNextRecord) {
  ASSERT_TRUE(System().SaveSnapShot("snapshot\\taken.bmp", 0, 0, 16, 16));
  ASSERT_TRUE(System().SaveSnapShot("snapshot\\next.bmp", 0, 0, 16, 16));
  // Made after both requests were accepted, so the failure comes while writing and not when the
  // path is checked.
  fs::create_directories(File("snapshot/taken.bmp"));  // a directory where the file would go
  driver_.Step(1);
  EXPECT_TRUE(fs::is_directory(File("snapshot/taken.bmp")));
  Bitmap picture;
  ASSERT_TRUE(ReadBitmap(File("snapshot/next.bmp"), &picture));
  EXPECT_EQ(picture.At(3, 3), 0x0000FFu);
  // The record that failed is dropped along with the written one and is not kept for another try.
  EXPECT_FALSE(System().HasSnapShots());
  EXPECT_FALSE(WorkTargetsExist());
}

TEST_F(SnapShotTest, AScriptSnapShotGoesNeitherThroughLinksNorOverFilesOfAnotherKind) {
  testsupport::TempDir outside;
  outside.Write("victim.bmp", "BM theirs");
  fs::create_directories(File("snapshot"));
  fs::create_directory_symlink(outside.path(), File("snapshot/link"));
  // The link's target begins with "BM" just as old.bmp does, so its contents alone do not explain
  // why this path is refused.
  fs::create_symlink(outside.path() / "victim.bmp", File("snapshot/linked.bmp"));
  driver_.dir().Write("script/victim.txt", "another script's file");
  driver_.dir().Write("snapshot/old.bmp", "BM an older picture");
  // The one accepted path is an ordinary file that already begins with "BM"; the existing text
  // file does not, and the others pass through a link.
  struct Case {
    const char* path;
    bool queued;
  } cases[] = {
      {"snapshot\\link\\x.bmp", false},     {"snapshot\\link\\sub\\x.bmp", false},
      {"snapshot\\link\\victim.bmp", false}, {"snapshot\\linked.bmp", false},
      {"script\\victim.txt", false},         {"snapshot\\old.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(System().SaveSnapShot(c.path, 0, 0, 16, 16), c.queued);
    if (!c.queued) EXPECT_FALSE(System().HasSnapShots());
    // Gives a refused request a frame in which any stray write would show, and empties the queue
    // before the next row is checked.
    driver_.Step(1);
  }
  // Listing the whole directory catches a new file or subdirectory under any name, not just the
  // ones requested.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(outside.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"victim.bmp"});
  EXPECT_EQ(testsupport::ReadFileBytes(outside.path() / "victim.bmp"), "BM theirs");
  EXPECT_TRUE(fs::is_symlink(File("snapshot/linked.bmp")));
  EXPECT_EQ(testsupport::ReadFileBytes(File("script/victim.txt")), "another script's file");
  Bitmap picture;
  ASSERT_TRUE(ReadBitmap(File("snapshot/old.bmp"), &picture));
  // The old text would have failed ReadBitmap, so a width of 16 shows that the file was replaced
  // by the new picture.
  EXPECT_EQ(picture.width, 16);

  // What the frame puts there after the request is looked at again when the file is written.
  ASSERT_TRUE(System().SaveSnapShot("script\\later.bmp", 0, 0, 16, 16));
  // The path was free when the request was accepted. This file appears before the frame that
  // writes and does not begin with "BM", so it must survive, and the record is still removed from
  // the queue.
  driver_.dir().Write("script/later.bmp", "saved common data, say");
  driver_.Step(1);
  EXPECT_EQ(testsupport::ReadFileBytes(File("script/later.bmp")), "saved common data, say");
  EXPECT_FALSE(System().HasSnapShots());
  EXPECT_FALSE(WorkTargetsExist());
}

}  // namespace
