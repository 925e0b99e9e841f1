// Scripts that run away, each played by the whole program headless (offscreen video, dummy audio,
// the built-in pack) as a Single play of one boss script written here. Every shape runs in a child
// process of its own (this program again, with --child NAME) under an address-space limit, and is
// killed after a cap; the parent prints per shape the seconds from the play's start to the first
// message box (or how the play ended without one), the child's peak resident memory, the bytes it
// wrote after the play's start (its write calls less what went to this program and to its error
// output: the program directory's files), the number of boxes, and the first box's caption and text
// (and the last's when it differs).
// A play runs 60 frames, and at least 10 after its first box. It exits non-zero when a shape misses a
// target: the first box within 10 s of the play's start, at most 1 GiB peak resident, at most 300 MiB
// written, and no box in its last 5 frames (a play without a box must end by itself). A shape that is
// only heavy (a finite loop that makes as many bullets as may live) plays 3 frames and shows no box.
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
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file/pack_writer.h"
#include "front/game_start.h"
#include "platform/message_box.h"
#include "tests/support/headless_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// The targets every shape must meet.
constexpr double kTargetBoxSeconds = 10.0;
constexpr double kTargetPeakMib = 1024.0;
constexpr double kTargetWrittenMib = 300.0;

// Frames a play runs after its start, and at least this many after its first box (the play goes on).
constexpr int kPlayFrames = 60;
constexpr int kFramesAfterBox = 10;
constexpr int kHeavyPlayFrames = 3;
// The boxes must have stopped: none in the play's last frames (a failure that repeats every frame
// does not end the script).
constexpr int kQuietFrames = 5;
// Seconds a child may spend writing its files before the play starts (the 1 GiB ones take a few).
constexpr double kSetupSeconds = 300.0;

constexpr uint64_t kGiB = uint64_t{1} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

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
  Source source = Source::kFile;
  // A finite script that is only heavy: it must play on without a box, within the memory target, for
  // a few frames (each draws all it made).
  bool plays = false;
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
  auto add = [&](const char* name, const char* what, int version, std::string script, Source source = Source::kFile) {
    shapes.push_back(Shape{name, what, version, std::move(script), source});
  };
  auto add_heavy = [&](const char* name, const char* what, int version, std::string script) {
    shapes.push_back(Shape{name, what, version, std::move(script), Source::kFile, true});
  };
  constexpr const char* kLife = "  @Initialize { SetLife(1000); }\n";
  constexpr const char* kIdle = "  @MainLoop { }\n  @DrawLoop { }\n";
  // A boss that declares `declarations`, then repeats `step` in MainLoop without yield.
  auto looping = [&](const std::string& declarations, const char* step) {
    return Boss(declarations + kLife + "  @MainLoop { loop { " + step + " } }\n  @DrawLoop { }");
  };

  add("cheap_loop", "loop { } in MainLoop", 2, Boss(std::string(kLife) + "  @MainLoop { loop { } }\n  @DrawLoop { }"));
  add("fire_mainloop", "MainLoop fires in a loop without yield", 2,
      looping({}, "CreateShot01(GetX, GetY, 1, 90, RED01, 0);"));
  add("fire_mainloop_task", "the same loop in a task MainLoop starts", 2,
      Boss("  let started = false;\n" + std::string(kLife) +
           "  @MainLoop { if (!started) { started = true; Fire; } yield; }\n  @DrawLoop { }\n"
           "  task Fire { loop { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }"));
  add("fire_obj_shot", "MainLoop makes object bullets in a loop without yield", 2,
      Boss(std::string(kLife) +
           "  @MainLoop {\n"
           "    loop {\n"
           "      let id = Obj_Create(OBJ_SHOT);\n"
           "      Obj_SetPosition(id, GetX, GetY); Obj_SetSpeed(id, 1); Obj_SetAngle(id, 90);\n"
           "      ObjShot_SetGraphic(id, RED01);\n"
           "    }\n"
           "  }\n  @DrawLoop { }"));
  add("fg_fire_while", "first generation: MainLoop fires in while(1)", 1,
      Header(1) +
          "script_enemy_main {\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }\n"
          "}\n");
  add_heavy("fire_2m_initialize", "loop(2000000) { CreateShot01 } in one Initialize", 2,
      Boss("  @Initialize { SetLife(1000); loop(2000000) { CreateShot01(GetX, GetY, 1, 90, RED01, 0); } }\n" +
           std::string(kIdle)));
  add("concat_array", "a 2^21-element array: loop { let b = a ~ a; }", 2,
      looping(Doubled("a", "[0]", 21), "let b = a ~ a;"));
  add("concat_string", "a 2^21-character string: loop { let b = a ~ \"y\"; }", 2,
      looping(Doubled("a", "\"x\"", 21), "let b = a ~ \"y\";"));
  add("save_common_data", "SetCommonData of a 2^18-element array, then loop { SaveCommonData; }", 2,
      Boss(Doubled("a", "[0]", 18) +
           "  @Initialize { SetLife(1000); SetCommonData(\"k\", a); }\n"
           "  @MainLoop { loop { SaveCommonData; } }\n  @DrawLoop { }"));
  add("task_rings_no_yield", "a task started in Initialize fires rings in a loop without yield", 2,
      Boss("  @Initialize { SetLife(1000); Rings; }\n" + std::string(kIdle) +
           "  task Rings { loop { ascent(i in 0..36) { CreateShot01(GetX, GetY, 2, i * 10, BLUE01, 0); } } }"));
  add("shot_script_loops", "CreateShotFromScript in a loop; the shot's Initialize runs loop(100000000) { }", 2,
      looping({}, "CreateShotFromScript(\"Spin\", GetX, GetY, 1, 90, 0, 0);") +
          "script_shot Spin {\n"
          "  @Initialize { loop(100000000) { } }\n"
          "  @MainLoop { }\n  @DrawLoop { }\n"
          "}\n");
  add("million_tasks", "a million tasks started in one Initialize, each loop { yield; }", 2,
      Boss("  @Initialize { SetLife(1000); loop(1000000) { Idle; } }\n" + std::string(kIdle) +
           "  task Idle { loop { yield; } }"));
  add("shared_pairs_compare", "40 levels of shared pairs (2^40 leaves), then x == x", 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs + "    let same = x == x; }\n  @DrawLoop { }"));
  add("shared_pairs_save", "the same x, then SetCommonData(\"k\", x); SaveCommonData;", 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs +
           "    SetCommonData(\"k\", x); SaveCommonData; }\n  @DrawLoop { }"));
  add("shared_pairs_sum", "the same x, then let y = x + x;", 2,
      Boss(std::string(kLife) + "  @MainLoop { " + kSharedPairs + "    let y = x + x; }\n  @DrawLoop { }"));
  add("pack_1gib_entry", "a pack archive whose played entry is 1 GiB of text", 2, "", Source::kPackEntry);

  add("fg_busy_loop", "first generation: MainLoop counts in while(1) without Wait", 1,
      Header(1) +
          "script_enemy_main {\n"
          "  real v;\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { v++; } }\n"
          "}\n");
  add("fg_wait_loop", "first generation: MainLoop waits in while(1) { Wait(1); }, never leaving it", 1,
      Header(1) +
          "script_enemy_main {\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { Wait(1); } }\n"
          "}\n");
  add("slice", "loop { let b = slice(a, 0, length(a)); } on a 2^21-element array", 2,
      looping(Doubled("a", "[0]", 21), "let b = slice(a, 0, length(a));"));
  add("erase", "loop { let b = erase(a, 0); } on a 2^21-element array", 2,
      looping(Doubled("a", "[0]", 21), "let b = erase(a, 0);"));
  add("compare", "==, < and compare of two equal 2^21-element arrays in a loop", 2,
      looping(Doubled("a", "[0]", 21) + "  let b = slice(a, 0, length(a));\n",
              "let e = a == b; let l = a < b; let c = compare(a, b);"));
  add("array_add_sub", "loop { let s = a + a; let d = a - a; } on a 2^21-element array", 2,
      looping(Doubled("a", "[0]", 21), "let s = a + a; let d = a - a;"));
  add("tostring_array", "loop { let s = ToString(a); } on a 2^21-element array", 2,
      looping(Doubled("a", "[0]", 21), "let s = ToString(a);"));
  add("save_common_data_ex", "an area holding a 2^18-element array, then loop { SaveCommonDataEx; }", 2,
      Boss(Doubled("a", "[0]", 18) +
           "  @Initialize { SetLife(1000); CreateCommonDataArea(\"area\"); SetCommonDataEx(\"area\", \"k\", a); }\n"
           "  @MainLoop { loop { SaveCommonDataEx(\"area\", \"script\\\\runaway_area.dat\"); } }\n  @DrawLoop { }"));
  add("save_snapshot", "loop { SaveSnapShot(whole screen); }", 2,
      looping({}, "SaveSnapShot(\"script\\\\runaway.bmp\", 0, 0, 640, 480);"));
  add("scan_shots", "100,000 still bullets, then loop { GetEnemyShotCount; }", 2,
      Boss("  let frame = 0;\n"
           "  @Initialize { SetLife(1000); loop(100000) { CreateShot01(GetX, GetY, 0, 90, RED01, 0); } }\n"
           "  @MainLoop { frame++; if (frame > 2) { loop { let n = GetEnemyShotCount; } } }\n  @DrawLoop { }"));
  add("store_reaches", "loop { m[0] = t; } where t holds 2^16 distinct arrays", 2,
      Boss("  let m = [[0]];\n"
           "  let t = [[0]]; loop(16) { t = t ~ t; }\n"
           "  ascent(i in 0..length(t)) { t[i] = [i]; }\n" +
           std::string(kLife) + "  @MainLoop { loop { m[0] = t; } }\n  @DrawLoop { }"));
  add("fg_long_statement", "first generation: while(1) { v = 1 + 1 + ... ; } of a 2 MiB statement", 1,
      Header(1) +
          "script_enemy_main {\n"
          "  real v;\n"
          "  @Initialize { SetLife(1000); }\n"
          "  @MainLoop { while(1) { " + LongSum(1 << 19) + " } }\n"
          "}\n");
  add("huge_script_file", "a 1 GiB script file: 1 GiB of comment lines, then the boss", 2,
      "script_enemy_main {\n  @Initialize { SetLife(1000); }\n  @MainLoop { }\n  @DrawLoop { }\n}\n",
      Source::kHugeFile);


  return shapes;
}

// ---------------------------------------------------------------------------------------------
// The child: one play.

// Tabs and line breaks would end a field or a line of the report.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') continue;
    else out += c;
  }
  return out;
}

void Report(const std::string& line) {
  const std::string out = line + "\n";
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

int64_t OwnWrittenBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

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
  const uint32_t total = uint32_t(kGiB);
  for (int i = 0; i < 4; ++i) image[directoryEnd - 4 + size_t(i)] = uint8_t(total >> (8 * i));
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, image.data(), image.size()) == ssize_t(image.size()) && WriteCommentLines(fd, kGiB - first.size());
  return close(fd) == 0 && ok;
}

// script\runaway.txt: a header, 1 GiB of comment lines, then `script`.
bool WriteHugeScript(const std::filesystem::path& file, const std::string& script) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::string header = Header(2);
  bool ok = write(fd, header.data(), header.size()) == ssize_t(header.size()) && WriteCommentLines(fd, kGiB) &&
            write(fd, script.data(), script.size()) == ssize_t(script.size());
  return close(fd) == 0 && ok;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int RunChild(const Shape& shape) {
  testsupport::HeadlessDriver::Options options;
  if (shape.source == Source::kFile) options.files.emplace_back("script/runaway.txt", shape.script);
  testsupport::HeadlessDriver driver(options);
  if (!driver.Started()) {
    Report("fail\tno headless device");
    return 1;
  }
  const std::filesystem::path script = driver.dir().path() / "script";
  std::filesystem::create_directories(script);
  if ((shape.source == Source::kPackEntry && !WriteBigPack(script / "runaway.dat")) ||
      (shape.source == Source::kHugeFile && !WriteHugeScript(script / "runaway.txt", shape.script))) {
    Report("fail\tthe script's files could not be written");
    return 1;
  }

  GameStartRequest request;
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

  Clock::time_point start;
  int boxFrame = -1;
  int frames = 0;
  // Captions name the script by its full path; the temporary program directory in it says nothing.
  const std::string directory = driver.dir().internal();
  auto shown = [&directory](std::string_view text) {
    std::string s(text);
    for (size_t at; (at = s.find(directory)) != std::string::npos;) s.replace(at, directory.size(), "<program dir>\\");
    return Escaped(s);
  };
  platform::SetMessageBoxHook([&](std::string_view caption, std::string_view text, unsigned) {
    if (boxFrame < 0) boxFrame = frames;
    Report("box\t" + std::to_string(SecondsSince(start)) + "\t" + std::to_string(frames) + "\t" + shown(caption) +
           "\t" + shown(text));
    return platform::IDOK;
  });
  Report("start\t" + std::to_string(OwnWrittenBytes()));
  start = Clock::now();
  const int32_t before = driver.FramesRun();
  if (!driver.StartPlay(request)) {
    Report("fail\tthe play did not start");
    _exit(1);
  }
  frames = driver.FramesRun() - before;
  const int playFrames = shape.plays ? kHeavyPlayFrames : kPlayFrames;
  while (!driver.Ended() && (frames < playFrames || (boxFrame >= 0 && frames < boxFrame + kFramesAfterBox))) {
    driver.Step(1);
    frames = driver.FramesRun() - before;
    Report("frame\t" + std::to_string(frames) + "\t" + std::to_string(SecondsSince(start)));
  }
  Report("end\t" + std::to_string(SecondsSince(start)) + "\t" + std::to_string(frames) + "\t" +
         std::to_string(OwnWrittenBytes()));
  // The play's state goes with the process: tearing down gigabytes of it measures nothing. Its
  // directory goes first, for a child started by hand.
  std::error_code ec;
  std::filesystem::remove_all(driver.dir().path(), ec);
  _exit(0);
}

// ---------------------------------------------------------------------------------------------
// The parent: one child per shape, watched.

struct Settings {
  std::vector<std::string> filters;
  double cap = 180.0;
  double asLimitGib = 4.0;
  double writeCapMib = 4096.0;
  bool list = false;
};

struct Outcome {
  bool started = false;
  double boxSeconds = -1;
  std::string caption, text;          // of the first box
  std::string lastCaption, lastText;  // of the last
  int boxes = 0;
  int lastBoxFrame = -1;
  int frames = 0;
  double endSeconds = -1;  // the child ended its play itself
  double stoppedSeconds = 0;
  std::string stop;  // why the play ended
  int64_t peakKib = 0;
  int64_t writtenBytes = 0;
  std::string failure;
  std::string lastError;  // the child's last lines of error output when it died
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

std::optional<int64_t> WrittenOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return std::nullopt;
}

int64_t FileSize(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : int64_t(size);
}

// The last two lines (an uncaught exception's report takes two).
std::string LastLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line, before, last;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    before = std::move(last);
    last = line;
  }
  return before.empty() ? last : before + " | " + last;
}

Outcome RunShape(const Shape& shape, const Settings& settings, const std::string& self) {
  Outcome out;
  std::string base = (std::filesystem::temp_directory_path() / "runaway-bench-XXXXXX").string();
  if (!mkdtemp(base.data())) {
    out.failure = "no work directory";
    return out;
  }
  const std::filesystem::path work = base;
  std::filesystem::create_directories(work / "tmp");
  const std::filesystem::path errors = work / "stderr.txt";

  int channel[2];
  if (pipe(channel) != 0) {
    out.failure = "no pipe";
    return out;
  }
  const Clock::time_point launched = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    dup2(channel[1], STDOUT_FILENO);
    close(channel[1]);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    // The program directory (a temporary directory) goes under the work directory, which the parent
    // removes however the child ends.
    setenv("TMPDIR", (work / "tmp").c_str(), 1);
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    if (!kSanitized && settings.asLimitGib > 0) {
      const rlim_t bytes = rlim_t(settings.asLimitGib * double(kGiB));
      rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    execl(self.c_str(), self.c_str(), "--child", shape.name, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(channel[1]);
  if (child < 0) {
    close(channel[0]);
    out.failure = "fork failed";
    return out;
  }

  Clock::time_point playStart{};
  int64_t startWritten = 0, startErrors = 0, pipeBytesAfterStart = 0, lastWritten = 0;
  std::optional<int64_t> endWritten;
  std::string pending;
  bool open = true;
  auto handle = [&](const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "start" && f.size() >= 2) {
      out.started = true;
      playStart = Clock::now();
      startWritten = std::stoll(f[1]);
      startErrors = FileSize(errors);
      pipeBytesAfterStart = 0;
    } else if (f[0] == "box" && f.size() >= 5) {
      out.lastBoxFrame = std::stoi(f[2]);
      out.lastCaption = f[3];
      out.lastText = f[4];
      if (out.boxes++ == 0) {
        out.boxSeconds = std::stod(f[1]);
        out.caption = f[3];
        out.text = f[4];
      }
    } else if (f[0] == "frame" && f.size() >= 3) {
      out.frames = std::stoi(f[1]);
    } else if (f[0] == "end" && f.size() >= 4) {
      out.endSeconds = std::stod(f[1]);
      out.frames = std::stoi(f[2]);
      endWritten = std::stoll(f[3]);
    } else if (f[0] == "fail" && f.size() >= 2) {
      out.failure = f[1];
    }
  };
  bool killed = false;
  while (open) {
    pollfd p{channel[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = read(channel[0], buffer, sizeof buffer);
      if (n <= 0) {
        open = false;
      } else {
        if (out.started) pipeBytesAfterStart += n;
        pending.append(buffer, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
          handle(pending.substr(0, nl));
          pending.erase(0, nl + 1);
        }
      }
    }
    if (std::optional<int64_t> w = WrittenOf(child)) lastWritten = *w;
    if (killed) continue;
    const int64_t written = out.started ? lastWritten - startWritten - pipeBytesAfterStart - (FileSize(errors) - startErrors) : 0;
    if (!out.started && SecondsSince(launched) > kSetupSeconds) {
      out.stop = "setup took too long";
    } else if (out.started && SecondsSince(playStart) > settings.cap) {
      out.stop = "cap";
    } else if (out.started && double(written) > settings.writeCapMib * double(1 << 20)) {
      out.stop = "write cap";
    } else {
      continue;
    }
    out.stoppedSeconds = SecondsSince(playStart);
    kill(child, SIGKILL);
    killed = true;
  }
  close(channel[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  out.peakKib = usage.ru_maxrss;
  if (out.started) {
    const int64_t total = endWritten ? *endWritten : lastWritten;
    out.writtenBytes = std::max<int64_t>(0, total - startWritten - pipeBytesAfterStart - (FileSize(errors) - startErrors));
  }
  if (out.stop.empty()) {
    if (out.endSeconds >= 0) {
      out.stop = std::to_string(out.frames) + " frames";
      out.stoppedSeconds = out.endSeconds;
    } else if (WIFSIGNALED(status)) {
      out.stop = std::string("died: ") + strsignal(WTERMSIG(status));
      out.stoppedSeconds = out.started ? SecondsSince(playStart) : 0;
    } else {
      out.stop = "exited " + std::to_string(WEXITSTATUS(status));
      out.stoppedSeconds = out.started ? SecondsSince(playStart) : 0;
    }
    if (out.endSeconds < 0) out.lastError = LastLines(errors);
  }
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return out;
}

std::string Shortened(const std::string& text, size_t most) {
  return text.size() <= most ? text : text.substr(0, most) + "...";
}

// Whether the outcome meets every target; the missed ones in `missed`.
bool MeetsTargets(const Shape& shape, const Outcome& o, std::string* missed) {
  std::vector<std::string> m;
  if (!o.failure.empty()) m.push_back("failed");
  if (shape.plays) {
    if (o.boxes > 0) m.push_back("box");
  } else if (o.boxSeconds < 0) {
    m.push_back("no box");
  } else if (o.boxSeconds > kTargetBoxSeconds) {
    m.push_back("slow box");
  }
  if (double(o.peakKib) / 1024.0 > kTargetPeakMib) m.push_back("memory");
  if (double(o.writtenBytes) / double(1 << 20) > kTargetWrittenMib) m.push_back("written");
  // A first-generation enemy that fails is removed and the stage goes on with what it made: a play
  // whose box came in time may go on past the cap.
  if (o.endSeconds < 0 && o.failure.empty() && o.boxes == 0 && !shape.plays) m.push_back("not ended");
  else if (o.boxes > 1 && o.lastBoxFrame > o.frames - kQuietFrames) m.push_back("boxes repeat");
  std::string s;
  for (const std::string& part : m) s += (s.empty() ? "" : ",") + part;
  *missed = s;
  return m.empty();
}

int RunParent(const Settings& settings, const std::string& self) {
  std::vector<Shape> chosen;
  for (Shape& shape : Shapes()) {
    bool take = settings.filters.empty();
    for (const std::string& f : settings.filters) take = take || std::string_view(shape.name).find(f) != std::string_view::npos;
    if (take) chosen.push_back(std::move(shape));
  }
  if (settings.list) {
    for (const Shape& s : chosen) std::printf("%-22s %s\n", s.name, s.what);
    return 0;
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "no shape matches\n");
    return 2;
  }
  std::printf("targets: the first box within %.0f s of the play's start, peak resident <= %.0f MiB, "
              "<= %.0f MiB written, no box in the last %d frames (a play without one ends by itself)\n",
              kTargetBoxSeconds, kTargetPeakMib, kTargetWrittenMib, kQuietFrames);
  if (kSanitized) std::printf("cap %.0f s; address-space limit off (sanitizer build)\n", settings.cap);
  else std::printf("cap %.0f s; address-space limit %.1f GiB\n", settings.cap, settings.asLimitGib);
  std::printf("%-22s %8s %-26s %8s %10s %6s %7s  %s\n", "shape", "box_s", "ended", "peak_MiB", "written_MiB",
              "boxes", "frames", "verdict");
  std::fflush(stdout);
  bool allMet = true;
  for (const Shape& shape : chosen) {
    const Outcome o = RunShape(shape, settings, self);
    std::string missed;
    const bool met = MeetsTargets(shape, o, &missed);
    allMet = allMet && met;
    char box[32];
    if (o.boxSeconds >= 0) std::snprintf(box, sizeof box, "%.2f", o.boxSeconds);
    else std::snprintf(box, sizeof box, "no box");
    char ended[64];
    std::snprintf(ended, sizeof ended, "%s at %.1f s", o.stop.c_str(), o.stoppedSeconds);
    std::printf("%-22s %8s %-26s %8.0f %10.1f %6d %7d  %s\n", shape.name, box, ended, double(o.peakKib) / 1024.0,
                double(o.writtenBytes) / double(1 << 20), o.boxes, o.frames, met ? "ok" : ("MISS " + missed).c_str());
    if (o.boxes > 0) std::printf("    box: \"%s\" / \"%s\"\n", o.caption.c_str(), Shortened(o.text, 240).c_str());
    if (o.boxes > 1 && (o.lastCaption != o.caption || o.lastText != o.text))
      std::printf("    last box: \"%s\" / \"%s\"\n", o.lastCaption.c_str(), Shortened(o.lastText, 240).c_str());
    if (!o.failure.empty()) std::printf("    failed: %s\n", o.failure.c_str());
    if (!o.lastError.empty()) std::printf("    error output: %s\n", Shortened(o.lastError, 240).c_str());
    std::fflush(stdout);
  }
  return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--child") {
      const std::string name = value();
      for (const Shape& shape : Shapes())
        if (name == shape.name) return RunChild(shape);
      std::fprintf(stderr, "no shape %s\n", name.c_str());
      return 2;
    } else if (arg == "--list") {
      settings.list = true;
    } else if (arg == "--shape") {
      std::stringstream names(value());
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) settings.filters.push_back(name);
    } else if (arg == "--cap") {
      settings.cap = std::stod(value());
    } else if (arg == "--as-limit") {
      settings.asLimitGib = std::stod(value());
    } else if (arg == "--write-cap") {
      settings.writeCapMib = std::stod(value());
    } else {
      std::fprintf(stderr,
                   "usage: %s [--list] [--shape NAME[,NAME...]] [--cap SECONDS] [--as-limit GIB] [--write-cap MIB]\n",
                   argv[0]);
      return 2;
    }
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  self[n] = '\0';
  return RunParent(settings, self);
}
