// Scripts that run away, each played by the whole program headless (offscreen video, dummy audio,
// the built-in pack) as a Single play of one boss script written here. Every shape runs in a child
// process of its own (tests/support/child_play.h) under an address-space limit, and is killed after a
// cap; the parent prints per shape the seconds from the play's start to the first message box (or how
// the play ended without one), the child's peak resident memory, the bytes it wrote after the play's
// start (its write calls less what went to this program and to its error output: the program
// directory's files), the number of boxes, and the first box's caption and text (and the last's when
// it differs).
// A play runs 60 frames, and at least 10 after its first box. It exits non-zero when a shape misses a
// target: its expected first box (each shape names the text its box must hold, or that it shows
// none) within 10 s of the play's start, at most 1 GiB peak resident, at most 300 MiB written, no box
// in its last 5 frames, and a clean end: the child ended the play itself and exited 0 (not killed at
// the cap, no crash). A shape that is only heavy (a finite loop that makes as many bullets as may
// live, each frame then taking seconds) ends by the slow-frame rule with its box.
//
//   bench_runaway_bench [--list] [--shape NAME[,NAME...]] [--cap SECONDS] [--as-limit GIB]
//                       [--write-cap MIB]
//   --shape   runs the shapes whose names contain one of the given words (repeatable)
//   --cap     seconds a play may run before its child is killed (default 180)
//   --as-limit  the child's address-space limit in GiB (default 4; off in sanitizer builds, whose
//             shadow memory alone is larger)
//   --write-cap  a child that has written this many MiB is killed (default 4096), so a runaway
//             loop of saves does not wear the disk for the whole cap
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "front/game_start.h"
#include "script/language_builtins.h"
#include "script/run_budget.h"
#include "script/script_machine.h"
#include "tests/support/child_play.h"

namespace {

using testsupport::ChildOutcome;
using testsupport::kNoBox;
using testsupport::kTargetBoxSeconds;
using testsupport::kTargetPeakMib;
using testsupport::kChildGiB;

// Beside the shared targets: what a play may write to its files.
constexpr double kTargetWrittenMib = 300.0;

// A play runs the child support's frames (60, and 10 after its first box); one heavy after its box
// only these after it.
constexpr int kHeavyPlayFrames = 3;
// The boxes must have stopped: none in the play's last frames (a failure that repeats every frame
// does not end the script).
constexpr int kQuietFrames = 5;
// Seconds a child may spend writing its files before the play starts (the 1 GiB ones take a few).
constexpr double kSetupSeconds = 300.0;

// The texts the boxes of these shapes hold.
constexpr const char* kRanTooLong = script::kRanTooLongMessage;
constexpr const char* kTooManyTasks = script::kTooManyTasksMessage;
constexpr const char* kSlowFrames = script::kSlowFramesMessage;
const char* const kWalkLimit = script::kWalkLimitMessage;
// A script file past the largest that is read reads as one that cannot be read.
constexpr const char* kFileNotFound = "文件未找到";

// ---------------------------------------------------------------------------------------------
// The shapes.

enum class Source {
  kFile,       // script\runaway.txt holds the script
  kPackEntry,  // script\runaway.dat holds runaway.txt: a header, then 1 GiB of comment lines
  kHugeFile,   // script\runaway.txt: a header, 1 GiB of comment lines, then the script
};

struct Shape {
  const char* name;
  const char* what;
  int version;  // the script's generation
  std::string script;
  // A part of the text of the box the play must show first; kNoBox: the play shows none.
  const char* expected;
  Source source = Source::kFile;
  // After its box the play goes on heavy (a failed first-generation enemy is removed, the bullets it
  // made stay): a few frames more.
  bool heavyAfterBox = false;
  // Other first boxes it may show instead (kNoBox: none at all).
  std::vector<const char*> orElse;
};

std::string Header(int version) {
  return version == 2 ? "#Sorvane\n#ScriptVersion[2]\n#Title[Runaway]\n" : "#Sorvane\n#Title[Runaway]\n";
}

// A second-generation boss: its life, the shape's own declarations and events.
std::string Boss(const std::string& body) {
  return Header(2) + "script_enemy_main {\n" + body + "\n}\n";
}

// Builds a 2^n-element array of reals (or a 2^n-character string) in `name` by doubling.
std::string Doubled(const char* name, const char* seed, int n) {
  return std::string("  let ") + name + " = " + seed + "; loop(" + std::to_string(n) + ") { " + name + " = " + name +
         " ~ " + name + "; }\n";
}

// 40 levels of pairs whose halves share one body: 2^40 leaves.
constexpr const char* kSharedPairs = "let x = [1]; loop(40) { x = [x, x]; }\n";

// A first-generation sum of this many ones: one statement of about 2 MiB of text.
std::string LongSum(int terms) {
  std::string s = "v = 1";
  s.reserve(size_t(terms) * 4 + 8);
  for (int i = 1; i < terms; ++i) s += " + 1";
  return s + ";";
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  auto add = [&](const char* name, const char* what, const char* expected, int version, std::string script,
                 Source source = Source::kFile) {
    shapes.push_back(Shape{name, what, version, std::move(script), expected, source});
  };
  constexpr const char* kLife = "  @Initialize { SetLife(1000); }\n";
  constexpr const char* kIdle = "  @MainLoop { }\n  @DrawLoop { }\n";
  // A boss that declares `declarations`, then repeats `step` in MainLoop without yield.
  auto looping = [&](const std::string& declarations, const char* step) {
    return Boss(declarations + kLife + "  @MainLoop { loop { " + step + " } }\n  @DrawLoop { }");
  };

  add("cheap_loop", "loop { } in MainLoop", kRanTooLong, 2, Boss(std::string(kLife) + "  @MainLoop { loop { } }\n  @DrawLoop { }"));
  add("fire_mainloop", "MainLoop fires in a loop without yield", kRanTooLong, 2,
      looping({}, "CreateShot01(GetX, GetY, 1, 90, RED01, 0);"));
  add("fire_mainloop_task", "the same loop in a task MainLoop starts", kRanTooLong, 2,
      Boss("  let started = false;\n" + std::string(kLife) +
           "  @MainLoop { if (!started) { started = true; Fire; } yield; }\n  @DrawLoop { }\n"
           "  task Fire { loop { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }"));
  add("fire_obj_shot", "MainLoop makes object bullets in a loop without yield", kRanTooLong, 2,
      Boss(std::string(kLife) +
           "  @MainLoop {\n"
           "    loop {\n"
           "      let id = Obj_Create(OBJ_SHOT);\n"
           "      Obj_SetPosition(id, GetX, GetY); Obj_SetSpeed(id, 1); Obj_SetAngle(id, 90);\n"
           "      ObjShot_SetGraphic(id, RED01);\n"
           "    }\n"
           "  }\n  @DrawLoop { }"));
  add("fg_fire_while", "first generation: MainLoop fires in while(1); the bullets stay", kRanTooLong, 1,
      Header(1) +
          "script_enemy_main {\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }\n"
          "}\n");
  shapes.back().heavyAfterBox = true;
  add("fire_2m_initialize", "loop(2000000) { CreateShot01 } in one Initialize", kSlowFrames, 2,
      Boss("  @Initialize { SetLife(1000); loop(2000000) { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }\n" +
           std::string(kIdle)));
  // A frame draws at most what its bound lets the driver take, so the 655,103 bullets left go on at
  // about half a second a frame here; a machine slower than that ends the play with the slow-frames box.
  shapes.back().orElse = {kNoBox};
  add("concat_array", "a 2^21-element array: loop { let b = a ~ a; }", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21), "let b = a ~ a;"));
  add("concat_string", "a 2^21-character string: loop { let b = a ~ \"y\"; }", kRanTooLong, 2,
      looping(Doubled("a", "\"x\"", 21), "let b = a ~ \"y\";"));
  add("save_common_data", "SetCommonData of a 2^18-element array, then loop { SaveCommonData; }", kRanTooLong, 2,
      Boss(Doubled("a", "[0]", 18) +
           "  @Initialize { SetLife(1000); SetCommonData(\"k\", a); }\n"
           "  @MainLoop { loop { SaveCommonData; } }\n  @DrawLoop { }"));
  add("task_rings_no_yield", "a task started in Initialize fires rings in a loop without yield", kRanTooLong, 2,
      Boss("  @Initialize { SetLife(1000); Rings; }\n" + std::string(kIdle) +
           "  task Rings { loop { ascent(i in 0..36) { CreateShot01(GetX, GetY, 2, i * 10, BLUE01, 0); } } }"));
  add("shot_script_loops", "CreateShotFromScript in a loop; the shot's Initialize runs loop(100000000) { }", kRanTooLong, 2,
      looping({}, "CreateShotFromScript(\"Spin\", GetX, GetY, 1, 90, 0, 0);") +
          "script_shot Spin {\n"
          "  @Initialize { loop(100000000) { } }\n"
          "  @MainLoop { }\n  @DrawLoop { }\n"
          "}\n");
  add("million_tasks", "a million tasks started in one Initialize, each loop { yield; }", kTooManyTasks, 2,
      Boss("  @Initialize { SetLife(1000); loop(1000000) { Idle; } }\n" + std::string(kIdle) +
           "  task Idle { loop { yield; } }"));
  add("shared_pairs_compare", "40 levels of shared pairs (2^40 leaves), then x == x", kWalkLimit, 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs + "    let same = x == x; }\n  @DrawLoop { }"));
  add("shared_pairs_save", "the same x, then SetCommonData(\"k\", x); SaveCommonData;", kRanTooLong, 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs +
           "    SetCommonData(\"k\", x); SaveCommonData; }\n  @DrawLoop { }"));
  add("shared_pairs_sum", "the same x, then let y = x + x;", kWalkLimit, 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs + "    let y = x + x; }\n  @DrawLoop { }"));
  // The sum makes what it walks: the play's memory line may come before the walk's (both counted).
  shapes.back().orElse = {script::kOutOfMemoryMessage};
  add("pack_1gib_entry", "a pack archive whose played entry is 1 GiB of text", kFileNotFound, 2, "", Source::kPackEntry);

  add("fg_busy_loop", "first generation: MainLoop counts in while(1) without Wait", kRanTooLong, 1,
      Header(1) +
          "script_enemy_main {\n"
          "  real v;\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { v++; } }\n"
          "}\n");
  add("fg_wait_loop", "first generation: MainLoop waits in while(1) { Wait(1); }, never leaving it", kRanTooLong, 1,
      Header(1) +
          "script_enemy_main {\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { Wait(1); } }\n"
          "}\n");
  add("slice", "loop { let b = slice(a, 0, length(a)); } on a 2^21-element array", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21), "let b = slice(a, 0, length(a));"));
  add("erase", "loop { let b = erase(a, 0); } on a 2^21-element array", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21), "let b = erase(a, 0);"));
  add("compare", "==, < and compare of two equal 2^21-element arrays in a loop", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21) + "  let b = slice(a, 0, length(a));\n",
              "let e = a == b; let l = a < b; let c = compare(a, b);"));
  add("array_add_sub", "loop { let s = a + a; let d = a - a; } on a 2^21-element array", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21), "let s = a + a; let d = a - a;"));
  add("tostring_array", "loop { let s = ToString(a); } on a 2^21-element array", kRanTooLong, 2,
      looping(Doubled("a", "[0]", 21), "let s = ToString(a);"));
  add("save_common_data_ex", "an area holding a 2^18-element array, then loop { SaveCommonDataEx; }", kRanTooLong, 2,
      Boss(Doubled("a", "[0]", 18) +
           "  @Initialize { SetLife(1000); CreateCommonDataArea(\"area\"); SetCommonDataEx(\"area\", \"k\", a); }\n"
           "  @MainLoop { loop { SaveCommonDataEx(\"area\", \"script\\\\runaway_area.dat\"); } }\n  @DrawLoop { }"));
  add("save_snapshot", "loop { SaveSnapShot(whole screen); }", kRanTooLong, 2,
      looping({}, "SaveSnapShot(\"script\\\\runaway.bmp\", 0, 0, 640, 480);"));
  add("scan_shots", "100,000 still bullets, then loop { GetEnemyShotCount; }", kRanTooLong, 2,
      Boss("  let frame = 0;\n"
           "  @Initialize { SetLife(1000); loop(100000) { CreateShot01(GetX, GetY, 0, 90, RED01, 0); } }\n"
           "  @MainLoop { frame++; if (frame > 2) { loop { let n = GetEnemyShotCount; } } }\n  @DrawLoop { }"));
  add("store_reaches", "loop { m[0] = t; } where t holds 2^16 distinct arrays", kRanTooLong, 2,
      Boss("  let m = [[0]];\n"
           "  let t = [[0]]; loop(16) { t = t ~ t; }\n"
           "  ascent(i in 0..length(t)) { t[i] = [i]; }\n" +
           std::string(kLife) + "  @MainLoop { loop { m[0] = t; } }\n  @DrawLoop { }"));
  add("fg_long_statement", "first generation: while(1) { v = 1 + 1 + ... ; } of a 2 MiB statement", kRanTooLong, 1,
      Header(1) +
          "script_enemy_main {\n"
          "  real v;\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { " + LongSum(1 << 19) + " } }\n"
          "}\n");
  add("huge_script_file", "a 1 GiB script file: 1 GiB of comment lines, then the boss", kFileNotFound, 2,
      "script_enemy_main {\n  @Initialize { SetLife(1000); }\n  @MainLoop { }\n  @DrawLoop { }\n}\n",
      Source::kHugeFile);


  return shapes;
}

// ---------------------------------------------------------------------------------------------
// The child: one play.

// The comment lines that fill the big files, a MiB at a time.
std::string FillBlock() {
  const std::string line = "// a line of text that only fills the file, the same on every line of it ....\n";
  std::string block;
  while (block.size() + line.size() <= (size_t{1} << 20)) block += line;
  return block;
}

// Writes `bytes` of comment lines to `fd` in blocks, so no more than one block is ever in memory.
bool WriteCommentLines(int fd, uint64_t bytes) {
  const std::string block = FillBlock();
  uint64_t left = bytes;
  while (left > 0) {
    const size_t n = size_t(std::min<uint64_t>(left, block.size()));
    if (write(fd, block.data(), n) != ssize_t(n)) return false;
    left -= n;
  }
  return true;
}

// script\runaway.dat: one entry runaway.txt of a header and comment lines, 1 GiB in all. The pack
// writer lays out the archive around the entry's first block; the rest of the entry is appended on
// disk and the entry's stored size (the last field of the directory) raised to the whole.
bool WriteBigPack(const std::filesystem::path& file) {
  const std::string first = Header(2) + FillBlock();
  std::vector<PackWriterEntry> entries{{"runaway.txt", std::vector<uint8_t>(first.begin(), first.end()), false}};
  std::vector<uint8_t> image;
  std::string error;
  if (!BuildPackArchive(entries, &image, &error)) {
    std::fprintf(stderr, "pack writer: %s\n", error.c_str());
    return false;
  }
  const size_t directoryEnd = image.size() - first.size();
  const uint32_t total = uint32_t(kChildGiB);
  for (int i = 0; i < 4; ++i) image[directoryEnd - 4 + size_t(i)] = uint8_t(total >> (8 * i));
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, image.data(), image.size()) == ssize_t(image.size()) && WriteCommentLines(fd, kChildGiB - first.size());
  return close(fd) == 0 && ok;
}

// script\runaway.txt: a header, 1 GiB of comment lines, then `script`.
bool WriteHugeScript(const std::filesystem::path& file, const std::string& script) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::string header = Header(2);
  bool ok = write(fd, header.data(), header.size()) == ssize_t(header.size()) && WriteCommentLines(fd, kChildGiB) &&
            write(fd, script.data(), script.size()) == ssize_t(script.size());
  return close(fd) == 0 && ok;
}

[[noreturn]] void RunChild(const Shape& shape) {
  testsupport::ChildPlay play;
  if (shape.source == Source::kFile) play.options.files.emplace_back("script/runaway.txt", shape.script);
  play.prepare = [&shape](const std::filesystem::path& directory) {
    const std::filesystem::path script = directory / "script";
    std::filesystem::create_directories(script);
    return (shape.source != Source::kPackEntry || WriteBigPack(script / "runaway.dat")) &&
           (shape.source != Source::kHugeFile || WriteHugeScript(script / "runaway.txt", shape.script));
  };
  GameStartRequest& request = play.request;
  request.type = 0;
  request.title = "Runaway";
  request.scriptVersion = shape.version;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  if (shape.source == Source::kPackEntry) {
    request.path = "script\\runaway.dat";
    request.inPack = 1;
    request.packEntry = "runaway.txt";
  } else {
    request.path = "script\\runaway.txt";
  }
  if (shape.heavyAfterBox) play.frames = play.framesAfterBox = kHeavyPlayFrames;
  testsupport::PlayInChild(play);
}

// ---------------------------------------------------------------------------------------------
// The parent: one child per shape, watched.

// Whether the outcome meets every target; the missed ones in `missed`.
bool MeetsTargets(const Shape& shape, const ChildOutcome& o, std::string* missed) {
  std::vector<std::string> m;
  if (!o.failure.empty()) m.push_back("failed");
  std::vector<const char*> accepted = shape.orElse;
  accepted.push_back(shape.expected);
  if (!testsupport::FirstBoxExpected(o, accepted)) m.push_back(o.boxes == 0 ? "no box" : "wrong box");
  else if (o.boxSeconds > kTargetBoxSeconds) m.push_back("slow box");
  if (double(o.peakKib) / 1024.0 > kTargetPeakMib) m.push_back("memory");
  if (double(o.writtenBytes) / double(1 << 20) > kTargetWrittenMib) m.push_back("written");
  if (!o.EndedCleanly()) m.push_back("not ended cleanly");
  else if (o.boxes > 1 && o.lastBoxFrame > o.frames - kQuietFrames) m.push_back("boxes repeat");
  std::string s;
  for (const std::string& part : m) s += (s.empty() ? "" : ",") + part;
  *missed = s;
  return m.empty();
}

int RunParent(const testsupport::BenchArguments& arguments, const std::string& self) {
  std::vector<Shape> chosen;
  for (Shape& shape : Shapes())
    if (testsupport::ShapeChosen(arguments.filters, shape.name)) chosen.push_back(std::move(shape));
  if (arguments.list) {
    for (const Shape& s : chosen) std::printf("%-22s %s\n", s.name, s.what);
    return 0;
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "no shape matches\n");
    return 2;
  }
  const testsupport::ChildLimits& limits = arguments.limits;
  std::printf("targets: the expected first box (or none) within %.0f s of the play's start, peak resident <= %.0f "
              "MiB, <= %.0f MiB written, no box in the last %d frames, the play ended and exit 0\n",
              kTargetBoxSeconds, kTargetPeakMib, kTargetWrittenMib, kQuietFrames);
  if (testsupport::kSanitizedBuild) std::printf("cap %.0f s; address-space limit off (sanitizer build)\n", limits.capSeconds);
  else std::printf("cap %.0f s; address-space limit %.1f GiB\n", limits.capSeconds, limits.asLimitGib);
  std::printf("%-22s %8s %-26s %8s %10s %6s %7s  %s\n", "shape", "box_s", "ended", "peak_MiB", "written_MiB",
              "boxes", "frames", "verdict");
  std::fflush(stdout);
  bool allMet = true;
  for (const Shape& shape : chosen) {
    const ChildOutcome o = testsupport::RunChildPlay(self, shape.name, limits);
    std::string missed;
    const bool met = MeetsTargets(shape, o, &missed);
    allMet = allMet && met;
    std::printf("%-22s %8s %-26s %8.0f %10.1f %6d %7d  %s\n", shape.name, testsupport::BoxSecondsCell(o).c_str(),
                testsupport::EndedCell(o).c_str(), double(o.peakKib) / 1024.0, double(o.writtenBytes) / double(1 << 20),
                o.boxes, o.frames, met ? "ok" : ("MISS " + missed).c_str());
    testsupport::PrintOutcomeNotes(o);
    if (!met && shape.expected != nullptr) std::printf("    expected box: \"%s\"\n", shape.expected);
    std::fflush(stdout);
  }
  return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::BenchArguments arguments;
  arguments.limits.setupSeconds = kSetupSeconds;
  auto playChild = [](const std::string& name) {
    for (const Shape& shape : Shapes())
      if (name == shape.name) RunChild(shape);
  };
  return testsupport::RunBenchProgram(argc, argv, arguments, playChild, RunParent);
}
