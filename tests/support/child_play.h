#pragma once
// One play of the whole program headless in a child process, for the bench programs that play
// scripts written to run away or to do harm: the parent starts this program again (with --child
// NAME) under an address-space limit, reads what the child reports line by line, and kills it past a
// cap. The child plays through a HeadlessDriver and reports the play's start, every message box
// (seconds, frame, caption, text), every frame (its number, the seconds since the start and the
// frame's own seconds) and the play's end (with whether it is still recorded); the parent gathers
// them with the child's peak resident memory, its peak threads and open descriptors (sampled from
// /proc while it runs), the bytes it wrote, and how it ended.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "front/game_start.h"
#include "tests/support/headless_driver.h"
#include "tests/support/sanitized_build.h"

namespace testsupport {

inline constexpr uint64_t kChildGiB = uint64_t{1} << 30;

// The targets both benches hold every shape to: its first box within this many seconds of the
// play's start, and this peak resident memory at the most.
inline constexpr double kTargetBoxSeconds = 10.0;
inline constexpr double kTargetPeakMib = 1024.0;
// An expected first box of none at all (FirstBoxExpected).
inline constexpr const char* kNoBox = nullptr;

// ---------------------------------------------------------------------------------------------
// The child.

struct ChildPlay {
  HeadlessDriver::Options options;
  // Writes what the play needs beyond options.files into the program directory; false fails it.
  std::function<bool(const std::filesystem::path& programDirectory)> prepare;
  GameStartRequest request;
  int frames = 60;          // frames the play runs after its start
  int framesAfterBox = 10;  // and at least this many after its first box
  // The program must refuse the play at its start (after its box): that refusal is the play's end.
  bool startRefused = false;
};

// Plays `play`, reporting to standard output, and ends the process (exit 0 once the play ran its
// frames or the program ended; 1 when it could not start). Never returns.
[[noreturn]] void PlayInChild(const ChildPlay& play);

// ---------------------------------------------------------------------------------------------
// The parent.

struct ChildLimits {
  double capSeconds = 180;    // a play running longer is killed
  double asLimitGib = 4;      // the child's address-space limit (none in sanitizer builds, or at 0)
  double writeCapMib = 4096;  // a child that wrote this much after the play's start is killed
  double setupSeconds = 300;  // seconds the child may take before the play starts
};

struct ChildOutcome {
  bool started = false;
  double boxSeconds = -1;             // of the first box, from the play's start
  std::string caption, text;          // of the first box
  std::string lastCaption, lastText;  // of the last
  int boxes = 0;
  int lastBoxFrame = -1;
  int frames = 0;
  double longestFrameSeconds = 0;
  std::vector<double> frameSeconds;  // each frame's own, the start first
  double endSeconds = -1;  // the child ended its play itself
  double stoppedSeconds = 0;
  std::string stop;  // how the play ended, for the table
  bool killed = false;  // by the parent, past a cap
  int signal = 0;       // the signal that ended the child, if one did
  int exitCode = -1;    // the child's exit status when it exited
  int64_t peakKib = 0;
  int peakThreads = 0;      // of the child, sampled every few milliseconds while it runs
  int peakDescriptors = 0;  // open in the child, sampled likewise
  int64_t writtenBytes = 0;  // after the play's start, less what went to the pipe and error output
  std::string recorded;      // at the play's end: "yes", "no" (its recording stopped), "gone" (it ended)
  std::string failure;       // what the child reported as failing
  std::string lastError;     // the child's last lines of error output when it did not end its play

  // Exit 0 after the play ended by itself: not killed, no signal, nothing failed.
  bool EndedCleanly() const { return !killed && signal == 0 && exitCode == 0 && endSeconds >= 0 && failure.empty(); }
};

// Runs `self --child shapeName` under `limits` and watches it to its end.
ChildOutcome RunChildPlay(const std::string& self, const std::string& shapeName, const ChildLimits& limits);

// Whether the play's first box is one of `expected`: each a part of the box's text, or nullptr for
// a play that shows no box at all.
bool FirstBoxExpected(const ChildOutcome& outcome, const std::vector<const char*>& expected);

// ---------------------------------------------------------------------------------------------
// What both bench programs share of their command lines.

struct BenchArguments {
  std::vector<std::string> filters;  // --shape words
  ChildLimits limits;
  bool list = false;
  std::string child;  // --child NAME: this process is the child that plays NAME
};

// Reads --list, --shape NAME[,NAME...] (repeatable), --cap SECONDS, --as-limit GIB, --write-cap MIB
// and --child NAME into `out` (whose limits hold the program's defaults). False after printing the
// usage on a bad command line.
bool ParseBenchArguments(int argc, char** argv, BenchArguments* out);
// A bench program's main: with --child NAME it plays that shape (playChild does not return for a
// shape it knows), else it runs `parent` with this program's own path. `arguments` holds the
// program's default limits.
int RunBenchProgram(int argc, char** argv, BenchArguments arguments,
                    const std::function<void(const std::string& shape)>& playChild,
                    const std::function<int(const BenchArguments&, const std::string& self)>& parent);
// Whether a shape of this name is chosen: no filter, or one of them is part of the name.
bool ShapeChosen(const std::vector<std::string>& filters, std::string_view name);
std::string Shortened(const std::string& text, size_t most);

// Table cells of an outcome: the first box's seconds ("no box"), and how the play ended and when.
std::string BoxSecondsCell(const ChildOutcome& outcome);
std::string EndedCell(const ChildOutcome& outcome);
// The lines under a shape's row: its first box (and its last when that differs), what failed, and
// the child's last error output.
void PrintOutcomeNotes(const ChildOutcome& outcome);

}  // namespace testsupport
