#pragma once
// The work one entry from the game may do: a run, call or resume the host makes (an event, a task
// turn, an object's "Initialize"), in both script generations. Everything run inside it — a shot
// script a builtin makes, an event a builtin calls, a first-generation block a builtin runs — draws
// from what is left, so nesting cannot multiply it. Steps, and the work of every operation whose cost
// grows with its data, are counted in units of one plain step; counted, never timed, so a play and its
// replay stop at the same step on any machine.
//
// Behind the count stand two lines that are not counted: the program's memory ceiling (an entry that
// meets it ends with the out-of-memory error) and a clock. An entry, or a frame's script work, that
// has run past kWallMilliseconds ends with the ran-too-long error at its next builtin return or
// charge; a run-time error ends the play, so no replay ever holds such an end.
#include <cstdint>

#include "platform/file_work.h"
#include "platform/memory_ceiling.h"

namespace script {

// The run-time error of an entry that spent its budget (both generations).
inline constexpr char kRanTooLongMessage[] = "スクリプトが制御を返さないまま長く実行されすぎました";
// The run-time error of an allocation that failed while a script ran.
inline constexpr char kOutOfMemoryMessage[] = "メモリが足りなくなりました";

class run_budget {
 public:
  // A few seconds of the fastest steps even on a machine running at half speed, and still some
  // hundred times what the busiest frame of a real script takes.
  static constexpr uint64_t kUnits = 500'000'000;

  // What work costs, in steps. Chosen so that a runaway of the costliest kind ends in about the time
  // of a runaway of plain steps.
  static constexpr uint64_t kPerElement = 8;   // an element copied, compared or visited
  static constexpr uint64_t kPerByte = 16;     // a byte written to a save file
  static constexpr uint64_t kPerObject = 16;   // a game object a builtin scans or makes
  // A file a script saves or loads, besides its bytes: a safe save flushes twice (about 9 ms), and a
  // save or load of common data looks its script up by reading it whole (up to 16 MiB). At this
  // weight an entry saves at most about 30 files, which takes a few seconds whatever their size.
  static constexpr uint64_t kPerFile = 1'048'576 * kPerByte;

  // A load's file-system work (found or missing; see LoadWorkScope): a path looked up or a folder
  // opened is a system call of some microseconds, an entry read to match a name's case a few hundred
  // steps' worth, a byte read (and then decoded or parsed) a little more than a step. At these weights
  // a loop of loads of a missing file meets the budget in about a second, while a script that loads a
  // few hundred files in one entry spends a few percent of it.
  static constexpr uint64_t kPerLookup = 4096;
  static constexpr uint64_t kPerEntryRead = 64;
  static constexpr uint64_t kPerByteRead = 2;

  // Wall time an entry, or the script work of one frame, may take: far beyond what the count
  // allows on any working machine, so only work that no charge names ever meets it.
  static constexpr uint64_t kWallMilliseconds = 10'000;
  // Builtin returns and charges between two looks at the clock and the memory ceiling.
  static constexpr uint32_t kPollEvery = 64;

  // Held for the length of an entry; the outermost one fills the budget, starts its clock and holds
  // the game thread to the memory ceiling.
  class entry {
   public:
    entry() {
      if (depth_++ == 0) begin();
    }
    ~entry() {
      if (--depth_ == 0) platform::memory_ceiling::leave_script_work();
    }
    entry(const entry&) = delete;
    entry& operator=(const entry&) = delete;
  };

  // Held by the program's loop for one frame: every entry in it shares the frame's clock.
  class frame {
   public:
    frame() { frame_deadline_ = now() + kWallMilliseconds; }
    ~frame() { frame_deadline_ = 0; }
    frame(const frame&) = delete;
    frame& operator=(const frame&) = delete;
  };

  // Takes `units`; false when they were more than was left, which leaves nothing. Outside every
  // entry nothing is counted.
  static bool charge(uint64_t units) {
    if (depth_ == 0) return true;
    if (--poll_ == 0) poll();
    if (units > left_) {
      left_ = 0;
      return false;
    }
    left_ -= units;
    return true;
  }
  // Takes what a file of `bytes` saved or loaded costs.
  static bool charge_file(uint64_t bytes) { return charge(kPerFile + bytes * kPerByte); }
  // Takes what a load's file-system work costs.
  static bool charge_load(const platform::FileWork& work) {
    return charge(work.lookups * kPerLookup + work.entries * kPerEntryRead + work.bytes * kPerByteRead);
  }
  // Takes what `objects` game objects scanned or made cost.
  static bool charge_objects(uint64_t objects) { return charge(objects * kPerObject); }
  static bool spent() { return depth_ != 0 && left_ == 0; }
  static bool active() { return depth_ != 0; }

  // Ends the entry under way with `message` (kept: a literal): nothing is left of its budget. The
  // first reason stands.
  static void fail(const char* message) {
    if (depth_ == 0) return;
    if (!failure_) failure_ = message;
    left_ = 0;
  }
  // The run-time error of an entry whose budget is spent.
  static const char* failure_message() { return failure_ ? failure_ : kRanTooLongMessage; }

  // The second-generation machine keeps the count in a register while it runs and hands it over
  // around every call that may draw from it.
  static uint64_t left() {
    if (--poll_ == 0) poll();
    return left_;
  }
  static void set_left(uint64_t units) { left_ = units; }

  // Tests drive the wall clock (milliseconds); nullptr gives back the program's own.
  using clock_function = uint64_t (*)();
  static void set_clock_for_testing(clock_function clock) { clock_ = clock; }

  // Tests give the entries from now on a smaller budget; 0 gives back kUnits.
  static void set_full_for_testing(uint64_t units) { full_for_testing_ = units; }
  static uint64_t full() { return full_for_testing_ ? full_for_testing_ : kUnits; }

 private:
  // Inside a frame its clock holds; outside, the entry's starts at its first look (the clock is read
  // only there: thousands of entries begin every frame). The looks count on across entries, so a
  // frame of many short entries still looks at the clock.
  static void begin() {
    left_ = full();
    failure_ = nullptr;
    deadline_ = frame_deadline_;
    platform::memory_ceiling::enter_script_work();
  }
  [[gnu::cold]] static void poll();
  static uint64_t now();

  static inline uint64_t left_ = 0;
  static inline int depth_ = 0;
  static inline uint32_t poll_ = kPollEvery;
  static inline const char* failure_ = nullptr;
  static inline uint64_t deadline_ = 0;
  static inline uint64_t frame_deadline_ = 0;
  static inline clock_function clock_ = nullptr;
  static inline uint64_t full_for_testing_ = 0;
};

}  // namespace script
