#pragma once
// Runs one compiled script for one game object: call frames with their variables and value stacks,
// the script's threads (thread 0 for the top level and events, one per running task), errors and
// suspension.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "script/run_budget.h"
#include "script/script_engine.h"

namespace script {

// The run-time error of a task started past the limit of live tasks.
inline constexpr char kTooManyTasksMessage[] = "同時に動いているタスクが多すぎます";

// The run loop is one large function; its hottest helpers must stay inline in it.
#define SORVANE_HOT_INLINE inline __attribute__((always_inline))

// Moves the first `live` values of `data` into fresh storage for at least `at_least` values (the
// capacity doubling, 8 at first), frees `data` and returns the new storage.
inline script_value* regrown(script_value* data, uint32_t live, uint32_t& capacity, size_t at_least) {
  size_t grown = capacity ? capacity * size_t{2} : 8;
  while (grown < at_least) grown *= 2;
  auto* fresh = static_cast<script_value*>(::operator new(grown * sizeof(script_value)));
  for (uint32_t i = 0; i < live; ++i) {
    new (fresh + i) script_value(std::move(data[i]));
    data[i].~script_value();
  }
  ::operator delete(data);
  capacity = static_cast<uint32_t>(grown);
  return fresh;
}

// A frame's value stack: a growable array whose common operations stay inline. Its storage is kept
// when the frame is recycled.
class value_array {
 public:
  value_array() = default;
  ~value_array() {
    clear();
    ::operator delete(data_);
  }
  value_array(const value_array&) = delete;
  value_array& operator=(const value_array&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  script_value* data() { return data_; }
  script_value& back() { return data_[size_ - 1]; }
  script_value& operator[](size_t i) { return data_[i]; }
  const script_value& operator[](size_t i) const { return data_[i]; }
  SORVANE_HOT_INLINE void push_back(const script_value& v) {
    if (size_ == capacity_) grow(size_ + 1);
    new (data_ + size_) script_value(v);
    ++size_;
  }
  SORVANE_HOT_INLINE void push_back(script_value&& v) {
    if (size_ == capacity_) grow(size_ + 1);
    new (data_ + size_) script_value(std::move(v));
    ++size_;
  }
  SORVANE_HOT_INLINE void pop_back() { data_[--size_].~script_value(); }
  // Pops the top `n`, which are scalars held in their handles: there is nothing to release.
  SORVANE_HOT_INLINE void pop_scalars(uint32_t n) { size_ -= n; }
  SORVANE_HOT_INLINE void resize(size_t n) {
    while (size_ > n) pop_back();
    if (n > capacity_) grow(n);
    while (size_ < n) new (data_ + size_++) script_value();
  }
  // Pushes copies of the top `n` values, in their order.
  SORVANE_HOT_INLINE void duplicate(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    for (size_t i = 0; i < n; ++i) new (data_ + size_ + i) script_value(data_[size_ - n + i]);
    size_ += static_cast<uint32_t>(n);
  }
  SORVANE_HOT_INLINE void clear() {
    // The count in a local: releasing a value cannot touch this array, but the compiler cannot tell.
    const uint32_t n = size_;
    size_ = 0;
    for (uint32_t i = 0; i < n; ++i) data_[i].~script_value();
  }

 private:
  void grow(size_t at_least) { data_ = regrown(data_, size_, capacity_, at_least); }

  script_value* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

// A frame's variables. Every slot of the storage stays a constructed value, empty unless in use,
// so a recycled frame takes its slots without filling them and gives them back by emptying only
// those it used.
class slot_array {
 public:
  slot_array() = default;
  ~slot_array() {
    for (uint32_t i = 0; i < capacity_; ++i) data_[i].~script_value();
    ::operator delete(data_);
  }
  slot_array(const slot_array&) = delete;
  slot_array& operator=(const slot_array&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  script_value& operator[](size_t i) { return data_[i]; }
  const script_value& operator[](size_t i) const { return data_[i]; }
  // `n` empty slots in use, where none was.
  SORVANE_HOT_INLINE void take(size_t n) {
    if (n > capacity_) grow(n);
    size_ = static_cast<uint32_t>(n);
  }
  // At least `n` slots in use; the added ones are empty.
  void extend(size_t n) {
    if (n > capacity_) grow(n);
    if (n > size_) size_ = static_cast<uint32_t>(n);
  }
  // Empties the slots in use; none is in use afterwards.
  SORVANE_HOT_INLINE void release() { release_from(0); }
  // release() when the slots before `first` are empty already.
  SORVANE_HOT_INLINE void release_from(uint32_t first) {
    // The storage in a local too: the compiler cannot tell that emptying a slot leaves it alone.
    const uint32_t n = size_;
    script_value* const data = data_;
    size_ = 0;
    for (uint32_t i = first; i < n; ++i) data[i].reset();
  }
  // Empties the slots in use but `keep`, which stay in use. Two plain runs rather than a test of
  // every index: a loop body whose only variable is its parameter touches nothing.
  SORVANE_HOT_INLINE void release_but(uint32_t keep) {
    const uint32_t n = size_;
    for (uint32_t i = 0; i < keep && i < n; ++i) data_[i].reset();
    for (uint32_t i = keep + 1; i < n; ++i) data_[i].reset();
  }

 private:
  void grow(size_t at_least) {
    const uint32_t constructed = capacity_;
    data_ = regrown(data_, constructed, capacity_, at_least);
    for (uint32_t i = constructed; i < capacity_; ++i) new (data_ + i) script_value();
  }

  script_value* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

struct call_frame;

// One thread: its current frame, and its neighbours in the ring of threads. Threads run in ring
// order backwards (a yield passes to the previous one); a task starts right after its starter.
struct thread_link {
  call_frame* frame = nullptr;
  thread_link* prev = nullptr;
  thread_link* next = nullptr;
};

struct call_frame {
  call_frame* parent = nullptr;
  int32_t refcount = 0;
  int32_t level = 0;  // its block's, kept here for the walk that finds a variable's frame
  const code_block* block = nullptr;
  const instruction* at = nullptr;  // its next instruction, in its block's code (the END at most)
  slot_array variables;
  value_array stack;
  bool has_result = false;
  uint32_t depth = 0;  // frames below this one in its chain
};

class script_machine {
 public:
  // Deeper chains of frames are a run-time error rather than memory exhausted by runaway recursion.
  static constexpr uint32_t kMaxCallDepth = 100000;
  // Live tasks of one machine: far beyond a task for every bullet a pattern shows at once, and a
  // flood of them past it is a run-time error rather than memory exhausted.
  static constexpr size_t kMaxTasks = 100000;
  // Steps one entry from the game may take, its tasks' turns and everything run inside it included,
  // before it ends in the run-time error kRanTooLongMessage (see run_budget).
  static constexpr uint64_t kStepBudget = run_budget::kUnits;
  // Tests give the entries from now on a smaller budget, so they run the game's own path quickly;
  // 0 gives back kStepBudget.
  static void set_step_budget_for_testing(uint64_t steps) { run_budget::set_full_for_testing(steps); }

  // The machine keeps the engine alive for as long as it exists.
  explicit script_machine(std::shared_ptr<const script_engine> engine);
  ~script_machine();
  script_machine(const script_machine&) = delete;
  script_machine& operator=(const script_machine&) = delete;

  void run();
  void call(const std::string& event_name);
  bool has_event(const std::string& event_name) const;
  void resume();
  // The message is UTF-8 (the engine's own texts are; builtins convert script text first).
  void raise_error(std::string_view message);

  void* get_owner() const { return owner_; }
  void set_owner(void* owner) { owner_ = owner; }
  const script_engine* get_engine() const { return engine_.get(); }
  type_registry* get_registry() const { return engine_->get_registry(); }
  bool get_error() const { return error_; }
  const std::string& get_error_message() const { return error_message_; }
  int32_t get_error_line() const { return current_line_; }
  int32_t get_current_line() const { return current_line_; }
  bool get_finished() const { return finished_; }
  void set_finished(bool finished) { finished_ = finished; }
  bool get_stop() const { return stop_; }
  void set_stop(bool stop) { stop_ = stop; }
  bool get_resuming() const { return resuming_; }
  size_t get_thread_count() const { return thread_count_; }

  // The budget of steps each entry from the game has.
  uint64_t get_step_budget() const { return run_budget::full(); }

  // For tests and fuzzing: stop (finished, no error) after this many more instructions; 0 = no limit.
  // A limit below the budget is reached first and stops the run silently.
  void set_step_limit(uint64_t steps) { step_limit_ = steps; }
  bool step_limit_reached() const { return limit_hit_; }

 private:
  call_frame* unused_frame(const code_block* block);
  call_frame* new_frame(call_frame* parent, const code_block* block);
  call_frame* called_frame(call_frame* caller, const code_block* block);
  void recycle_frame(call_frame* frame, uint32_t first);
  call_frame* make_frame(const code_block* block);
  // Counts `bytes` more of the machine's own in the play's ledger; throws std::bad_alloc past its line.
  void hold(uint64_t bytes);
  void release_frame(call_frame* frame);
  template <class Work>
  void guarded(Work&& work);
  void start();
  const code_block* event_named(const std::string& event_name);
  void run_loop();
  template <bool kLimited>
  void run_steps();
  // A fast row's result: done, and the work it did beyond its step, in budget units.
  struct fast_outcome {
    bool done = false;
    uint64_t work = 0;
  };
  fast_outcome fast_call(call_frame* f, fast_operation op, int32_t n, script_value* args, const value_type* real_type);
  thread_link* new_thread(call_frame* frame);
  void end_thread(thread_link* thread);
  bool growable(call_frame* f, const script_value& v) const;
  bool type_rule(const script_value& slot, const script_value& value) const;
  bool store_snapshot(script_value& element, const script_value& value);

  std::shared_ptr<const script_engine> engine_;
  MemoryLedger* ledger_;  // its registry's
  uint64_t held_ = 0;     // counted there: the frames and threads ever made
  void* owner_ = nullptr;
  bool error_ = false;
  static constexpr size_t kErrorMessageRoom = 128;
  std::string error_message_;
  int32_t current_line_ = -1;
  std::vector<std::unique_ptr<call_frame>> frames_;  // every frame ever made; freed with the machine
  call_frame* free_frames_ = nullptr;  // linked through their parent field
  std::vector<std::unique_ptr<thread_link>> links_;  // every link ever made; freed with the machine
  thread_link* free_links_ = nullptr;  // linked through their next field
  thread_link* main_thread_ = nullptr;  // the top level and events; null before the first run
  thread_link* current_thread_ = nullptr;
  size_t thread_count_ = 0;
  bool finished_ = false;
  bool stop_ = false;
  bool resuming_ = false;
  uint64_t step_limit_ = 0;
  bool limit_hit_ = false;
  std::string last_event_name_;
  const code_block* last_event_ = nullptr;
};

}  // namespace script
