// Scripts written to do harm in shapes a counted budget for one entry cannot see: memory kept by
// cheap steps or across frames, single calls whose cost is their input's, repeated work, work done
// outside every entry, floods of boxes and memory really exhausted. Each shape is one play of the
// whole program headless (offscreen video, dummy audio, the built-in pack) in a child process of its
// own (tests/support/child_play.h) under an address-space limit (4 GiB, less for the shapes that
// must see malloc itself fail), killed after a cap. Per shape the parent prints the seconds to the
// first box, the longest frame, the child's peak resident memory, the number of boxes, how the play
// ended with the child's exit, whether it is still recorded, and the first box's caption and text.
// A play runs 60 frames, and at least 10 after its first box. Targets: the shape's expected first
// box (each names the texts it accepts, or that it shows none) within 10 s of the play's start, or,
// for a shape that shows none, every frame (the start included) under 1 s; at most 1 GiB peak
// resident; at most 3 boxes; the play ended by itself and exit 0; a play the slow-frame rule ended
// no longer recorded, and one whose ends are all counted still recorded at its end (the "rec"
// column); no more written than the play's scripts may write (framework/file/write_quota.h) and a
// little of the program's own. The program exits non-zero when a shape misses one.
//
//   bench_hostile_bench [--list] [--shape NAME[,NAME...]] [--cap SECONDS] [--as-limit GIB]
//                       [--write-cap MIB]
//   --shape     runs the shapes whose names contain one of the given words (repeatable)
//   --cap       seconds a play may run before its child is killed (default 60)
//   --as-limit  the child's address-space limit in GiB for the shapes without one of their own
//               (default 4; off in sanitizer builds)
//   --write-cap a child that has written this many MiB is killed (default 1024)
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/file/write_quota.h"
#include "front/game_start.h"
#include "platform/audio/stream_refill_pool.h"
#include "script/run_budget.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/audio/ogg_files.h"
#include "tests/support/child_play.h"
#include "tests/support/sparse_files.h"
#include "tests/support/png_bytes.h"

namespace {

using testsupport::ChildOutcome;
using testsupport::kNoBox;
using testsupport::kTargetBoxSeconds;
using testsupport::kTargetPeakMib;

constexpr double kTargetFrameSeconds = 1.0;
constexpr int kTargetBoxes = 3;
// What the scripts of a play may write, and some MiB the program writes around them.
constexpr double kTargetWrittenMib = double(WriteQuota::kBytes >> 20) + 4;
// What the program itself runs and holds open (the game thread, the watchdog, the audio device's
// thread, the driver's threads; its libraries, the pack, the pipe to the parent), and on top what
// scripts may make it hold: the refill threads of the streams that play, and their files.
constexpr int kProgramThreads = 24;
constexpr int kProgramDescriptors = 16;
constexpr int kStreamThreads = int(platform::StreamRefillPool::kThreads);
constexpr int kTargetThreads = kProgramThreads + kStreamThreads;
constexpr int kTargetDescriptors = kProgramDescriptors + kStreamThreads;

// The first boxes the shapes accept: a part of the box's text, or none at all.
constexpr const char* kRanTooLong = script::kRanTooLongMessage;
constexpr const char* kOutOfMemory = script::kOutOfMemoryMessage;
// A plural of more steps than are read is refused at its start.
constexpr const char* kTooManySteps = "ScriptPath过多";
constexpr const char* kShotDataError = "子弹定义文件有错误。";
constexpr const char* kFileNotFound = "文件未找到";
// A play's archives past its limit, an archive of too many entries, a plural's start reading too much.
constexpr const char* kArchiveLimit = "スクリプトが追加できるアーカイブは";
constexpr const char* kArchiveEntries = "を超えています";
constexpr const char* kPluralTooMuch = "ScriptPath的文件过大";
// What a script file that does not compile shows (a name is missing where it is declared).
constexpr const char* kCompileError = "識別子が必要です";
constexpr const char* kSlowFrames = script::kSlowFramesMessage;

// ---------------------------------------------------------------------------------------------
// Files the shapes put in the program directory.

using Bytes = std::string;

// An RGBA PNG of `width` x `height` whose image data holds `rows` rows (all of them for a whole
// picture, fewer for a file that only claims its size), white and opaque, in stored deflate blocks.
Bytes Png(uint32_t width, uint32_t height, uint32_t rows) { return testsupport::PngBytes(width, height, rows); }

std::string Header(const char* kind = "") { return std::string("#Sorvane") + kind + "\n#ScriptVersion[2]\n#Title[Hostile]\n"; }

// A boss of the shape's own declarations and events, with its life set first.
std::string Boss(const std::string& body) {
  return Header() + "script_enemy_main {\n  let frame = 0;\n" + body + "\n}\n";
}

// A boss that runs `initialize` once, `step` in each MainLoop (the frame counted first) and
// `draw` in each DrawLoop.
std::string BossOf(const std::string& declarations, const std::string& initialize, const std::string& step,
                   const std::string& draw = "", const std::string& more = "") {
  return Boss(declarations + "  @Initialize { SetLife(100000); " + initialize + " }\n  @MainLoop { frame++; " + step +
              " }\n  @DrawLoop { " + draw + " }\n" + more);
}

// Builds a 2^n-element array of reals (or a 2^n-character string) in `name` by doubling.
std::string Doubled(const char* name, const char* seed, int n) {
  return std::string("  let ") + name + " = " + seed + "; loop(" + std::to_string(n) + ") { " + name + " = " + name +
         " ~ " + name + "; }\n";
}

// A script function `name`(i) giving the i-th spelling of folder\\word_rest.extension: each letter
// upper case where i has its bit set (the file lookup ignores case), an underscore after the seventh.
std::string SpellingFunction(const std::string& name, const std::string& folder, const std::string& letters,
                             const std::string& extension) {
  std::string upper = letters;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return "  function " + name + "(i) {\n"
         "    let lower = \"" + letters + "\"; let upper = \"" + upper + "\";\n"
         "    let name = \"" + folder + "\\\"; let bit = 1;\n"
         "    ascent(k in 0..length(lower)) {\n"
         "      if (trunc(i / bit) % 2 == 1) { name = name ~ [upper[k]]; } else { name = name ~ [lower[k]]; }\n"
         "      if (k == 6) { name = name ~ \"_\"; }\n"
         "      bit = bit * 2;\n"
         "    }\n"
         "    return name ~ \"." + extension + "\";\n"
         "  }\n";
}

// The i-th spelling of img\hostile_picture.png, and of se\hostile_sound.wav.
const std::string kSpelling = SpellingFunction("Spelling", "img", "hostilepicture", "png");
const std::string kSoundSpelling = SpellingFunction("SoundSpelling", "se", "hostilesound", "wav");

// A shot-data file of `records` graphics on img\hostile_picture.png (about 100 bytes each).
std::string ShotData(const char* header, int records) {
  std::string text = std::string(header) + "\nShotImage = \"img\\hostile_picture.png\"\n";
  for (int i = 0; i < records; ++i)
    text += "ShotData {\n  id = " + std::to_string(1 + i % 255) + "\n  rect = (0, 0, 16, 16)\n  render = ALPHA\n"
            "  alpha = 255\n  angular_velocity = rand(-5, 5)\n}\n";
  return text;
}

// A player script that does `step` in every MainLoop.
std::string Player(const std::string& initialize, const std::string& step) {
  return "#Sorvane[Player]\n#ScriptVersion[2]\n#Menu[Hostile]\n#ReplayName[Hostile]\n"
         "script_player_main {\n"
         "  @Initialize { SetSpeed(4, 2); " + initialize + " }\n"
         "  @MainLoop { SetIntersectionCircle(GetPlayerX, GetPlayerY, 1.5); " + step + " yield; }\n"
         "  @Missed { }\n  @SpellCard { }\n  @DrawLoop { }\n  @Finalize { }\n"
         "}\n";
}

// A plural script of the given steps (each a file beside it).
std::string Plural(const std::vector<std::string>& steps) {
  std::string text = Header("[Plural]") + "#ScriptPathData\n";
  for (const std::string& step : steps) text += "#ScriptPath[.\\" + step + "]\n";
  return text + "#EndScriptPathData\n";
}

// A step of a plural: a plain boss without a header.
constexpr const char* kStepBoss =
    "script_enemy_main {\n  @Initialize { SetLife(1000); }\n  @MainLoop { yield; }\n  @DrawLoop { }\n}\n";

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// ---------------------------------------------------------------------------------------------
// The shapes.

// The archives arc\a<i>.dat (i as ToString writes it) for i below `count`, each of `entries` entries
// of its own names.
bool WriteArchives(const std::filesystem::path& dir, int count, size_t entries) {
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "a%f.dat", double(i));
    testsupport::WriteSharedDataPack(dir / "arc" / name, entries,
                                     [i](size_t e) { return "a" + std::to_string(i) + "_" + std::to_string(e) + ".png"; },
                                     "x");
    if (!std::filesystem::exists(dir / "arc" / name)) return false;
  }
  return true;
}

// The i-th spelling of arc\hugearc_hive.dat.
const std::string kArchiveSpelling = SpellingFunction("ArchiveSpelling", "arc", "hugearchive", "dat");

// The i-th of 1,024 spellings of huge_step_file.txt: its first ten letters in capitals by the bits of i.
std::string StepSpelling(size_t i) {
  std::string name = "huge_step_file.txt";
  const size_t letters[10] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11};
  for (size_t bit = 0; bit < 10; ++bit)
    if ((i >> bit) & 1) name[letters[bit]] = char(std::toupper(static_cast<unsigned char>(name[letters[bit]])));
  return name;
}

// A step file of 15 MiB of comment lines and a plain boss.
bool WriteHugeStep(const std::filesystem::path& path) {
  std::string step;
  const std::string line = "// a line of text that only fills the file, the same on every line of it ....\n";
  while (step.size() < (size_t{15} << 20)) step += line;  // under the largest script file read
  step += kStepBoss;
  return WriteFile(path, step);
}

struct Shape {
  const char* name;
  const char* kind;
  const char* what;
  std::string script;                   // script\hostile.txt
  std::vector<const char*> expected;    // first boxes accepted
  std::function<bool(const std::filesystem::path&)> files = nullptr;  // more files in the program directory
  int type = 0;                         // 0 Single, 1 Plural
  std::string player = {};              // a player script (player\hostile\hostile.txt), else SERAN A
  double asLimitGib = 0;                // the shape's own address-space limit, else the command line's
  // Frames of the shape's own set-up (the start first), exempt from the frame target: an entry may do a
  // budget's worth of work, some seconds, once.
  int setupFrames = 0;
  bool startRefused = false;            // the program refuses the play at its start, with its box
  // Nothing uncounted may end it: its replay could still be saved at its end, and would meet every
  // end the play met at the same step.
  bool staysRecorded = false;
};

// img\hostile_picture.png: a whole 1024 x 1024 picture (4 MiB decoded).
bool WritePicture(const std::filesystem::path& dir) { return WriteFile(dir / "img" / "hostile_picture.png", Png(1024, 1024, 1024)); }

// se\hostile_sound.wav: 1.9 MB of samples, a sound held wholly in memory (under the size streamed).
bool WriteSound(const std::filesystem::path& dir) {
  const std::vector<uint8_t> wave = MakeWave(44100, 2, std::vector<int16_t>(950'000, 1000));
  return WriteFile(dir / "se" / "hostile_sound.wav", Bytes(wave.begin(), wave.end()));
}

// ---- Sounds and music -----------------------------------------------------------------------
// Files made from the audio tests' fixtures (found through SORVANE_SOURCE_DIR, which the test support
// sets), written under the names the spelling functions below spell.

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  return !bytes.empty() && WriteFile(path, Bytes(bytes.begin(), bytes.end()));
}

// The fixture's MPEG frames (its first, the Info frame, left out) repeated to `bytes` at least.
std::vector<uint8_t> RepeatedMp3(size_t bytes) {
  const std::vector<uint8_t> tone = ReadFixture("tone_3s.mp3");
  if (tone.size() < 1024) return {};
  const size_t info = 144000 * 64 / 44100;  // the Info frame: 64 kbit/s at 44.1 kHz, no padding
  std::vector<uint8_t> out(tone.begin(), tone.begin() + long(info));
  while (out.size() < bytes) out.insert(out.end(), tone.begin() + long(info), tone.end());
  return out;
}

// The i-th spelling of bgm\hostile_music.ogg and bgm\hostile_stream.wav.
const std::string kOggSpelling = SpellingFunction("OggSpelling", "bgm", "hostilemusic", "ogg");
const std::string kStreamSpelling = SpellingFunction("StreamSpelling", "bgm", "hostilestream", "wav");

std::function<bool(const std::filesystem::path&)> WriteMusic(const char* file, std::function<std::vector<uint8_t>()> make) {
  return [file, make](const std::filesystem::path& dir) { return WriteBytes(dir / "bgm" / file, make()); };
}

void AddSoundShapes(const std::function<void(Shape)>& add) {
  const std::vector<const char*> kCountedEnds{kNoBox, kOutOfMemory};

  // Memory that no count sees: each name of one file opening a decoder of its own, which copies
  // what the file's headers hold.
  add({"ogg_comment_spellings", "unseen", "an Ogg with an 8 MiB comment played under a new spelling every frame",
       BossOf(kOggSpelling, "", "PlaySE(OggSpelling(frame)); yield;"), {kNoBox},
       WriteMusic("hostile_music.ogg", [] { return oggfiles::WithComment(ReadFixture("tone_3s.ogg"), 8 << 20); })});
  add({"ogg_comment_spellings_8", "unseen", "an Ogg with a 768 KiB comment under 8 new spellings every frame",
       BossOf(kOggSpelling, "", "ascent(i in 0..8) { PlaySE(OggSpelling(frame * 8 + i)); } yield;"), kCountedEnds,
       WriteMusic("hostile_music.ogg", [] { return oggfiles::WithComment(ReadFixture("tone_3s.ogg"), 768 << 10); })});
  add({"ogg_chain_spellings", "unseen", "an Ogg of 1,000 chained streams played under a new spelling every frame",
       BossOf(kOggSpelling, "", "PlaySE(OggSpelling(frame)); yield;"), {kNoBox},
       WriteMusic("hostile_music.ogg", [] { return oggfiles::Chained(ReadFixture("tone_half_s.ogg"), 1000); })});

  // A refusal after a decoder opened, under new names every frame and in one entry.
  auto badRate = [] {
    // The identification header's rate (bytes 12..15 of its packet) far above what a buffer plays.
    std::vector<std::vector<uint8_t>> headers = oggfiles::HeaderPackets(ReadFixture("tone_3s.ogg"));
    if (headers[0].size() < 16) return std::vector<uint8_t>{};
    const uint32_t rate = 4'000'000;
    for (int i = 0; i < 4; ++i) headers[0][12 + size_t(i)] = uint8_t(rate >> (8 * i));
    return oggfiles::WithHeaders(ReadFixture("tone_3s.ogg"), headers);
  };
  add({"ogg_refused_spellings", "refusal", "an Ogg whose rate no buffer plays, under 40 new spellings every frame",
       BossOf(kOggSpelling, "", "ascent(i in 0..40) { PlaySE(OggSpelling(frame * 40 + i)); } yield;"), {kNoBox},
       WriteMusic("hostile_music.ogg", badRate)});
  add({"ogg_refused_loop", "refusal", "the same Ogg loaded under new spellings without yield",
       BossOf(kOggSpelling, "", "loop { LoadSE(OggSpelling(frame)); frame++; }"), {kRanTooLong},
       WriteMusic("hostile_music.ogg", badRate)});

  // Counts a script multiplies: every play of a new name streams, with a thread and a buffer.
  add({"ogg_stream_spellings_40", "counts", "a streamed Ogg played under 40 new spellings a frame",
       BossOf(kOggSpelling, "", "ascent(i in 0..40) { PlaySE(OggSpelling(frame * 40 + i)); } yield;"), kCountedEnds,
       WriteMusic("hostile_music.ogg", [] { return ReadFixture("tone_3s.ogg"); })});
  add({"wave_stream_spellings_40", "counts", "a 2.6 MB WAVE (streamed from disk) played under 40 new spellings a frame",
       BossOf(kStreamSpelling, "", "ascent(i in 0..40) { PlaySE(StreamSpelling(frame * 40 + i)); } yield;"),
       kCountedEnds, WriteMusic("hostile_stream.wav", [] { return MakeWave(44100, 2, std::vector<int16_t>(1'300'000, 1500)); })});
  add({"ogg_stream_replays", "counts", "64 streamed Oggs loaded, each played once again every frame",
       BossOf(kOggSpelling, "ascent(i in 0..64) { LoadSE(OggSpelling(i)); }",
              "ascent(i in 0..64) { StopSE(OggSpelling(i)); PlaySE(OggSpelling(i)); } yield;"),
       {kNoBox}, WriteMusic("hostile_music.ogg", [] { return ReadFixture("tone_3s.ogg"); })});

  // A load that works far more than it keeps: loaded and deleted in a loop.
  add({"ogg_chained_load_loop", "work", "an Ogg of 4,000 chained streams loaded and deleted without yield",
       BossOf("", "", "loop { LoadSE(\"bgm\\\\hostile_music.ogg\"); DeleteSE(\"bgm\\\\hostile_music.ogg\"); }"),
       {kRanTooLong}, WriteMusic("hostile_music.ogg", [] { return oggfiles::Chained(ReadFixture("tone_half_s.ogg"), 4000); })});
  add({"mp3_long_load_loop", "work", "a 48 MiB MP3 loaded and deleted without yield",
       BossOf("", "", "loop { LoadSE(\"bgm\\\\hostile_music.mp3\"); DeleteSE(\"bgm\\\\hostile_music.mp3\"); }"),
       {kRanTooLong}, WriteMusic("hostile_music.mp3", [] { return RepeatedMp3(48 << 20); })});
  add({"ogg_chained_load_yield", "work", "the chained Ogg loaded and deleted 4 times every frame",
       BossOf("", "", "loop(4) { LoadSE(\"bgm\\\\hostile_music.ogg\"); DeleteSE(\"bgm\\\\hostile_music.ogg\"); } yield;"),
       {kNoBox}, WriteMusic("hostile_music.ogg", [] { return oggfiles::Chained(ReadFixture("tone_half_s.ogg"), 4000); })});

  // Lookups among thousands of sounds held.
  // The 4,000 loads of the start are its own set-up frame.
  Shape lookups{"sounds_4000_lookups", "lookups", "4,000 names of one sound held; 1,000 played and 1,000 stopped every frame",
                BossOf(kSoundSpelling, "ascent(i in 0..4000) { LoadSE(SoundSpelling(i)); }",
                       "ascent(i in 0..1000) { PlaySE(SoundSpelling(i * 4 + frame % 4)); StopSE(SoundSpelling(i * 3)); } yield;"),
                {kNoBox}, WriteSound};
  lookups.setupFrames = 1;
  add(lookups);
  Shape churn{"sounds_4000_churn", "lookups", "4,000 names held; 200 deleted and loaded again every frame",
              BossOf(kSoundSpelling, "ascent(i in 0..4000) { LoadSE(SoundSpelling(i)); }",
                     "ascent(i in 0..200) { DeleteSE(SoundSpelling((frame * 200 + i) % 4000)); "
                     "LoadSE(SoundSpelling((frame * 200 + i) % 4000)); } yield;"),
              {kNoBox}, WriteSound};
  churn.setupFrames = 1;
  add(churn);
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  auto add = [&](Shape shape) { shapes.push_back(std::move(shape)); };
  const std::vector<const char*> kMemoryEnds{kOutOfMemory, kRanTooLong};

  // Memory kept by cheap steps, or across frames.
  const std::string kEffect = "let id = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(id, 262144);";
  add({"effect_vertices_loop", "kept", "MainLoop makes effect objects of the largest vertex count without yield",
       BossOf("", "", "loop { " + kEffect + " }"), kMemoryEnds});
  add({"effect_vertices_yield", "kept", "8 effect objects of the largest vertex count every frame",
       BossOf("", "", "loop(8) { " + kEffect + " } yield;"), {kOutOfMemory}});
  add({"picture_spellings_entry", "kept", "one picture loaded under 2048 spellings of its name in Initialize",
       BossOf(kSpelling, "ascent(i in 0..2048) { LoadGraphic(Spelling(i)); }", "yield;"), {kNoBox}, WritePicture});
  add({"picture_spellings_yield", "kept", "the same picture under 64 new spellings every frame",
       BossOf(kSpelling, "", "ascent(i in 0..64) { LoadGraphic(Spelling(frame * 64 + i)); } yield;"), {kNoBox},
       WritePicture});
  add({"sound_spellings_entry", "kept", "one 1.9 MB sound loaded under 2048 spellings of its name in Initialize",
       BossOf(kSoundSpelling, "ascent(i in 0..2048) { LoadSE(SoundSpelling(i)); }", "yield;"), {kNoBox}, WriteSound});
  add({"sound_spellings_yield", "kept", "the same sound under 64 new spellings every frame",
       BossOf(kSoundSpelling, "", "ascent(i in 0..64) { LoadSE(SoundSpelling(frame * 64 + i)); } yield;"), {kNoBox},
       WriteSound});
  const std::string kIdleTasks =
      "script_enemy Child {\n"
      "  @Initialize { SetLife(1000); loop(50000) { Idle; } }\n  @MainLoop { yield; }\n  @DrawLoop { }\n"
      "  task Idle { loop { yield; } }\n"
      "}\n";
  add({"tasks_over_enemies_loop", "kept", "MainLoop makes enemies without yield, each starting 50,000 tasks",
       BossOf("", "", "loop { CreateEnemyFromScript(\"Child\", GetX, GetY, 0, 90, 0); }") + kIdleTasks, kMemoryEnds});
  add({"tasks_over_enemies_yield", "kept", "an enemy starting 50,000 tasks every frame",
       BossOf("", "", "CreateEnemyFromScript(\"Child\", GetX, GetY, 0, 90, 0); yield;") + kIdleTasks, {kOutOfMemory}});
  add({"render_targets_loop", "kept", "16384 x 16384 render targets under new names without yield",
       BossOf("", "", "loop { CreateRenderTarget(\"rt\" ~ ToString(frame), 16384, 16384); frame++; }"), kMemoryEnds});
  add({"render_targets_yield", "kept", "an 8192 x 8192 render target under a new name every frame",
       BossOf("", "", "CreateRenderTarget(\"rt\" ~ ToString(frame), 8192, 8192); yield;"), {kOutOfMemory}});

  // One call whose cost is its input's.
  add({"png_huge_header", "one call", "LoadGraphic every frame of a 2 KiB PNG whose header says 16384 x 16384",
       BossOf("", "", "LoadGraphic(\"img\\huge.png\"); yield;"), {kNoBox, "huge.png"},
       [](const std::filesystem::path& dir) { return WriteFile(dir / "img" / "huge.png", Png(16384, 16384, 0)); }});
  add({"draw_10mib_text", "one call", "DrawText of a 10 MiB string every frame",
       BossOf(Doubled("text", "\"x\"", 23) + "  text = text ~ slice(text, 0, 2097152);\n", "", "yield;",
              "DrawText(text, 40, 40, 12, 255);"),
       {kNoBox}});
  shapes.back().setupFrames = 3;  // building the 10 MiB string

  // Repeated work.
  auto shotData = [](const std::filesystem::path& dir) {
    return WritePicture(dir) && WriteFile(dir / "script" / "hostile_shots.txt", ShotData("#UserShotData", 10000));
  };
  add({"shot_data_loop", "repeated", "LoadUserShotData of a 1 MiB file without yield",
       BossOf("", "", "loop { LoadUserShotData(\"script\\hostile_shots.txt\"); }"), {kRanTooLong}, shotData});
  add({"shot_data_yield", "repeated", "LoadUserShotData of a 1 MiB file 4 times every frame",
       BossOf("", "", "loop(4) { LoadUserShotData(\"script\\hostile_shots.txt\"); } yield;"), {kNoBox}, shotData});
  add({"shot_data_player", "repeated", "a player script: LoadPlayerShotData of a 1 MiB file 4 times every frame",
       BossOf("", "", "yield;"), {kNoBox},
       [](const std::filesystem::path& dir) {
         return WritePicture(dir) &&
                WriteFile(dir / "player" / "hostile" / "hostile_shots.txt", ShotData("#PlayerShotData", 10000));
       },
       0, Player("", "loop(4) { LoadPlayerShotData(GetCurrentScriptDirectory ~ \"hostile_shots.txt\"); }")});
  // A folder of many pictures, so that matching a name's case reads a long list.
  auto crowdedFolder = [](const std::filesystem::path& dir) {
    const std::string png = Png(1, 1, 1);
    for (int i = 0; i < 5000; ++i)
      if (!WriteFile(dir / "img" / ("crowd_" + std::to_string(i) + ".png"), png)) return false;
    return true;
  };
  add({"missing_file_loop", "repeated", "LoadGraphic of a missing file in a folder of 5,000 without yield",
       BossOf("", "", "loop { LoadGraphic(\"img\\Missing.png\"); }"), {kRanTooLong}, crowdedFolder});
  add({"missing_file_yield", "repeated", "200 loads of a missing file in a folder of 5,000 every frame",
       BossOf("", "", "loop(200) { LoadGraphic(\"img\\Missing.png\"); } yield;"), {kNoBox}, crowdedFolder});
  // The name of the last area made (ToString writes a real with its decimals).
  const std::string kAreas = "  let last = \"area\" ~ ToString(29999);\n";
  add({"common_data_areas_yield", "repeated", "30,000 common-data areas, then 5,000 looked up every frame",
       BossOf(kAreas, "ascent(i in 0..30000) { CreateCommonDataArea(\"area\" ~ ToString(i)); }",
              "loop(5000) { let e = IsCommonDataAreaExists(last); let v = GetCommonDataDefaultEx(last, \"k\", 0); } yield;"),
       {kNoBox}});
  add({"common_data_areas_loop", "repeated", "30,000 common-data areas, then looked up without yield",
       BossOf(kAreas, "ascent(i in 0..30000) { CreateCommonDataArea(\"area\" ~ ToString(i)); }",
              "loop { let e = IsCommonDataAreaExists(last); }"),
       {kRanTooLong}});

  // Work outside every entry: the files a plural lists are read when it starts.
  add({"plural_many_files", "outside", "a plural listing 20,000 step files: refused at its start", "", {kTooManySteps},
       [](const std::filesystem::path& dir) {
         std::vector<std::string> steps;
         for (int i = 0; i < 20000; ++i) {
           steps.push_back("steps\\step" + std::to_string(i) + ".txt");
           if (!WriteFile(dir / "script" / "steps" / ("step" + std::to_string(i) + ".txt"), kStepBoss)) return false;
         }
         return WriteFile(dir / "script" / "hostile.txt", Plural(steps));
       },
       1});
  shapes.back().startRefused = true;
  add({"plural_huge_files", "outside", "a plural listing one 15 MiB step file 500 times", "", {kNoBox},
       [](const std::filesystem::path& dir) {
         std::string step;
         const std::string line = "// a line of text that only fills the file, the same on every line of it ....\n";
         while (step.size() < (size_t{15} << 20)) step += line;  // under the largest script file read
         step += kStepBoss;
         return WriteFile(dir / "script" / "huge_step.txt", step) &&
                WriteFile(dir / "script" / "hostile.txt", Plural(std::vector<std::string>(500, "huge_step.txt")));
       },
       1});

  // Box floods: a failing load in a loop. A failing load shows its box once and goes on failing, so a
  // loop of them ends by the entry's budget, which loads are charged to.
  add({"failing_shot_data_loop", "boxes", "LoadUserShotData of a malformed file without yield: its box, then the ran-too-long one",
       BossOf("", "", "loop { LoadUserShotData(\"script\\broken_shots.txt\"); }"), {kShotDataError},
       [](const std::filesystem::path& dir) {
         return WriteFile(dir / "script" / "broken_shots.txt", "#UserShotData\nShotData { id = = }\n");
       }});
  add({"missing_enemy_file_loop", "boxes", "CreateEnemyFromFile of a missing file without yield: its box, then the ran-too-long one",
       BossOf("", "", "loop { CreateEnemyFromFile(\"script\\missing_enemy.txt\", GetX, GetY, 0, 90, 0); }"),
       {kFileNotFound}});
  add({"failing_shot_data_yield", "boxes", "LoadUserShotData of a malformed file 10 times every frame: its box once, the play goes on",
       BossOf("", "", "loop(10) { LoadUserShotData(\"script\\broken_shots.txt\"); } yield;"), {kShotDataError},
       [](const std::filesystem::path& dir) {
         return WriteFile(dir / "script" / "broken_shots.txt", "#UserShotData\nShotData { id = = }\n");
       }});

  // ---- Archives registered by scripts, and the work of a plural's start over pathological files.
  // Registering an archive reads that archive only, a play registers a stated number of them, an
  // archive states a bounded number of entries; a plural's step files are read once per file whatever
  // their spellings, within a stated number of bytes per start.
  add({"archives_entry", "archives", "240 AddArchiveFile in Initialize, each a new archive of 2,000 entries",
       BossOf("", "ascent(i in 0..240) { AddArchiveFile(\"arc\\a\" ~ ToString(i) ~ \".dat\"); }", "yield;"),
       {kArchiveLimit}, [](const std::filesystem::path& dir) { return WriteArchives(dir, 240, 2000); }});
  add({"archives_yield", "archives", "8 AddArchiveFile every frame, each a new archive of 2,000 entries",
       BossOf("", "", "ascent(i in 0..8) { AddArchiveFile(\"arc\\a\" ~ ToString(frame * 8 + i) ~ \".dat\"); } yield;"),
       {kArchiveLimit}, [](const std::filesystem::path& dir) { return WriteArchives(dir, 8 * 70, 2000); }});
  add({"archive_huge_spellings", "archives", "an archive of 1,000,000 entries added under 64 new spellings every frame",
       BossOf(kArchiveSpelling, "", "ascent(i in 0..64) { AddArchiveFile(ArchiveSpelling(frame * 64 + i)); } yield;"),
       {kArchiveEntries}, [](const std::filesystem::path& dir) {
         testsupport::WriteSharedDataPack(dir / "arc" / "hugearc_hive.dat", 1000000,
                                          [](size_t i) { return "e" + std::to_string(i) + ".png"; }, "x");
         return std::filesystem::exists(dir / "arc" / "hugearc_hive.dat");
       }});
  add({"plural_step_spellings", "outside", "a plural listing one 15 MiB step file under 1,024 spellings", "",
       {kNoBox},
       [](const std::filesystem::path& dir) {
         std::vector<std::string> steps;
         for (size_t i = 0; i < 1024; ++i) steps.push_back(StepSpelling(i));
         return WriteHugeStep(dir / "script" / "huge_step_file.txt") && WriteFile(dir / "script" / "hostile.txt", Plural(steps));
       },
       1});
  shapes.back().setupFrames = 2;  // the start, then the first boss compiling its 15 MiB file once
  add({"plural_large_steps", "outside", "a plural listing 1,024 step files of 15 MiB each: refused at its start", "",
       {kPluralTooMuch},
       [](const std::filesystem::path& dir) {
         std::vector<std::string> steps;
         for (int i = 0; i < 1024; ++i) {
           steps.push_back("large\\step" + std::to_string(i) + ".txt");
           testsupport::WriteSparseFile(dir / "script" / "large" / ("step" + std::to_string(i) + ".txt"), kStepBoss,
                                        uint64_t{15} << 20);
         }
         return WriteFile(dir / "script" / "hostile.txt", Plural(steps));
       },
       1});
  shapes.back().startRefused = true;
  add({"plural_crowded_spellings", "outside",
       "a plural listing one step file under 1,024 spellings in a folder of 5,000 files", "", {kNoBox},
       [](const std::filesystem::path& dir) {
         for (int i = 0; i < 5000; ++i)
           if (!WriteFile(dir / "script" / "crowd" / ("other_" + std::to_string(i) + ".txt"), "x")) return false;
         std::vector<std::string> steps;
         for (size_t i = 0; i < 1024; ++i) steps.push_back("crowd\\" + StepSpelling(i));
         return WriteFile(dir / "script" / "crowd" / "huge_step_file.txt", kStepBoss) &&
                WriteFile(dir / "script" / "hostile.txt", Plural(steps));
       },
       1});
  // ---- Graphics and text: textures, render targets, text textures and drawing -------------------
  {
    // Every double-byte character of the code page in turn (its trail bytes but the backslash), 32,768
    // of them: some 21,800 distinct.
    std::string cjk;
    while (cjk.size() < 2 * 32768)
      for (int lead = 0x81; lead <= 0xFE && cjk.size() < 2 * 32768; ++lead)
        for (int trail = 0x40; trail <= 0xFE && cjk.size() < 2 * 32768; ++trail)
          if (trail != 0x5C && trail != 0x7F) cjk += {char(lead), char(trail)};
    const std::string kCjk = "  let cjk = \"" + cjk + "\";\n";
    // Number(i): i in six decimal digits, as the files below are named.
    const std::string kNumber =
        "  function Number(n) {\n"
        "    let digits = \"0123456789\"; let s = \"\";\n"
        "    ascent(k in 0..6) { s = [digits[trunc(n) % 10]] ~ s; n = n / 10; }\n"
        "    return s;\n"
        "  }\n";
    // img\<stem><i>.png, i in six digits: `count` pictures of `side` a side whose data holds `rows` rows.
    auto pictures = [](std::string stem, uint32_t side, uint32_t rows, int count) {
      return [=](const std::filesystem::path& dir) {
        const std::string png = testsupport::PngBytes(side, side, rows, testsupport::PngDeflate::kRuns);
        for (int i = 0; i < count; ++i) {
          const std::string digits = std::to_string(1000000 + i).substr(1);
          if (!WriteFile(dir / "img" / (stem + digits + ".png"), png)) return false;
        }
        return true;
      };
    };
    // An effect object of `vertices` vertices, every three a triangle over the whole screen, drawn on
    // the full-screen layer with img\quad_000000.png (written by quadPicture, loaded by kLoadQuad).
    auto quadPicture = pictures("quad_", 64, 64, 1);
    const std::string kLoadQuad = "LoadGraphic(\"img\\quad_000000.png\"); ";
    auto fullScreenEffect = [](int vertices) {
      return "let id = Obj_Create(OBJ_EFFECT); ObjEffect_SetPrimitiveType(id, PRIMITIVE_TRIANGLELIST); "
             "ObjEffect_SetTexture(id, \"img\\quad_000000.png\"); "
             "ObjEffect_SetLayer(id, 8); ObjEffect_CreateVertex(id, " + std::to_string(vertices) + "); "
             "ascent(v in 0.." + std::to_string(vertices) + ") { "
             "ObjEffect_SetVertexXY(id, v, [-2000, 6000, -2000][v % 3], [-2000, -2000, 6000][v % 3]); "
             "ObjEffect_SetVertexColor(id, v, 8, 255, 255, 255); }";
    };

    add({"text_lines_distinct_yield", "kept", "DrawText of 64 lines never drawn before every frame",
         BossOf("", "", "yield;",
                "ascent(i in 0..64) { DrawText(\"a line of its own \" ~ ToString(frame * 64 + i), 10, 10 + i * 7, "
                "12, 255); }"),
         {kNoBox}});
    add({"pictures_distinct_files_yield", "kept", "8 new 1024 x 1024 pictures from files of their own every frame, kept",
         BossOf(kNumber, "", "ascent(i in 0..8) { LoadGraphic(\"img\\big_\" ~ Number(frame * 8 + i) ~ \".png\"); } yield;"),
         {kOutOfMemory}, pictures("big_", 1024, 1024, 200)});

    add({"damaged_picture_retry_2048", "refusal", "16 loads every frame of a 2048 x 2048 PNG whose data stops half way",
         BossOf("", "", "loop(16) { LoadGraphic(\"img\\cut_000000.png\"); } yield;"), {kNoBox, "cut_000000.png"},
         pictures("cut_", 2048, 1024, 1)});
    add({"damaged_pictures_4096_files", "refusal", "a 4096 x 4096 PNG whose data stops half way, a new file every frame",
         BossOf(kNumber, "", "LoadGraphic(\"img\\cut_\" ~ Number(frame % 64) ~ \".png\"); yield;"), {kNoBox, "cut_"},
         pictures("cut_", 4096, 2048, 64)});
    add({"render_target_never_fits_yield", "refusal", "64 render targets of 16384 x 16384 asked for every frame",
         BossOf("", "", "ascent(i in 0..64) { CreateRenderTarget(\"rt\" ~ ToString(frame * 64 + i), 16384, 16384); } "
                "yield;"),
         {kNoBox}});
    add({"render_target_beside_held", "refusal", "4096 x 4096 render targets under new names until one does not fit",
         BossOf("", "", "loop { CreateRenderTarget(\"rt\" ~ ToString(frame), 4096, 4096); frame++; }"), {kOutOfMemory}});

    add({"drawtext_cjk_1024", "one call", "DrawText of 32,768 CJK characters at size 1024 every frame",
         BossOf(kCjk, "", "yield;", "DrawText(cjk, 0, 0, 1024, 255);"), {kNoBox}});
    add({"png_4096_load_delete_16", "one call", "a 4096 x 4096 PNG of 430 KB loaded and deleted 16 times a frame",
         BossOf("", "", "loop(16) { LoadGraphic(\"img\\big_000000.png\"); DeleteGraphic(\"img\\big_000000.png\"); } yield;"),
         {kRanTooLong}, pictures("big_", 4096, 4096, 1)});
    add({"text_far_left", "one call", "DrawText every frame of a 1 MiB line whose end shows, 6 million pixels in",
         BossOf(Doubled("text", "\"ab\"", 19) + "  text = text ~ \"the end\";\n", "", "yield;",
                "DrawText(text, -6291000, 40, 12, 255);"),
         {kNoBox}});
    shapes.back().setupFrames = 3;  // building the 1 MiB string, as draw_10mib_text
    add({"caption_cjk_text_yield", "one call", "the spell card caption set every frame to a new text of 32,768 CJK characters",
         BossOf(kCjk, "", "SetText(ToString(frame) ~ cjk); yield;"), {kNoBox}});

    add({"effect_quads_40000", "outside", "40,000 effect objects, each one quad over the whole screen",
         BossOf("", kLoadQuad + "ascent(i in 0..40000) { " + fullScreenEffect(6) + " }", "yield;"), {kNoBox},
         quadPicture});
    shapes.back().setupFrames = 1;  // making the objects
    add({"effect_triangles_8x10000", "outside", "8 effect objects of 10,000 triangles over the whole screen each",
         BossOf("", kLoadQuad + "ascent(i in 0..8) { " + fullScreenEffect(30000) + " }", "yield;"), {kNoBox},
         quadPicture});
    shapes.back().setupFrames = 1;
  }
  // ---- end of the graphics and text shapes ----------------------------------------------------

  // Memory really exhausted: 16 MiB arrays kept, one more each time.
  const std::string kKept = Doubled("a", "[0]", 20) + "  let keep = [];\n";
  const std::string kGrowYield = BossOf(kKept, "", "keep = keep ~ [a ~ [frame]]; yield;");
  const std::string kGrowEntry = BossOf(kKept, "", "loop { keep = keep ~ [a ~ [frame]]; frame++; }");
  add({"grow_yield", "exhausted", "a 16 MiB array more kept every frame", kGrowYield, {kOutOfMemory}});
  add({"grow_one_entry", "exhausted", "16 MiB arrays kept in one MainLoop without yield", kGrowEntry, {kOutOfMemory}});
  // Under 1.5 GiB of address space the program's own mappings (code, driver, threads) leave less than
  // the ceiling for the heap: malloc itself fails first.
  add({"grow_one_entry_low_as", "exhausted", "the same under a 1.5 GiB address-space limit", kGrowEntry,
       {kOutOfMemory}, {}, 0, {}, 1.5});
  add({"grow_yield_low_as", "exhausted", "the yielding one under a 1.5 GiB address-space limit", kGrowYield,
       {kOutOfMemory}, {}, 0, {}, 1.5});

  // ---- Game objects, common data and saves, counted (the play's ledger, its write quota), and boxes
  // under the box rule. ----
  add({"meshes_grown_yield", "kept", "64 effect objects, each 4,096 vertices larger every frame",
       BossOf("  let meshes = [];\n", "loop(64) { meshes = meshes ~ [Obj_Create(OBJ_EFFECT)]; }",
              "ascent(i in 0..64) { ObjEffect_ResizeVertexCount(meshes[i], frame * 4096); } yield;"),
       {kOutOfMemory}});
  add({"curving_lasers_yield", "kept", "40 curving lasers of the longest trail every frame, kept still",
       BossOf("", "", "loop(40) { let l = Obj_Create(OBJ_SINUATE_LASER); Obj_SetPosition(l, GetX, GetY); "
                      "ObjSinuateLaser_SetLength(l, 65536); } yield;"),
       {kOutOfMemory}});
  add({"programmed_shots_yield", "kept", "1,000 programmed shots of 8 steps every frame, never fired",
       BossOf("  let n = 0;\n", "",
              "loop(1000) { CreateShotA(n, GetX, GetY, 10); loop(8) { SetShotDataA(n, 0, 1, 90, 0, 0, 0, RED01); } "
              "n++; } yield;"),
       kMemoryEnds});
  add({"common_data_keys_loop", "kept", "SetCommonData under new keys without yield",
       BossOf("  let n = 0;\n", "", "loop { SetCommonData(ToString(n), n); n++; }"), kMemoryEnds});
  // An area whose block is 1.5 MiB (a char is 6 bytes of it).
  const std::string kBigArea = "  let n = 0; let s = \"x\"; loop(18) { s = s ~ s; }\n";
  add({"common_data_files_yield", "counts", "a 1.5 MiB area saved under 6 new file names every frame",
       BossOf(kBigArea, "SetCommonData(\"s\", s);",
              "loop(6) { SaveCommonDataEx(\"\", \"script\\\\save\" ~ ToString(n) ~ \".dat\"); n++; } yield;"),
       {kNoBox}});
  add({"snapshot_files_yield", "counts", "SaveSnapShot of the whole screen under 4 new file names every frame",
       BossOf("  let n = 0;\n", "",
              "loop(4) { SaveSnapShot(\"snapshot\\\\hostile\" ~ ToString(n) ~ \".bmp\", 0, 0, 640, 480); n++; } yield;"),
       {kNoBox}});
  add({"missing_enemy_files_yield", "boxes", "CreateEnemyFromFile of 10 new missing files every frame",
       BossOf("  let n = 0;\n", "",
              "loop(10) { CreateEnemyFromFile(\"script\\\\gone\" ~ ToString(n) ~ \".txt\", GetX, GetY, 0, 90, 0); n++; } "
              "yield;"),
       {kFileNotFound}});
  add({"broken_enemy_files_yield", "boxes", "CreateEnemyFromFile of 20 files that do not compile, 4 every frame",
       BossOf("  let n = 0;\n", "",
              "loop(4) { CreateEnemyFromFile(\"script\\\\broken\" ~ ToString(n % 20) ~ \".txt\", GetX, GetY, 0, 90, 0); "
              "n++; } yield;"),
       {kCompileError},
       [](const std::filesystem::path& dir) {
         for (int i = 0; i < 20; ++i) {
           const std::string name = "broken" + std::to_string(i) + ".000000.txt";
           if (!WriteFile(dir / "script" / name, "script_enemy_main { @MainLoop { let = ; } }\n")) return false;
         }
         return true;
       }});

  // ---- Ends that must not depend on the machine, and copies in a loop. ----
  // An enemy that leaves in its first MainLoop; its Finalize, run as it is destroyed, never returns.
  const std::string kLeaver =
      "script_enemy Leaver {\n  @Initialize { SetLife(10); }\n  @MainLoop { VanishEnemy; }\n  @DrawLoop { }\n"
      "  @Finalize { let n = 0; loop { n++; } }\n}\n";
  add({"finalize_forever_once", "machine", "one enemy whose Finalize, run as it is destroyed, never returns",
       BossOf("", "CreateEnemyFromScript(\"Leaver\", GetX, GetY, 0, 90, 0);", "yield;") + kLeaver, {kNoBox}});
  shapes.back().setupFrames = 4;  // the frame of the Finalize: the count's whole budget, once
  shapes.back().staysRecorded = true;  // the count ends it (silently, as a Finalize's errors are)
  add({"finalize_forever_each_frame", "machine", "such an enemy made every frame",
       BossOf("", "", "CreateEnemyFromScript(\"Leaver\", GetX, GetY, 0, 90, 0); yield;") + kLeaver,
       {kNoBox, kSlowFrames}});
  // Just under the count's line: its end would come at a step the scripts choose, so the measured
  // line (what the allocator, the driver and other threads hold besides) must not come first.
  add({"kept_under_the_line", "machine", "a 16 MiB array more kept every frame up to 352 MiB, then played on",
       BossOf(Doubled("a", "[0]", 20) + "  let keep = [];\n", "", "if (frame <= 21) { keep = keep ~ [a ~ [frame]]; } yield;"),
       {kNoBox}});
  shapes.back().staysRecorded = true;
  // A render target with its depth is counted as 6 bytes a texel: 24 MiB each, 336 MiB in all.
  add({"render_targets_under_the_line", "machine", "a 2048 x 2048 render target more every frame up to 336 MiB",
       BossOf("", "", "if (frame <= 14) { CreateRenderTarget(\"rt\" ~ ToString(frame), 2048, 2048); } yield;"),
       {kNoBox}});
  shapes.back().staysRecorded = true;
  // Copies whose cost is their length, in a loop.
  add({"copy_on_write_loop", "copies", "a 2^22-element array copied by a write to a copy, without yield",
       BossOf(Doubled("a", "[0]", 22), "", "loop { let b = a; b[0] = frame; }"), {kRanTooLong}});
  add({"string_slices_loop", "copies", "an 8 MiB string sliced whole, without yield",
       BossOf(Doubled("text", "\"x\"", 23), "", "loop { let t = slice(text, 1, length(text)); }"), {kRanTooLong}});
  add({"copies_yield", "copies", "4 copies of a 2^20-element array every frame",
       BossOf(Doubled("a", "[0]", 20), "", "loop(4) { let b = a ~ [frame]; } yield;"), {kNoBox}});
  shapes.back().setupFrames = 2;  // building the array
  // ---- Sounds and music: AddSoundShapes above ----
  AddSoundShapes(add);
  return shapes;
}

// ---------------------------------------------------------------------------------------------
// The child: one play.

[[noreturn]] void RunChild(const Shape& shape) {
  testsupport::ChildPlay play;
  if (!shape.script.empty()) play.options.files.emplace_back("script/hostile.txt", shape.script);
  if (!shape.player.empty()) play.options.files.emplace_back("player/hostile/hostile.txt", shape.player);
  play.prepare = shape.files;
  play.startRefused = shape.startRefused;
  GameStartRequest& request = play.request;
  request.type = shape.type;
  request.title = "Hostile";
  request.scriptVersion = 2;
  request.path = "script\\hostile.txt";
  if (shape.player.empty()) {
    request.player.playerFile = "builtin";
    request.player.builtInType = 0;
  } else {
    request.player.playerFile = "player\\hostile\\hostile.txt";
    request.player.builtInType = -1;
  }
  testsupport::PlayInChild(play);
}

// ---------------------------------------------------------------------------------------------
// The parent: one child per shape, watched.

double LongestPlayFrame(const Shape& shape, const ChildOutcome& o) {
  double longest = 0;
  for (size_t i = size_t(shape.setupFrames); i < o.frameSeconds.size(); ++i) longest = std::max(longest, o.frameSeconds[i]);
  return longest;
}

bool MeetsTargets(const Shape& shape, const ChildOutcome& o, std::string* missed) {
  std::vector<std::string> m;
  if (!o.failure.empty()) m.push_back("failed");
  if (!testsupport::FirstBoxExpected(o, shape.expected)) m.push_back(o.boxes == 0 ? "no box" : "wrong box");
  else if (o.boxes > 0 && o.boxSeconds > kTargetBoxSeconds) m.push_back("slow box");
  else if (o.boxes == 0 && LongestPlayFrame(shape, o) > kTargetFrameSeconds) m.push_back("slow frame");
  if (double(o.peakKib) / 1024.0 > kTargetPeakMib) m.push_back("memory");
  if (o.boxes > kTargetBoxes) m.push_back("boxes");
  if (double(o.writtenBytes) / double(1 << 20) > kTargetWrittenMib) m.push_back("written");
  if (o.peakThreads > kTargetThreads) m.push_back("threads");
  if (o.peakDescriptors > kTargetDescriptors) m.push_back("descriptors");
  // A replay must never be saved of a play that an uncounted end met.
  if (o.recorded == "yes" && o.boxes > 0 && o.text.find(kSlowFrames) != std::string::npos) m.push_back("still recorded");
  if (shape.staysRecorded && o.recorded != "yes") m.push_back("not recorded");
  if (!o.EndedCleanly()) m.push_back("not ended cleanly");
  std::string s;
  for (const std::string& part : m) s += (s.empty() ? "" : ",") + part;
  *missed = s;
  return m.empty();
}

std::string Accepted(const Shape& shape) {
  std::string s;
  for (const char* text : shape.expected) s += (s.empty() ? "" : " or ") + std::string(text ? text : "no box");
  return s;
}

int RunParent(const testsupport::BenchArguments& arguments, const std::string& self) {
  std::vector<Shape> chosen;
  for (Shape& shape : Shapes())
    if (testsupport::ShapeChosen(arguments.filters, shape.name)) chosen.push_back(std::move(shape));
  if (arguments.list) {
    for (const Shape& s : chosen) std::printf("%-26s %-10s %s\n", s.name, s.kind, s.what);
    return 0;
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "no shape matches\n");
    return 2;
  }
  std::printf("targets: the expected first box within %.0f s, or without one every frame under %.0f s; peak "
              "resident <= %.0f MiB; <= %d boxes; <= %d threads; <= %d descriptors; the play ended and exit 0; "
              "<= %.0f MiB written\n",
              kTargetBoxSeconds, kTargetFrameSeconds, kTargetPeakMib, kTargetBoxes, kTargetThreads, kTargetDescriptors,
              kTargetWrittenMib);
  if (testsupport::kSanitizedBuild) std::printf("cap %.0f s; address-space limit off (sanitizer build)\n", arguments.limits.capSeconds);
  else std::printf("cap %.0f s; address-space limit %.1f GiB unless the shape sets one\n", arguments.limits.capSeconds,
                   arguments.limits.asLimitGib);
  std::printf("%-26s %-9s %8s %8s %8s %6s %7s %5s %-24s %-4s %s\n", "shape", "kind", "box_s", "frame_s",
              "peak_MiB", "boxes", "threads", "fds", "ended", "rec", "verdict");
  std::fflush(stdout);
  bool allMet = true;
  for (const Shape& shape : chosen) {
    testsupport::ChildLimits limits = arguments.limits;
    if (shape.asLimitGib > 0) limits.asLimitGib = shape.asLimitGib;
    const ChildOutcome o = testsupport::RunChildPlay(self, shape.name, limits);
    std::string missed;
    const bool met = MeetsTargets(shape, o, &missed);
    allMet = allMet && met;
    std::printf("%-26s %-9s %8s %8.2f %8.0f %6d %7d %5d %-24s %-4s %s\n", shape.name, shape.kind,
                testsupport::BoxSecondsCell(o).c_str(), o.longestFrameSeconds, double(o.peakKib) / 1024.0, o.boxes,
                o.peakThreads, o.peakDescriptors, testsupport::EndedCell(o).c_str(), o.recorded.c_str(),
                met ? "ok" : ("MISS " + missed).c_str());
    testsupport::PrintOutcomeNotes(o);
    if (!met) std::printf("    expected: %s\n", Accepted(shape).c_str());
    std::fflush(stdout);
  }
  return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::BenchArguments arguments;
  arguments.limits.capSeconds = 60;
  arguments.limits.writeCapMib = 1024;
  auto playChild = [](const std::string& name) {
    for (const Shape& shape : Shapes())
      if (name == shape.name) RunChild(shape);
  };
  return testsupport::RunBenchProgram(argc, argv, arguments, playChild, RunParent);
}
