#pragma once
// The work one entry from the game may do: a run, call or resume the host makes (an event, a task
// turn, an object's "Initialize"), in both script generations. Everything run inside it — a shot
// script a builtin makes, an event a builtin calls, a first-generation block a builtin runs — draws
// from what is left, so nesting cannot multiply it. Steps, and the work of every operation whose cost
// grows with its data, are counted in units of one plain step; counted, never timed, so a play and its
// replay stop at the same step on any machine.
//
// Behind the count stands what the program measures and the count does not see (the work watchdog:
// script time in CPU time, the process's memory, frames slow for a stretch). Its script-time and
// memory alarms end the entry under way at its next charge, as an uncounted end: the play's recording
// stops (see set_unrecorded_listener), so no saved replay ever holds an end that its replay might not
// meet. Slow frames end the play at the frame's end.
#include <cstdint>

#include "platform/file_work.h"
#include "platform/work_watchdog.h"

namespace script {

// The run-time error of an entry that spent its budget (both generations).
inline constexpr char kRanTooLongMessage[] = "スクリプトが制御を返さないまま長く実行されすぎました";
// The run-time error of an allocation that failed while a script ran.
inline constexpr char kOutOfMemoryMessage[] = "メモリが足りなくなりました";
// The end of a play whose frames stayed slow for the watchdog's stretch.
inline constexpr char kSlowFramesMessage[] = "処理が重い状態が続いたため中断しました";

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

  // Held for the length of an entry; the outermost one fills the budget and tells the watchdog that
  // script work runs.
  class entry {
   public:
    entry() {
      if (depth_++ == 0) begin();
    }
    ~entry() {
      if (--depth_ == 0 && watchdog_ != nullptr) watchdog_->LeaveScriptWork();
    }
    entry(const entry&) = delete;
    entry& operator=(const entry&) = delete;
  };

  // Takes `units`; false when they were more than was left, which leaves nothing. Outside every
  // entry nothing is counted.
  static bool charge(uint64_t units) {
    if (depth_ == 0) return true;
    if (alarmed()) [[unlikely]] heed_alarms();
    if (units > left_) {
      left_ = 0;
      return false;
    }
    left_ -= units;
    return true;
  }
  // Takes what a file of `bytes` saved or loaded costs.
  static bool charge_file(uint64_t bytes) { return charge(kPerFile + bytes * kPerByte); }
  // Takes what a load's file-system work costs, and what it made of the bytes (weighed already).
  static bool charge_load(const platform::FileWork& work) {
    return charge(work.lookups * kPerLookup + work.entries * kPerEntryRead + work.bytes * kPerByteRead +
                  work.madeSteps);
  }
  // Takes what `objects` game objects scanned or made cost.
  static bool charge_objects(uint64_t objects) { return charge(objects * kPerObject); }
  static bool spent() { return depth_ != 0 && left_ == 0; }
  static bool active() { return depth_ != 0; }

  // Ends the entry under way with `message` (kept: a literal): nothing is left of its budget. The
  // first reason stands. A counted end: its replay meets it at the same step.
  static void fail(const char* message) {
    if (depth_ == 0) return;
    if (!failure_) failure_ = message;
    left_ = 0;
  }
  // The same for an end that nothing counted (a watchdog's alarm, an allocation the system refused):
  // when it is the entry's first reason, the play's recording stops.
  static void fail_uncounted(const char* message) {
    if (depth_ == 0) return;
    if (!failure_) {
      failure_ = message;
      note_unrecorded_end();
    }
    left_ = 0;
  }
  // The one place every uncounted end passes, inside an entry or not: the play stops recording.
  static void note_unrecorded_end() {
    if (unrecorded_listener_ != nullptr) unrecorded_listener_();
  }
  // Set by the play for its life (null: nothing records).
  using unrecorded_listener = void (*)();
  static void set_unrecorded_listener(unrecorded_listener listener) { unrecorded_listener_ = listener; }
  // The program's watchdog, whose alarms every charge looks at (null: none).
  static void watch(platform::WorkWatchdog* watchdog) { watchdog_ = watchdog; }
  // The run-time error of an entry whose budget is spent.
  static const char* failure_message() { return failure_ ? failure_ : kRanTooLongMessage; }
  // The message of a script's run that a failed allocation ended: the out-of-memory error the play's
  // count named when it refused (counted), else the system refused it, an uncounted end (noted).
  // Only that run ends; the entry's budget goes on for its callers.
  static const char* allocation_failure() {
    if (failure_ == kOutOfMemoryMessage) return failure_;
    note_unrecorded_end();
    return kOutOfMemoryMessage;
  }

  // The second-generation machine keeps the count in a register while it runs and hands it over
  // around every call that may draw from it.
  static uint64_t left() {
    if (alarmed()) [[unlikely]] heed_alarms();
    return left_;
  }
  static void set_left(uint64_t units) { left_ = units; }

  // Tests give the entries from now on a smaller budget; 0 gives back kUnits.
  static void set_full_for_testing(uint64_t units) { full_for_testing_ = units; }
  static uint64_t full() { return full_for_testing_ ? full_for_testing_ : kUnits; }

 private:
  static void begin() {
    left_ = full();
    failure_ = nullptr;
    if (watchdog_ != nullptr) watchdog_->EnterScriptWork();
  }
  // The slow-frame rule is not an entry's: the count and the script-time line end a runaway entry
  // (the count first, at a step its replay meets), and the rule ends the play at the frame's end.
  static bool alarmed() { return watchdog_ != nullptr && (watchdog_->Alarms() & ~platform::kSlowFrameAlarm) != 0; }
  // Ends the entry for the alarms raised, as an uncounted end.
  [[gnu::cold]] static void heed_alarms();

  static inline uint64_t left_ = 0;
  static inline int depth_ = 0;
  static inline const char* failure_ = nullptr;
  static inline platform::WorkWatchdog* watchdog_ = nullptr;
  static inline unrecorded_listener unrecorded_listener_ = nullptr;
  static inline uint64_t full_for_testing_ = 0;
};

}  // namespace script
