/*
 * Runs a play in a child process and measures it from the parent, so that a crash or runaway
 * memory ends only the child. RunChildPlay starts the program again with --child, and
 * RunBenchProgram hands that run to its playChild callback. PlayInChild is the child's side: it
 * writes tab-separated lines to standard output, which the parent reads from a pipe while it
 * samples /proc and enforces the limits. The remaining functions parse the command line and format
 * a ChildOutcome for printing.
 */
#include "tests/support/child_play.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/message_box.h"
#include "stg/stage/stg_system.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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

// Goes straight to write, since the child leaves through _exit, which would drop lines still held
// in a stdio buffer. A write may take only part of the line, hence the loop; on an error the rest
// is given up.
void Report(const std::string& line) {
  const std::string out = line + "\n";
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// The bytes a process wrote (its write calls), from /proc.
std::optional<int64_t> WrittenBytesOf(const std::string& process) {
  std::ifstream io("/proc/" + process + "/io");
  std::string key;
  int64_t value = 0;
  // The file is made of "key: number" pairs. The wchar count includes writes to pipes, so the
  // parent has to subtract the report's own bytes.
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return std::nullopt;
}

// The threads of a process, from /proc (0 once it is gone).
int ThreadsOf(const std::string& process) {
  std::ifstream status("/proc/" + process + "/status");
  std::string key;
  while (status >> key) {
    if (key == "Threads:") {
      int threads = 0;
      status >> threads;
      return threads;
    }
    // Other lines hold varying numbers of words, so the rest of the line is skipped to bring the
    // next key to the front.
    status.ignore(4096, '\n');
  }
  return 0;
}

// The descriptors a process holds open, from /proc.
int DescriptorsOf(const std::string& process) {
  std::error_code ec;
  int open = 0;
  // The error_code forms end the count when the process vanishes midway, where the plain ones
  // would throw.
  for (std::filesystem::directory_iterator it("/proc/" + process + "/fd", ec), end; !ec && it != end; it.increment(ec))
    ++open;
  return open;
}

// Empty fields are kept: "a", tab, tab, "b" gives three fields. Even an empty line gives one, so
// callers may read the first field unchecked.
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

int64_t FileSize(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A file that does not exist counts as empty.
  return ec ? 0 : int64_t(size);
}

// The last two lines (an uncaught exception's report takes two).
std::string LastLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line, before, last;
  while (std::getline(in, line)) {
    // Blank lines are passed over, so "A", "B", an empty line and "C" give "B | C".
    if (line.empty()) continue;
    before = std::move(last);
    last = line;
  }
  return before.empty() ? last : before + " | " + last;
}

}  // namespace

// Every outcome handled here ends in _exit, so the caller gets control back only through an
// exception. The order matters: the device and the script's files are made before the "start"
// line, which keeps their time and writes out of the play's figures.
void PlayInChild(const ChildPlay& play) {
  HeadlessDriver driver(play.options);
  if (!driver.Started()) {
    Report("fail\tno headless device");
    _exit(1);
  }
  if (play.prepare && !play.prepare(driver.dir().path())) {
    Report("fail\tthe script's files could not be written");
    _exit(1);
  }

  Clock::time_point start;
  int boxFrame = -1;
  // Updated after each step, so a box shown during a step carries the number of frames finished
  // before it, and one shown while the play starts carries 0.
  int frames = 0;
  // Captions name the script by its full path; the temporary program directory in it says nothing.
  const std::string directory = driver.dir().internal();
  auto shown = [&directory](std::string_view text) {
    std::string s(text);
    for (size_t at; (at = s.find(directory)) != std::string::npos;) s.replace(at, directory.size(), "<program dir>\\");
    return Escaped(s);
  };
  // Answers each box with OK at once, so the play goes on without a user. Only the first box sets
  // boxFrame, which the loop below uses to decide how long to continue.
  platform::SetMessageBoxHook([&](std::string_view caption, std::string_view text, unsigned) {
    if (boxFrame < 0) boxFrame = frames;
    Report("box\t" + std::to_string(SecondsSince(start)) + "\t" + std::to_string(frames) + "\t" + shown(caption) +
           "\t" + shown(text));
    return platform::IDOK;
  });
  // The byte count so far is the baseline that the parent subtracts from later counts.
  Report("start\t" + std::to_string(WrittenBytesOf("self").value_or(0)));
  start = Clock::now();
  // Taken before StartPlay, so frames that the start itself runs are counted too.
  const int32_t before = driver.FramesRun();
  if (!driver.StartPlay(play.request)) {
    // A shape may expect the start to be refused. Then the refusal is the successful result, with
    // an "end" line of 0 frames, and a play that does start is the failure.
    if (!play.startRefused) {
      Report("fail\tthe play did not start");
      _exit(1);
    }
    Report("end\t" + std::to_string(SecondsSince(start)) + "\t0\t" + std::to_string(WrittenBytesOf("self").value_or(0)));
    _exit(0);
  }
  if (play.startRefused) {
    Report("fail\tthe play started");
    _exit(1);
  }
  frames = driver.FramesRun() - before;
  // The start's own work (reading the scripts, their Initialize) counts as a frame.
  Report("frame\t" + std::to_string(frames) + "\t" + std::to_string(SecondsSince(start)) + "\t" +
         std::to_string(SecondsSince(start)));
  // Runs for play.frames, or longer if a box came late. With 100 frames and 30 after the box, a
  // box at frame 95 extends the run to 125, while one at frame 10 leaves it at 100.
  while (!driver.Ended() && (frames < play.frames || (boxFrame >= 0 && frames < boxFrame + play.framesAfterBox))) {
    const Clock::time_point frameStart = Clock::now();
    driver.Step(1);
    frames = driver.FramesRun() - before;
    Report("frame\t" + std::to_string(frames) + "\t" + std::to_string(SecondsSince(start)) + "\t" +
           std::to_string(SecondsSince(frameStart)));
  }
  // Whether a replay of the play could still be saved: a play that met an end nothing counts is not.
  const CSTGSystem* scene = GetSTGSystem();
  // Must be read before the process ends; "gone" means the scene no longer exists.
  const char* recorded = scene == nullptr ? "gone" : scene->recordingFlag == 1 ? "yes" : "no";
  Report("end\t" + std::to_string(SecondsSince(start)) + "\t" + std::to_string(frames) + "\t" +
         std::to_string(WrittenBytesOf("self").value_or(0)) + "\t" + recorded);
  // The play's state goes with the process: tearing down gigabytes of it measures nothing. Its
  // directory goes first, for a child started by hand.
  std::error_code ec;
  std::filesystem::remove_all(driver.dir().path(), ec);
  _exit(0);
}

// Launches one child, follows it until its end of the pipe closes, then reaps it and works out the
// figures. If the launch itself cannot be set up, the outcome comes back early with only a failure
// text.
ChildOutcome RunChildPlay(const std::string& self, const std::string& shapeName, const ChildLimits& limits) {
  ChildOutcome out;
  std::string base = (std::filesystem::temp_directory_path() / "child-play-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so base holds the real path afterwards.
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
    // Standard output becomes the pipe. The original descriptor is then closed, leaving standard
    // output as the child's one write end.
    dup2(channel[1], STDOUT_FILENO);
    close(channel[1]);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    // The program directory (a temporary directory) goes under the work directory, which the parent
    // removes however the child ends.
    setenv("TMPDIR", (work / "tmp").c_str(), 1);
    // Keeps a child that crashes with a large memory image from writing a core file.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // Sanitizers reserve far more address space than they use, so an address space limit would
    // stop such a build early. A limit of 0 or less means none is set.
    if (!kSanitizedBuild && limits.asLimitGib > 0) {
      const rlim_t bytes = rlim_t(limits.asLimitGib * double(kChildGiB));
      rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    // Returns only on failure. _exit then avoids flushing the stdio buffers copied from the
    // parent, which would print their contents twice.
    execl(self.c_str(), self.c_str(), "--child", shapeName.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its own write end, or read would never report the end of the pipe after
  // the child exits.
  close(channel[1]);
  if (child < 0) {
    close(channel[0]);
    out.failure = "fork failed";
    return out;
  }

  Clock::time_point playStart{};
  // Baselines taken at the "start" line, and running counts. lastWritten is the parent's latest
  // sample, the fallback for a child that dies without an "end" line.
  int64_t startWritten = 0, startErrors = 0, pipeBytesAfterStart = 0, lastWritten = 0;
  std::optional<int64_t> endWritten;
  std::string pending;
  bool open = true;
  // Takes one complete line of the report. Lines with an unknown first field or too few fields are
  // ignored.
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
      // The first box is kept apart from the last, which every further box overwrites.
      if (out.boxes++ == 0) {
        out.boxSeconds = std::stod(f[1]);
        out.caption = f[3];
        out.text = f[4];
      }
    } else if (f[0] == "frame" && f.size() >= 4) {
      out.frames = std::stoi(f[1]);
      // The last field is the duration of this frame alone, not the time since the start.
      out.longestFrameSeconds = std::max(out.longestFrameSeconds, std::stod(f[3]));
      out.frameSeconds.push_back(std::stod(f[3]));
    } else if (f[0] == "end" && f.size() >= 4) {
      out.endSeconds = std::stod(f[1]);
      out.frames = std::stoi(f[2]);
      endWritten = std::stoll(f[3]);
      if (f.size() >= 5) out.recorded = f[4];
    } else if (f[0] == "fail" && f.size() >= 2) {
      out.failure = f[1];
    }
  };
  const std::string childProcess = std::to_string(child);
  // Threads and descriptors come and go within a frame: sampled often, whatever the child reports.
  constexpr double kSampleSeconds = 0.005;
  Clock::time_point lastSample{};
  while (open) {
    if (SecondsSince(lastSample) >= kSampleSeconds) {
      lastSample = Clock::now();
      out.peakThreads = std::max(out.peakThreads, ThreadsOf(childProcess));
      out.peakDescriptors = std::max(out.peakDescriptors, DescriptorsOf(childProcess));
    }
    pollfd p{channel[0], POLLIN, 0};
    // The wait is bounded to 5 ms, so sampling and limits carry on while the child is silent in a
    // long frame.
    if (poll(&p, 1, 5) > 0) {
      char buffer[4096];
      const ssize_t n = read(channel[0], buffer, sizeof buffer);
      if (n <= 0) {
        open = false;
      } else {
        // These bytes are also in the child's wchar count, so they are tallied here for
        // subtraction.
        if (out.started) pipeBytesAfterStart += n;
        pending.append(buffer, size_t(n));
        // A read may end in the middle of a line; the remainder stays in pending until the next
        // one completes it.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
          handle(pending.substr(0, nl));
          pending.erase(0, nl + 1);
        }
      }
    }
    // A failed read keeps the previous value, since the child may already be gone.
    if (std::optional<int64_t> w = WrittenBytesOf(childProcess)) lastWritten = *w;
    // After a kill the loop goes on only to drain the pipe, and the first reason for stopping
    // stands.
    if (out.killed) continue;
    // What the play itself wrote, without the report and error output. A count of 10000, with 2000
    // at the start, 500 through the pipe and 300 of new error output, leaves 7200.
    const int64_t written =
        out.started ? lastWritten - startWritten - pipeBytesAfterStart - (FileSize(errors) - startErrors) : 0;
    // Setup has its own time limit, counted from the launch; the cap and the write cap apply only
    // once the play has started. The write cap is in MiB, so 2 allows 2097152 bytes.
    if (!out.started && SecondsSince(launched) > limits.setupSeconds) {
      out.stop = "setup took too long";
    } else if (out.started && SecondsSince(playStart) > limits.capSeconds) {
      out.stop = "cap";
    } else if (out.started && double(written) > limits.writeCapMib * double(1 << 20)) {
      out.stop = "write cap";
    } else {
      continue;
    }
    out.stoppedSeconds = out.started ? SecondsSince(playStart) : 0;
    // The child's death closes its write end, and the resulting end of file is what ends the loop.
    kill(child, SIGKILL);
    out.killed = true;
  }
  close(channel[0]);
  int status = 0;
  rusage usage{};
  // wait4 both reaps the child and returns its resource usage; on Linux ru_maxrss is in KiB.
  wait4(child, &status, 0, &usage);
  out.peakKib = usage.ru_maxrss;
  if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
  else if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
  if (out.started) {
    // The child's own final count is preferred, as the parent's sample may be older. The samples
    // are taken at different moments, so the difference is held at 0 or above.
    const int64_t total = endWritten ? *endWritten : lastWritten;
    out.writtenBytes = std::max<int64_t>(0, total - startWritten - pipeBytesAfterStart - (FileSize(errors) - startErrors));
  }
  // No limit was hit. The run counts as complete only with an "end" line, no signal and exit code
  // 0; otherwise the text tells how the process ended.
  if (out.stop.empty()) {
    if (out.endSeconds >= 0 && out.signal == 0 && out.exitCode == 0) {
      out.stop = std::to_string(out.frames) + " frames";
      out.stoppedSeconds = out.endSeconds;
    } else {
      out.stop = out.signal != 0 ? std::string("died: ") + strsignal(out.signal) : "exited " + std::to_string(out.exitCode);
      out.stoppedSeconds = out.started ? SecondsSince(playStart) : 0;
    }
  }
  if (out.endSeconds < 0) out.lastError = LastLines(errors);
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return out;
}

// One matching entry is enough. A null entry stands for a play that shows no box; other entries
// must occur within the first box's text. An empty list matches nothing.
bool FirstBoxExpected(const ChildOutcome& outcome, const std::vector<const char*>& expected) {
  return std::any_of(expected.begin(), expected.end(), [&outcome](const char* text) {
    return text == nullptr ? outcome.boxes == 0 : outcome.boxes > 0 && outcome.text.find(text) != std::string::npos;
  });
}

// Options left out keep the values already in *out, so callers can preset defaults. Returns false,
// after a message, on an unknown option or a missing value.
bool ParseBenchArguments(int argc, char** argv, BenchArguments* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--child" || arg == "--shape" || arg == "--cap" || arg == "--as-limit" ||
                            arg == "--write-cap";
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return false;
    }
    if (arg == "--child") {
      out->child = argv[++i];
    } else if (arg == "--list") {
      out->list = true;
    } else if (arg == "--shape") {
      std::stringstream names(argv[++i]);
      // Names add up across repeated options and empty ones are dropped: "a,,b" adds a and b.
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) out->filters.push_back(name);
    } else if (arg == "--cap") {
      out->limits.capSeconds = std::stod(argv[++i]);
    } else if (arg == "--as-limit") {
      out->limits.asLimitGib = std::stod(argv[++i]);
    } else if (arg == "--write-cap") {
      out->limits.writeCapMib = std::stod(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--list] [--shape NAME[,NAME...]] [--cap SECONDS] [--as-limit GIB] [--write-cap MIB]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

// A filter matches any part of a name, so "laser" also picks "laser_wall". Without filters every
// shape is chosen.
bool ShapeChosen(const std::vector<std::string>& filters, std::string_view name) {
  if (filters.empty()) return true;
  return std::any_of(filters.begin(), filters.end(),
                     [name](const std::string& f) { return name.find(f) != std::string_view::npos; });
}

// Acts as child or parent according to --child. playChild is expected to end the process itself;
// if it returns, the name is taken as unknown and the result is 2.
int RunBenchProgram(int argc, char** argv, BenchArguments arguments,
                    const std::function<void(const std::string& shape)>& playChild,
                    const std::function<int(const BenchArguments&, const std::string& self)>& parent) {
  if (!ParseBenchArguments(argc, argv, &arguments)) return 2;
  if (!arguments.child.empty()) {
    playChild(arguments.child);
    std::fprintf(stderr, "no shape %s\n", arguments.child.c_str());
    return 2;
  }
  char self[4096];
  // The parent needs the path of the running program to launch it again. readlink adds no
  // terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  return parent(arguments, std::string(self, size_t(n)));
}

// The dots come on top of the limit: with 240, a longer text comes out at 243 characters.
std::string Shortened(const std::string& text, size_t most) {
  return text.size() <= most ? text : text.substr(0, most) + "...";
}

// A negative time marks a play without a box.
std::string BoxSecondsCell(const ChildOutcome& o) {
  char cell[32];
  if (o.boxSeconds >= 0) std::snprintf(cell, sizeof cell, "%.2f", o.boxSeconds);
  else std::snprintf(cell, sizeof cell, "no box");
  return cell;
}

// Gives, for instance, "600 frames at 10.0 s"; a longer reason is cut to fit the buffer.
std::string EndedCell(const ChildOutcome& o) {
  char cell[96];
  std::snprintf(cell, sizeof cell, "%s at %.1f s", o.stop.c_str(), o.stoppedSeconds);
  return cell;
}

void PrintOutcomeNotes(const ChildOutcome& o) {
  if (o.boxes > 0) std::printf("    box: \"%s\" / \"%s\"\n", o.caption.c_str(), Shortened(o.text, 240).c_str());
  // The last box is printed only when it differs from the first, so a box that repeats appears
  // once.
  if (o.boxes > 1 && (o.lastCaption != o.caption || o.lastText != o.text))
    std::printf("    last box: \"%s\" / \"%s\"\n", o.lastCaption.c_str(), Shortened(o.lastText, 240).c_str());
  if (!o.failure.empty()) std::printf("    failed: %s\n", o.failure.c_str());
  if (!o.lastError.empty()) std::printf("    error output: %s\n", Shortened(o.lastError, 240).c_str());
}

}  // namespace testsupport
