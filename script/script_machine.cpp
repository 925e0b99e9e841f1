#include "script/script_machine.h"

#include <cmath>
#include <utility>

#include "script/array_length_limit.h"
#include "script/language_builtins.h"

namespace script {

namespace {
const char* const kUnassigned = "一回も代入していない変数を使おうとしました";
const char* const kTypeChange = "代入によって型が変えられようとしました";
const char* const kCallTooDeep = "関数の呼び出しが深すぎます";
// fmod, with whole non-negative dividends done in integers (exact, and the same sign rules).
inline double remainder_of(double x, double y) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (x >= 0 && x < kExact && !std::signbit(x) && y != 0 && y > -kExact && y < kExact) {
    const int64_t xi = static_cast<int64_t>(x), yi = static_cast<int64_t>(y);
    if (static_cast<double>(xi) == x && static_cast<double>(yi) == y) {
      if (xi <= 0xFFFFFFFF && yi > 0 && yi <= 0xFFFFFFFF)
        return static_cast<double>(static_cast<uint32_t>(xi) % static_cast<uint32_t>(yi));
      return static_cast<double>(xi % yi);
    }
  }
  return std::fmod(x, y);
}

// The language's operator rows on two reals. Plain tests rather than a switch: a jump table here
// would be one more shared indirect branch in the run loop.
SORVANE_HOT_INLINE double real_operation(fast_operation op, double x, double y) {
  if (op == fast_add) return x + y;
  if (op == fast_subtract) return x - y;
  if (op == fast_multiply) return x * y;
  if (op == fast_divide) return x / y;
  if (op == fast_remainder) return remainder_of(x, y);
  return x < y ? -1 : x == y ? 0 : 1;  // compare
}

SORVANE_HOT_INLINE bool test_of(opcode test, double x) {
  if (test == op_test_lt) return x < 0;
  if (test == op_test_eq) return x == 0;
  if (test == op_test_gt) return x > 0;
  if (test == op_test_ge) return x >= 0;
  if (test == op_test_le) return x <= 0;
  return x != 0;
}

// The element of the array `a` at the whole real `k` inside it; null when the index row would
// have something else to do or to report.
SORVANE_HOT_INLINE const script_value* element_at(const script_value& a, const script_value& k,
                                                  const value_type* real_type) {
  const value_body* b = a.body();
  if (!b || !b->type || b->type->kind != kind_array || k.held_type() != real_type) return nullptr;
  const double x = k.held_real();
  // Signed conversions: an array's length and an index inside it fit, and they are single
  // instructions where the unsigned ones are not.
  if (!(x >= 0 && x < static_cast<double>(static_cast<int64_t>(b->elements.size())))) return nullptr;
  const int64_t i = static_cast<int64_t>(x);
  if (static_cast<double>(i) != x) return nullptr;
  return &b->elements[static_cast<size_t>(i)];
}

// test_of(test, compare of x and y), without the compare's -1, 0 or 1 in between. The compare has
// three outcomes (below, equal, neither: above or unordered), and each test passes on a set of them,
// looked up rather than branched on.
SORVANE_HOT_INLINE bool compare_test(opcode test, double x, double y) {
  // Bit k of a test's set: it passes on outcome k (0 neither, 1 below, 2 equal).
  static constexpr uint8_t kPasses[] = {
      0b100,  // op_test_eq
      0b001,  // op_test_gt
      0b101,  // op_test_ge
      0b010,  // op_test_lt
      0b110,  // op_test_le
      0b011,  // op_test_ne
  };
  static_assert(op_test_gt == op_test_eq + 1 && op_test_ge == op_test_eq + 2 && op_test_lt == op_test_eq + 3 &&
                    op_test_le == op_test_eq + 4 && op_test_ne == op_test_eq + 5,
                "the tests are in this order");
  const unsigned outcome = static_cast<unsigned>(x < y) | (static_cast<unsigned>(x == y) << 1);
  return (kPasses[test - op_test_eq] >> outcome) & 1;
}

// compare_test(op_test_gt, x, y) where the test is known: plain branches, no lookup.
SORVANE_HOT_INLINE bool compares_above(double x, double y) { return !(x < y) && !(x == y); }

// What a group reads from a variable that is not there.
const script_value kNoVariable;

}  // namespace

script_machine::script_machine(std::shared_ptr<const script_engine> engine)
    : engine_(std::move(engine)), ledger_(&engine_->get_registry()->ledger()) {
  // Room for the engine's own messages, so the out-of-memory error can be kept without allocating.
  error_message_.reserve(kErrorMessageRoom);
}

script_machine::~script_machine() {
  // Drop the values before the frames so nothing refers into a half-destroyed frame list.
  for (auto& f : frames_) {
    f->variables.release();
    f->stack.clear();
  }
  ledger_->GiveBack(held_);
}

void script_machine::hold(uint64_t bytes) {
  if (!ledger_->Take(bytes)) throw std::bad_alloc();
  held_ += bytes;
}

// A frame that has never been used; frames live as long as their machine, each counted once, by
// the variables of the block it was made for.
call_frame* script_machine::make_frame(const code_block* block) {
  hold(sizeof(call_frame) + block->slots * sizeof(script_value));
  frames_.push_back(std::make_unique<call_frame>());
  return frames_.back().get();
}

// Frames on the free list hold no values: they were emptied when released.
SORVANE_HOT_INLINE call_frame* script_machine::unused_frame(const code_block* block) {
  call_frame* f = free_frames_;
  if (!f) return make_frame(block);
  free_frames_ = f->parent;  // the free list is linked through the parent field
  return f;
}

// The frame of `block` run from `parent` (null for the top level) at its first instruction.
call_frame* script_machine::new_frame(call_frame* parent, const code_block* block) {
  call_frame* f = unused_frame(block);
  f->refcount = 1;
  f->parent = parent;
  f->depth = parent ? parent->depth + 1 : 0;
  f->level = block->level;
  f->block = block;
  f->at = block->code.data();
  f->has_result = false;
  f->variables.take(block->slots);
  return f;
}

// The frame of the routine `block` called from `caller`, which it holds; its position and whether it
// has a result are set where it starts to run.
SORVANE_HOT_INLINE call_frame* script_machine::called_frame(call_frame* caller, const code_block* block) {
  call_frame* f = unused_frame(block);
  ++caller->refcount;
  f->refcount = 1;
  f->parent = caller;
  f->depth = caller->depth + 1;
  f->level = block->level;
  f->block = block;
  f->variables.take(block->slots);
  return f;
}

// A thread for `frame`, not yet in the ring.
thread_link* script_machine::new_thread(call_frame* frame) {
  thread_link* t = free_links_;
  if (t) {
    free_links_ = t->next;
  } else {
    hold(sizeof(thread_link));
    links_.push_back(std::make_unique<thread_link>());
    t = links_.back().get();
  }
  t->frame = frame;
  t->prev = t->next = t;
  return t;
}

// Takes a task's thread out of the ring; the previous thread becomes the current one.
void script_machine::end_thread(thread_link* thread) {
  current_thread_ = thread->prev;
  thread->prev->next = thread->next;
  thread->next->prev = thread->prev;
  if (main_thread_ == thread) main_thread_ = thread->next;
  --thread_count_;
  thread->frame = nullptr;
  thread->next = free_links_;
  free_links_ = thread;
}

// Empties a frame nothing holds any more, its slots before `first` empty already, and puts it on
// the free list.
SORVANE_HOT_INLINE void script_machine::recycle_frame(call_frame* frame, uint32_t first) {
  frame->variables.release_from(first);
  frame->stack.clear();
  frame->parent = free_frames_;
  free_frames_ = frame;
}

SORVANE_HOT_INLINE void script_machine::release_frame(call_frame* frame) {
  while (frame && --frame->refcount == 0) {
    call_frame* parent = frame->parent;
    recycle_frame(frame, 0);
    frame = parent;
  }
}

bool script_machine::type_rule(const script_value& slot, const script_value& value) const {
  if (slot.is_empty()) return true;
  const value_type* s = slot.get_type();
  const value_type* v = value.get_type();
  if (s == v) return true;
  return s && v && s->kind == kind_array && v->kind == kind_array && (slot.length() > 0 || value.length() > 0);
}

// Stores into `element` a copy of `value` in which `element`'s own body is replaced by a snapshot
// of its old contents. False when the value nests too deeply to copy.
bool script_machine::store_snapshot(script_value& element, const script_value& value) {
  script_value old;
  old.make_unique();
  old.overwrite(element);
  script_value snapshot;
  if (!replace_body(value, element.body(), old, snapshot)) return false;
  element.overwrite(snapshot);
  return true;
}

void script_machine::run() {
  guarded([this] { start(); });
}

void script_machine::call(const std::string& event_name) {
  guarded([this, &event_name] {
    const code_block* event = event_named(event_name);
    if (!event) return;
    start();
    if (error_) return;  // a failed machine is never run again
    call_frame* root = main_thread_->frame;
    main_thread_->frame = new_frame(root, event);
    ++root->refcount;
    current_thread_ = main_thread_;
    finished_ = false;
    run_loop();
  });
}

bool script_machine::has_event(const std::string& event_name) const {
  return engine_->find_event(event_name) != nullptr;
}

void script_machine::resume() {
  guarded([this] {
    if (error_ || !main_thread_) return;
    stop_ = false;
    finished_ = false;
    resuming_ = true;
    run_loop();
  });
}

// The top level, the first time only.
void script_machine::start() {
  if (main_thread_ || error_) return;
  current_line_ = -1;
  main_thread_ = current_thread_ = new_thread(new_frame(nullptr, engine_->get_main_block()));
  thread_count_ = 1;
  finished_ = stop_ = resuming_ = false;
  run_loop();
}

// The game calls the same event of thousands of machines every frame: the last name asked is
// remembered with its block (or its absence).
const code_block* script_machine::event_named(const std::string& event_name) {
  if (event_name != last_event_name_) {
    last_event_ = engine_->find_event(event_name);
    last_event_name_ = event_name;
  }
  return last_event_;
}

void script_machine::raise_error(std::string_view message) {
  error_ = true;
  error_message_.assign(message);
  finished_ = true;
}

// One entry from the game; nothing it throws leaves the machine. The machine is never run again
// after an error, so whatever the failed step left half done stays unread.
template <class Work>
void script_machine::guarded(Work&& work) {
  run_budget::entry entry;
  try {
    try {
      work();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // A builtin the system refused (a thread, a file) ends the script at that builtin's line.
      raise_error(e.what());
    }
  } catch (const std::bad_alloc&) {
    // Also when the message above could not be kept: the room for this one is reserved.
    raise_error(run_budget::allocation_failure());
  }
}

void script_machine::run_loop() {
  if (step_limit_) run_steps<true>();
  else run_steps<false>();
}

// True when `v`'s body may be grown in place: nobody holds it but the stack handle, or the stack
// handle and the variable the very next instruction overwrites with the result (`s = s ~ x`).
bool script_machine::growable(call_frame* f, const script_value& v) const {
  const value_body* b = v.body();
  if (!b || !b->type || b->type->kind != kind_array) return false;
  if (b->refcount == 1) return true;
  if (b->refcount != 2) return false;
  const instruction& next = *f->at;  // the END at most, which is no STORE
  if (next.code != op_store || next.b < 0) return false;
  const call_frame* t = f;
  while (t && t->level != next.a) t = t->parent;
  return t && static_cast<size_t>(next.b) < t->variables.size() && t->variables[next.b].body() == b;
}

template <bool kLimited>
void script_machine::run_steps() {
  type_registry* types = engine_->get_registry();
  const value_type* const real_type = types->real_type();
  const value_type* const boolean_type = types->boolean_type();
  // Steps left to the entry, kept here while the machine runs and handed back to run_budget around
  // everything that may draw from it. A test limit of this run counts on beside it and ends the
  // run silently when spent first.
  uint64_t budget = run_budget::left();
  uint64_t limit = step_limit_;
  call_frame* f;
  // The current frame's next instruction lives here while it runs; its frame holds the position
  // only from a save before anything that may read it or switch frames (calls, builtins, yields,
  // leaving) on. A pointer rather than an index: a dispatch steps it without the code's address.
  const instruction* pc;
  // The instruction last started: its line is the current line, written to current_line_ only where
  // someone may read it (a builtin, the end of the run).
  const instruction* ip = nullptr;
  // Each handler ends in its own copy of the dispatch, so every jump between handlers is
  // predicted by itself rather than all through one shared indirect branch.
  static const void* const handlers[kExecCount] = {
      &&do_store, &&do_store_ref, &&do_break_loop, &&do_return, &&do_call, &&do_call,
      &&do_marker, &&do_marker, &&do_branch_test, &&do_branch_test, &&do_branch_next,
      &&do_test, &&do_test, &&do_test, &&do_test, &&do_test, &&do_test,
      &&do_dup, &&do_dup2, &&do_loop_step, &&do_jump_back, &&do_loop_count, &&do_loop_step, &&do_loop_while,
      &&do_pop, &&do_push_const, &&do_push_var, &&do_push_var, &&do_swap, &&do_yield,
      &&do_end,
      &&do_nothing,  // no group
      &&do_case_test, &&do_const_unless, &&do_var_op, &&do_var_op, &&do_compare_branch,
      &&do_test_branch, &&do_loop_check, &&do_step_var, &&do_op_store, &&do_step_jump, &&do_var_store,
      &&do_const_test, &&do_const_op, &&do_var_into_top, &&do_const_store,
      kLimited ? &&do_var_op : &&do_var_op_test, kLimited ? &&do_var_op : &&do_var_op_call,
      kLimited ? &&do_var_op : &&do_var_op_store, kLimited ? &&do_dup : &&do_dup_call,
      &&do_operator, &&do_unary, &&do_expression,
      kLimited ? &&do_push_var : &&do_append_one, kLimited ? &&do_push_var : &&do_var_index,
      kLimited ? &&do_push_var : &&do_index_op_store};
  static_assert(op_yield == 29 && op_end == 30 && kFusedBase == 31 && fused_const_store == 15 &&
                    kExecVarOpTest == 47 && kExecUnary == 52 && kExecAppendOne == 54 && kExecCount == 57,
                "the handler table follows the instruction and group numbering");
  // Makes `to` the current frame when it is known to be the current thread's entry.
  auto enter_frame = [&](call_frame* to) {
    f = to;
    pc = to->at;
  };
  // The current thread's frame and where it stands, read again whenever a thread or frame changes.
  auto load = [&] { enter_frame(current_thread_->frame); };
  auto save = [&] { f->at = pc; };
  // The current thread's frame lives in `f` as well while the loop runs, which calls and returns
  // change alone; its link holds it only from a sync before anything reads the links (another
  // thread, a builtin, leaving).
  auto sync = [&] { current_thread_->frame = f; };
  // The frame holding the variables of `level`: null when there is none.
  auto frame_at = [&](int32_t level) __attribute__((always_inline)) -> call_frame* {
    call_frame* t = f;
    while (t->level != level) {
      t = t->parent;
      if (!t) return nullptr;
    }
    return t;
  };
  // A negative index (a routine's name read as a variable) is out of range as well.
  auto holds = [](const call_frame* t, int32_t index) __attribute__((always_inline)) {
    return t && static_cast<size_t>(index) < t->variables.size();
  };
  // The value a group reads from a variable: kNoVariable, an empty value, when the plain steps would
  // do something else. Never null, so the group's test of the value's kind is the only test.
  auto value_at = [&](int32_t level, int32_t index) __attribute__((always_inline)) -> const script_value* {
    call_frame* t = frame_at(level);
    return holds(t, index) ? &t->variables[index] : &kNoVariable;
  };
  auto value_of = [&](const instruction& v) __attribute__((always_inline)) { return value_at(v.a, v.b); };
  // A slot a group writes: null when the plain steps would do something else.
  auto slot_of = [&](const instruction& v) __attribute__((always_inline)) -> script_value* {
    call_frame* t = frame_at(v.a);
    return holds(t, v.b) ? &t->variables[v.b] : nullptr;
  };
  // `a[i]` read at `array`, a PUSH_VAR followed by the index's PUSH: null when the index row would do
  // something else.
  auto element_read = [&](const instruction& array) __attribute__((always_inline)) -> const script_value* {
    const instruction& index = (&array)[1];
    const script_value* k = index.code == op_push_const ? index.constant : value_of(index);
    return element_at(*value_of(array), *k, real_type);
  };
  // The two reals a PUSH_VAR operator group works on; false when they are not both reals.
  auto real_operands = [&](const instruction& g, double& x, double& y) __attribute__((always_inline)) {
    const script_value* a = value_of(g);
    if (a->held_type() != real_type) return false;
    x = a->held_real();
    if (g.fused == fused_var_const_op) {
      y = (&g)[1].kept_real();
      return true;
    }
    const script_value* b = value_of((&g)[1]);
    if (b->held_type() != real_type) return false;
    y = b->held_real();
    return true;
  };
  // as_boolean, without the call for a boolean held in the handle.
  auto truth_of = [&](const script_value& v) __attribute__((always_inline)) {
    return v.held_type() == boolean_type ? v.held_boolean() : v.as_boolean();
  };
  // The two reals on top of the stack, the lower first; false when they are not both reals.
  auto stack_reals = [&](double& x, double& y) __attribute__((always_inline)) {
    const value_array& st = f->stack;
    const script_value& a = st[st.size() - 2];
    const script_value& b = st[st.size() - 1];
    if (a.held_type() != real_type || b.held_type() != real_type) return false;
    x = a.held_real();
    y = b.held_real();
    return true;
  };
  // Done: the group's last step was `last`, after `steps` steps, and the next instruction is `next`.
  auto done = [&](const instruction* last, uint32_t steps, const instruction* next) __attribute__((always_inline)) {
    ip = last;
    pc = next;
    if constexpr (kLimited) {
      budget -= steps - 1;
      limit -= steps - 1;
    }
  };
  // Runs the new frame `nf` of the routine `target`: a task as a thread of its own. False when
  // that would pass the limit of live tasks (the error raised). `result`: the call takes the
  // routine's result (a CALL_VALUE), which callers mostly know without looking. The routine and the
  // frame's first instruction `start` are read once by the caller and passed on: a store in between
  // would make the compiler read them again.
  auto start_frame = [&](const code_block* target, call_frame* nf, bool result, uint32_t start)
                         __attribute__((always_inline)) {
    // No value is taken from a task: the compiler refuses one in an expression.
    if (!result && target->kind == block_task) {
      nf->has_result = false;  // its end ends its thread
      nf->at = target->code.data() + start;
      sync();
      if (thread_count_ > kMaxTasks) {
        release_frame(nf);
        raise_error(kTooManyTasksMessage);
        return false;
      }
      thread_link* t = new_thread(nf);
      t->prev = current_thread_;
      t->next = current_thread_->next;
      current_thread_->next->prev = t;
      current_thread_->next = t;
      current_thread_ = t;
      ++thread_count_;
      load();
    } else {
      nf->has_result = result;
      // Run at once: the frame holds its position only from its first save.
      f = nf;
      pc = target->code.data() + start;
    }
    return true;
  };
  // A new frame for the routine `target` called from the current frame; null (an error raised) when
  // the chain is already as deep as it may grow.
  auto call_frame_for = [&](const code_block* target) __attribute__((always_inline)) -> call_frame* {
    if (f->depth >= kMaxCallDepth) {
      raise_error(kCallTooDeep);
      return nullptr;
    }
    save();
    return called_frame(f, target);
  };
  // Enters the script routine `target` that `ci` calls, its arguments on top of the current stack;
  // false when an error ended the run.
  auto enter = [&](const instruction& ci, const code_block* target) __attribute__((always_inline)) {
    const int32_t n = ci.b;
    uint32_t start = 0;
    call_frame* nf = call_frame_for(target);
    if (!nf) return false;
    value_array& st = f->stack;
    if (!kLimited && n > 0 && target->prologue == n) {
      // The parameter STOREs into fresh, distinct slots: the arguments go there directly.
      const size_t base = st.size() - n;
      for (int32_t k = 0; k < n; ++k) nf->variables[target->code[k].b] = std::move(st[base + k]);
      st.resize(base);
      start = target->entry;
      ip = &target->code[n - 1];
    } else {
      for (int32_t i = 0; i < n; ++i) {
        nf->stack.push_back(std::move(st.back()));
        st.pop_back();
      }
    }
    return start_frame(target, nf, ci.code == op_call_value, start);
  };
  // Enters a routine whose one parameter is placed directly, with the real `z` as its argument;
  // false when an error ended the run.
  auto enter_with_real = [&](const instruction& ci, double z) __attribute__((always_inline)) {
    const code_block* target = ci.routine;
    const uint32_t start = target->entry;
    call_frame* nf = call_frame_for(target);
    if (!nf) return false;
    nf->variables[target->first_parameter].put_real(real_type, z);  // a new frame's slots are empty
    ip = &target->code[0];
    return start_frame(target, nf, true, start);  // the call of `f(n - 1)`, a CALL_VALUE
  };
  // RETURN: ends every frame up to and including the routine's own.
  // True when the current frame is a routine's own, which a RETURN simply ends.
  auto routine_frame = [&]() __attribute__((always_inline)) {
    static_assert(block_sub < block_function && block_function < block_task && block_task == block_kind_count - 1,
                  "the routines' kinds are the last ones");
    return f->block->kind >= block_sub;
  };
  auto leave_routine = [&]() __attribute__((always_inline)) {
    save();
    for (call_frame* g = f; g; g = g->parent) {
      g->at = &g->block->code.back();  // its END
      if (g->block->kind == block_loop && g->parent) g->parent->stack.clear();
      const int32_t k = g->block->kind;
      if (k == block_sub || k == block_function || k == block_task) break;
    }
    pc = f->at;
  };

// The next instruction: its line is current from here on. Fused groups are not taken when a
// counted step limit could run out inside one; an unlimited run counts a group as one step.
#define SORVANE_NEXT()                                                                  \
  do {                                                                                  \
    if (budget-- == 0) goto spent;                                                      \
    if constexpr (kLimited) {                                                           \
      if (limit-- == 0) goto limit_spent;                                               \
    }                                                                                   \
    ip = pc++;                                                                          \
    goto* handlers[kLimited && (budget < 16 || limit < 16) ? static_cast<int32_t>(ip->code) : ip->exec]; \
  } while (0)
// After whatever may have ended the run (an error raised, a builtin that stopped or finished it):
// only there is finished_ read.
#define SORVANE_CHECKED_NEXT() \
  do {                         \
    if (finished_) goto out;   \
    SORVANE_NEXT();            \
  } while (0)
// Where a branch lands: past the markers there when steps are not counted.
#define SORVANE_TARGET(insn) (&(insn) + (kLimited ? (insn).target : (insn).fast_target))
// A group whose operands are not what it handles runs its first instruction alone.
#define SORVANE_PLAIN() goto* handlers[ip->code]
// After a group that stores `result`: a RETURN next is taken at once when steps are not counted,
// and when it ends the current frame, that frame's end follows without a dispatch. So does an END
// next, counted as its step.
#define SORVANE_RETURN_NEXT()                          \
  do {                                                 \
    if constexpr (!kLimited) {                         \
      if (pc->code == op_return) {                     \
        ip = pc++;                                     \
        if (routine_frame()) goto frame_end;           \
        leave_routine();                               \
        if (pc->code == op_end) goto frame_end;        \
      } else if (pc->code == op_end) {                 \
        if (budget-- == 0) goto spent;                 \
        ip = pc;                                       \
        goto frame_end;                                \
      }                                                \
    }                                                  \
  } while (0)

  // An exception leaves the loop with the line of the instruction that was running (a builtin's,
  // its call's); the entry around the run turns it into the run's error.
  try {
  load();
  SORVANE_NEXT();

do_end: {
  // The frame's code has run out; its position stays at the END.
  --pc;
frame_end:
  __attribute__((unused));
  call_frame* parent = f->parent;
  if (!parent) {
    finished_ = true;
    goto out;
  }
  if (f->has_result) {
    if (f->refcount == 1) {
      // No task of the function's holds its frame: the result moves down onto the caller's stack,
      // the frame is emptied, and the caller, whose own frame still holds it, goes on.
      if (f->variables.empty()) parent->stack.push_back(script_value());
      else parent->stack.push_back(std::move(f->variables[0]));
      recycle_frame(f, 1);  // the result slot was emptied by the move
      --parent->refcount;
    } else {
      // A copy, as a task the function started may still read its result variable.
      if (f->variables.empty()) parent->stack.push_back(script_value());
      else parent->stack.push_back(f->variables[0]);
      release_frame(f);
    }
    enter_frame(parent);
    SORVANE_NEXT();
  }
  if constexpr (!kLimited) {
    // An ascent body that ran to its end while nothing else holds its frame: the step, the check
    // and the call of the next turn are done here, and the same frame runs the body again. They
    // count as those three steps do.
    const instruction* const step = f->block->ascent_step;
    if (step && parent->at == step && f->refcount == 1 && budget >= 3) {
      value_array& ps = parent->stack;
      script_value& counter = ps.back();
      const script_value& bound = ps[ps.size() - 2];
      if (counter.held_type() == real_type && bound.held_type() == real_type &&
          compares_above(bound.held_real(), counter.held_real() + 1)) {
        const double next = counter.held_real() + 1;
        counter.set_held_real(next);
        budget -= 3;
        f->stack.clear();
        // The turn's variables emptied, its parameter holding the new count. A body whose only
        // variable is its parameter has nothing else to empty. The parameter holds a real or nothing
        // (a store of another kind would have ended the run), so there is nothing to release.
        const uint32_t parameter = f->block->first_parameter;
        if (f->variables.size() != 1) {
          if (f->variables.size() == static_cast<size_t>(f->block->slots)) {
            f->variables.release_but(parameter);
          } else {
            f->variables.release();
            f->variables.take(f->block->slots);
          }
        }
        f->variables[parameter].put_real(real_type, next);
        ip = f->block->code.data();
        pc = ip + f->block->entry;
        SORVANE_NEXT();
      }
    }
    // The body of a `loop` without a count that ran to its end while nothing else holds its frame:
    // its caller's JUMP_BACK and the CALL of the body again are done here, and the same frame runs the
    // body again with its variables emptied, as a new one would. They count as those two steps do.
    if (f->block->kind == block_loop && f->refcount == 1 && budget >= 2) {
      const instruction& back = *parent->at;
      if (back.code == op_jump_back) {
        const instruction& again = (&back)[back.fast_target];
        if (again.code == op_call && again.routine == f->block && again.b == 0) {
          budget -= 2;
          f->stack.clear();
          f->variables.release();
          f->variables.take(f->block->slots);
          ip = &again;
          pc = f->block->code.data();  // a body without parameters starts at its first instruction
          SORVANE_NEXT();
        }
      }
    }
  }
  if (f->block->kind == block_task) {
    end_thread(current_thread_);
    release_frame(f);
    load();
    SORVANE_NEXT();
  }
  release_frame(f);
  enter_frame(parent);
  SORVANE_NEXT();
}
do_store: {
  call_frame* t = f;
  while (t && t->level != ip->a) t = t->parent;
  if (!t) SORVANE_NEXT();
  value_array& st = f->stack;
  if (ip->b < 0) {
    st.pop_back();
    SORVANE_NEXT();
  }
  if (t->variables.size() <= static_cast<size_t>(ip->b)) t->variables.extend(ip->b + 1);
  script_value& slot = t->variables[ip->b];
  script_value& top = st.back();
  if (!slot.is_empty() && slot.get_type() != top.get_type() && !type_rule(slot, top)) raise_error(kTypeChange);
  slot = std::move(top);
  st.pop_back();
  SORVANE_CHECKED_NEXT();
}
do_store_ref: {
  value_array& st = f->stack;
  script_value& t = st.back();
  script_value& r = st[st.size() - 2];
  if (!type_rule(r, t)) {
    raise_error(kTypeChange);
    goto out;
  }
  if (r.body() && t.body() == r.body()) {
    // Storing an element into itself changes nothing.
  } else if (r.body() && t.body() && [&] {
               run_budget::set_left(budget);
               const bool inside = reaches(t, r.body());
               budget = run_budget::left();
               return inside;
             }()) {
    // Storing a value that contains the element itself: store a snapshot holding the
    // element's old contents, so no array can ever contain itself.
    run_budget::set_left(budget);
    const bool stored = store_snapshot(r, t);
    budget = run_budget::left();
    if (!stored) {
      raise_error(kDepthLimitMessage);
      goto out;
    }
  } else {
    r.overwrite(t);
  }
  st.pop_back();
  st.pop_back();
  SORVANE_NEXT();
}
do_break_loop: {
  save();
  for (call_frame* g = f; g; g = g->parent) {
    g->at = &g->block->code.back();  // its END
    if (g->block->kind == block_loop) {
      if (call_frame* p = g->parent) {
        const instruction* const pcode = p->block->code.data();
        p->at = pcode + p->block->loop_exit[p->at - pcode];
      }
      break;
    }
    // A task's chain ends at its own frame: the frames above belong to whoever started it.
    if (g->block->kind == block_task) break;
  }
  pc = f->at;
  SORVANE_NEXT();
}
do_return:
  if (routine_frame()) goto frame_end;
  leave_routine();
  SORVANE_NEXT();
do_call: {
  const code_block* target = ip->routine;
  const int32_t n = ip->b;
  if (!target->native) {
    if (!enter(*ip, target)) goto out;
    SORVANE_NEXT();
  }
  save();
  sync();
  value_array& st = f->stack;
  script_value* args = st.data() + (st.size() - n);
  if (ip->operation != fast_none && ip->code == op_call_value) {
    // The work comes back as a value: the count's address never leaves the loop.
    const fast_outcome fast = fast_call(f, ip->operation, n, args, real_type);
    if (fast.done) {
      budget = fast.work < budget ? budget - fast.work : 0;
      if (n > 1) st.resize(st.size() - (n - 1));
      resuming_ = false;
      SORVANE_NEXT();
    }
  }
  {
    // Handlers are left by jumps, which must not leave the scope of a value with a destructor.
    script_value result;
    current_line_ = ip->line;
    run_budget::set_left(budget);
    target->native(&result, this, n, args);
    budget = run_budget::left();
    if (stop_) {
      --pc;  // run the same call again on resume, arguments still in place
      save();
    } else {
      resuming_ = false;
      if (ip->code == op_call_value) {
        if (n == 0) {
          st.push_back(std::move(result));
        } else {
          st[st.size() - n] = std::move(result);
          st.resize(st.size() - (n - 1));
        }
      } else {
        st.resize(st.size() - n);
      }
    }
  }
  // A builtin may have started something that changed the threads.
  if (!stop_) load();
  SORVANE_CHECKED_NEXT();
}
do_marker:
  // Branch markers do nothing: an unlimited run steps over the whole run of them at once.
  if constexpr (!kLimited) pc = ip + ip->target;
  SORVANE_NEXT();
do_branch_test: {
  value_array& st = f->stack;
  const script_value& top = st.back();
  bool cond = truth_of(top);
  if (ip->code == op_branch_unless) cond = !cond;
  st.pop_back();
  if (cond) pc = SORVANE_TARGET(*ip);
  SORVANE_NEXT();
}
do_branch_next:
  pc = SORVANE_TARGET(*ip);
  SORVANE_NEXT();
do_test: {
  script_value& top = f->stack.back();
  const double x = top.held_type() == real_type ? top.held_real() : top.as_real();
  top.hold_boolean(boolean_type, test_of(ip->code, x));
  SORVANE_NEXT();
}
do_dup:
  f->stack.duplicate(1);
  SORVANE_NEXT();
do_dup2:
  f->stack.duplicate(2);
  SORVANE_NEXT();
do_loop_step: {
  value_array& st = f->stack;
  const double x = st.back().as_real();
  st.pop_back();
  if (ip->code == op_loop_ascent ? x <= 0 : x >= 0) pc = SORVANE_TARGET(*ip);
  SORVANE_NEXT();
}
do_jump_back:
  pc = SORVANE_TARGET(*ip);
  SORVANE_NEXT();
do_loop_count: {
  script_value& top = f->stack.back();
  const double x = top.held_type() == real_type ? top.held_real() : top.as_real();
  if (x <= 0) pc = SORVANE_TARGET(*ip);
  else top.hold_real(real_type, x - 1);
  SORVANE_NEXT();
}
do_loop_while: {
  value_array& st = f->stack;
  const script_value& top = st.back();
  const bool cond = truth_of(top);
  st.pop_back();
  if (!cond) pc = SORVANE_TARGET(*ip);
  SORVANE_NEXT();
}
do_pop:
  f->stack.pop_back();
  SORVANE_NEXT();
do_push_const:
  f->stack.push_back(*ip->constant);
  SORVANE_NEXT();
do_push_var: {
  call_frame* t = f;
  while (t && t->level != ip->a) t = t->parent;
  if (!t) SORVANE_NEXT();
  if (ip->b < 0 || static_cast<size_t>(ip->b) >= t->variables.size() || t->variables[ip->b].is_empty()) {
    raise_error(kUnassigned);
    goto out;
  }
  script_value& slot = t->variables[ip->b];
  if (ip->code == op_push_var_ref && slot.refcount() != 1) {
    // Unsharing copies the elements, which the copy charges.
    run_budget::set_left(budget);
    slot.make_unique();
    budget = run_budget::left();
  }
  f->stack.push_back(slot);
  SORVANE_NEXT();
}
do_swap: {
  value_array& st = f->stack;
  std::swap(st.back(), st[st.size() - 2]);
  SORVANE_NEXT();
}
do_yield:
  save();
  sync();
  current_thread_ = current_thread_->prev;
  load();
  SORVANE_NEXT();
do_nothing:
  SORVANE_NEXT();
do_case_test: {
  // Leading branch markers do nothing; then the test of one case value.
  // A marker's target is the first instruction past its run of markers.
  const instruction* const k = ip->code == op_branch_begin ? ip + ip->target : ip;
  value_array& st = f->stack;
  const script_value& top = st.back();
  if (top.held_type() != real_type) SORVANE_PLAIN();
  const uint32_t steps = static_cast<uint32_t>(k - ip);
  if (top.held_real() == k[1].kept_real()) {
    const instruction* const t = &k[5] + k[5].target;  // the case list's BRANCH_END
    // Each test passed means the next instruction exists (the END is none of these).
    if (t[0].code == op_branch_end && t[1].code == op_branch_unless && t[2].code == op_pop) {
      // BRANCH_UNLESS takes the true, POP the selector: on to the case body.
      st.pop_back();
      done(t + 2, steps + 9, t + 3);
    } else {
      st.push_back(script_value::held(boolean_type, true));
      done(k + 5, steps + 6, SORVANE_TARGET(k[5]));
    }
  } else {
    const instruction* const next = k + 7;
    if (next[0].code == op_push_const && next[1].code == op_branch_end && next[2].code == op_branch_unless &&
        !truth_of(*next[0].constant)) {
      // The list's closing `false`: the case does not match, on to the next one.
      done(next + 2, steps + 10, SORVANE_TARGET(next[2]));
    } else {
      done(k + 6, steps + 7, next);
    }
  }
  SORVANE_NEXT();
}
do_const_unless: {
  if (truth_of(*ip->constant)) done(ip + 2, 3, ip + 3);
  else done(ip + 2, 3, SORVANE_TARGET(ip[2]));
  SORVANE_NEXT();
}
do_var_op: {
  double x, y;
  if (!real_operands(*ip, x, y)) SORVANE_PLAIN();
  f->stack.push_back(script_value::held(real_type, real_operation(ip->operation, x, y)));
  done(ip + 2, 3, ip + 3);
  SORVANE_NEXT();
}
do_var_op_test: {
  // A comparison tested and branched on at once (`if (n < 2)`).
  double x, y;
  if (!real_operands(*ip, x, y)) SORVANE_PLAIN();
  pc = compare_test(ip[3].code, x, y) ? ip + 5 : &ip[4] + ip[4].fast_target;
  ip += 4;
  SORVANE_NEXT();
}
do_var_op_call: {
  // The result is the only argument of a script function called next (`f(n - 1)`).
  double x, y;
  if (!real_operands(*ip, x, y)) SORVANE_PLAIN();
  const double z = real_operation(ip->operation, x, y);
  pc += 3;
  ip += 3;
  if (!enter_with_real(*ip, z)) goto out;
  SORVANE_NEXT();
}
do_var_op_store: {
  // The result goes straight into the variable the next instruction stores it in (`s += k`).
  double x, y;
  if (!real_operands(*ip, x, y)) SORVANE_PLAIN();
  script_value* slot = slot_of(ip[3]);
  if (!slot || (!slot->is_empty() && slot->held_type() != real_type)) goto do_var_op;
  slot->put_real(real_type, real_operation(ip->operation, x, y));  // empty or a real, tested above
  pc += 3;
  ip += 3;
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
do_dup_call: {
  // The loop variable's copy goes straight into the body's parameter slot.
  const instruction& ci = ip[1];
  ++pc;
  ip = &ci;
  const code_block* body = ci.routine;
  const uint32_t start = body->entry;
  call_frame* nf = call_frame_for(body);
  if (!nf) goto out;
  nf->variables[body->first_parameter] = f->stack.back();
  ip = &body->code[0];
  start_frame(body, nf, false, start);  // a loop body, never a task
  SORVANE_NEXT();
}
do_compare_branch: {
  double x, y;
  if (!stack_reals(x, y)) SORVANE_PLAIN();
  const bool pass = compare_test(ip[1].code, x, y);
  f->stack.pop_scalars(2);
  done(ip + 2, 3, pass ? ip + 3 : SORVANE_TARGET(ip[2]));
  SORVANE_NEXT();
}
do_test_branch: {
  value_array& st = f->stack;
  const script_value& x = st.back();
  if (x.held_type() != real_type) SORVANE_PLAIN();
  const bool pass = test_of(ip->code, x.held_real());
  st.pop_scalars(1);
  done(ip + 1, 2, pass ? ip + 2 : SORVANE_TARGET(ip[1]));
  SORVANE_NEXT();
}
do_loop_check: {
  double x, y;
  if (!stack_reals(x, y)) SORVANE_PLAIN();
  const double r = real_operation(fast_compare, x, y);
  const bool leave = ip[2].code == op_loop_ascent ? r <= 0 : r >= 0;
  done(ip + 2, 3, leave ? SORVANE_TARGET(ip[2]) : ip + 3);
  SORVANE_NEXT();
}
do_step_var: {
  script_value* x = slot_of(*ip);
  if (!x || x->held_type() != real_type) SORVANE_PLAIN();
  x->set_held_real(x->held_real() + (ip[1].operation == fast_successor ? 1 : -1));
  done(ip + 2, 3, ip + 3);
  SORVANE_NEXT();
}
do_var_store: {
  const script_value* from = value_of(*ip);
  script_value* to = slot_of(ip[1]);
  if (!to) SORVANE_PLAIN();
  const value_type* held = from->held_type();
  if (held && (to->held_type() == held || to->is_empty())) {
    to->copy_held(*from);  // mostly a real, into a slot of its type or an empty one
  } else {
    if (from->is_empty() || (!to->is_empty() && to->get_type() != from->get_type())) SORVANE_PLAIN();
    *to = *from;
  }
  done(ip + 1, 2, ip + 2);
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
do_step_jump: {
  script_value& x = f->stack.back();
  if (x.held_type() != real_type) SORVANE_PLAIN();
  x.set_held_real(x.held_real() + (ip->operation == fast_successor ? 1 : -1));
  done(ip + 1, 2, SORVANE_TARGET(ip[1]));
  SORVANE_NEXT();
}
do_op_store: {
  double x, y;
  if (!stack_reals(x, y)) SORVANE_PLAIN();
  script_value* slot = slot_of(ip[1]);
  if (!slot || (!slot->is_empty() && slot->held_type() != real_type)) SORVANE_PLAIN();
  slot->put_real(real_type, real_operation(ip->operation, x, y));  // empty or a real, tested above
  f->stack.pop_scalars(2);
  done(ip + 1, 2, ip + 2);
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
do_const_test: {
  // A comparison with a constant, tested (`k % 3 == 0`): the boolean stays on the stack.
  script_value& top = f->stack.back();
  if (top.held_type() != real_type) SORVANE_PLAIN();
  top.hold_boolean(boolean_type, compare_test(ip[2].code, top.held_real(), ip->kept_real()));
  done(ip + 2, 3, ip + 3);
  SORVANE_NEXT();
}
do_const_op: {
  // The value below is the left operand, the constant the right one.
  script_value& top = f->stack.back();
  if (top.held_type() != real_type) SORVANE_PLAIN();
  top.set_held_real(real_operation(ip[1].operation, top.held_real(), ip->kept_real()));
  done(ip + 1, 2, ip + 2);
  SORVANE_NEXT();
}
do_var_into_top: {
  // The value below is the left operand, the variable the right one.
  const script_value* v = value_of(*ip);
  script_value& top = f->stack.back();
  if (v->held_type() != real_type || top.held_type() != real_type) SORVANE_PLAIN();
  top.set_held_real(real_operation(ip[1].operation, top.held_real(), v->held_real()));
  done(ip + 1, 2, ip + 2);
  SORVANE_NEXT();
}
do_const_store: {
  const script_value& c = *ip->constant;
  script_value* slot = slot_of(ip[1]);
  if (!slot || (!slot->is_empty() && slot->get_type() != c.get_type())) SORVANE_PLAIN();
  *slot = c;
  done(ip + 1, 2, ip + 2);
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
do_operator: {
  // A language operator row on two reals; anything else takes the call.
  double x, y;
  if (!stack_reals(x, y)) goto do_call;
  value_array& st = f->stack;
  st.pop_scalars(1);
  st.back().set_held_real(real_operation(ip->operation, x, y));
  SORVANE_NEXT();
}
do_unary: {
  script_value& top = f->stack.back();
  if (top.held_type() != real_type) goto do_call;
  const double x = top.held_real();
  switch (ip->operation) {
    case fast_successor: top.set_held_real(x + 1); break;
    case fast_predecessor: top.set_held_real(x - 1); break;
    case fast_negative: top.set_held_real(-x); break;
    default: top.hold_boolean(boolean_type, !(x != 0 || std::isnan(x))); break;
  }
  SORVANE_NEXT();
}
do_expression: {
  const real_expression& e = f->block->expressions[ip->target];
  // Counted like its steps: the whole of it must fit in what is left.
  if (budget < e.length || (kLimited && limit < e.length)) SORVANE_PLAIN();
  script_value* slot = nullptr;
  if (e.end == end_store) {
    slot = slot_of(ip[e.length - 1]);
    if (!slot || (!slot->is_empty() && slot->held_type() != real_type)) SORVANE_PLAIN();
  }
  double values[real_expression::kMaxDepth];
  int top = 0;
  // The real a step reads from its variable; not a real: the plain steps run instead.
#define SORVANE_STEP_VARIABLE(x)                                 \
  const script_value* v = value_at(s.level, s.index);            \
  if (v->held_type() != real_type) SORVANE_PLAIN();              \
  const double x = v->held_real()
  // The three forms of the operator row `row`.
#define SORVANE_OPERATOR_STEPS(name, row)                                                \
  case expression_step::name:                                                            \
    --top;                                                                               \
    values[top - 1] = real_operation(row, values[top - 1], values[top]);                 \
    break;                                                                               \
  case expression_step::name##_variable: {                                               \
    SORVANE_STEP_VARIABLE(y);                                                            \
    values[top - 1] = real_operation(row, values[top - 1], y);                           \
    break;                                                                               \
  }                                                                                      \
  case expression_step::name##_constant:                                                 \
    values[top - 1] = real_operation(row, values[top - 1], s.constant);                  \
    break
  for (const expression_step& s : e.steps) {
    switch (s.code) {
      case expression_step::push_variable: {
        SORVANE_STEP_VARIABLE(x);
        values[top++] = x;
        break;
      }
      case expression_step::push_constant: values[top++] = s.constant; break;
      case expression_step::successor: values[top - 1] += 1; break;
      case expression_step::predecessor: values[top - 1] -= 1; break;
      case expression_step::negative: values[top - 1] = -values[top - 1]; break;
      SORVANE_OPERATOR_STEPS(add, fast_add);
      SORVANE_OPERATOR_STEPS(subtract, fast_subtract);
      SORVANE_OPERATOR_STEPS(multiply, fast_multiply);
      SORVANE_OPERATOR_STEPS(divide, fast_divide);
      SORVANE_OPERATOR_STEPS(remainder, fast_remainder);
      SORVANE_OPERATOR_STEPS(compare, fast_compare);
    }
  }
#undef SORVANE_OPERATOR_STEPS
#undef SORVANE_STEP_VARIABLE
  const double z = values[0];
  budget -= e.length - 1;
  if constexpr (kLimited) limit -= e.length - 1;
  ip += e.length - 1;
  pc = ip + 1;
  switch (e.end) {
    case end_push: f->stack.push_back(script_value::held(real_type, z)); break;
    case end_store:
      slot->put_real(real_type, z);  // empty or a real, tested above
      SORVANE_RETURN_NEXT();
      break;
    case end_test: f->stack.push_back(script_value::held(boolean_type, test_of(e.test, z))); break;
    case end_test_branch:
      if (!test_of(e.test, z)) pc = SORVANE_TARGET(*ip);
      break;
  }
  SORVANE_NEXT();
}
do_append_one: {
  // `a = a ~ [x]` with a an array held by its variable alone: x goes straight to its end. It counts as
  // its six steps and the element the concatenation copies, and leaves the ledger as the plain steps
  // do; whatever they would refuse or report, they do themselves.
  constexpr uint64_t kUnits = 6 + run_budget::kPerElement;
  if (budget < kUnits - 1) SORVANE_PLAIN();
  script_value* slot = slot_of(*ip);
  value_body* b = slot ? slot->mutable_body() : nullptr;
  if (!b || b->refcount != 1 || !b->type || b->type->kind != kind_array || b->elements.empty() ||
      b->elements.size() >= kMaxArrayLength)
    SORVANE_PLAIN();
  const instruction& element = ip[2];
  const script_value* x = element.code == op_push_const ? element.constant : value_of(element);
  if (x->is_empty() || x->get_type() != b->type->element) SORVANE_PLAIN();
  MemoryLedger* ledger = ip[1].constant->get_type()->ledger;
  constexpr uint64_t kOneElement = sizeof(value_body) + sizeof(script_value);
  const uint64_t grown = sizeof(value_body) + (b->elements.size() + 1) * sizeof(script_value);
  const uint64_t more = grown > b->charged ? grown - b->charged : 0;
  if (ledger == nullptr || (b->ledger ? b->ledger : b->type->ledger) != ledger ||
      ledger->Held() + kOneElement + more > ledger->Line())
    SORVANE_PLAIN();
  // The one-element array is taken and given back around the growth, which leaves the ledger as
  // the growth alone does: only that is counted (charge_elements, its refusal ruled out above).
  if (grown != b->charged) {
    b->ledger = ledger;
    if (more != 0) ledger->Take(more);
    else ledger->GiveBack(b->charged - grown);
    b->charged = grown;
  }
  b->elements.push_back(*x);
  budget -= kUnits - 1;
  resuming_ = false;
  ip += 5;
  pc += 5;
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
do_var_index: {
  // `a[i]` with a whole i inside the array: the element's copy pushed, counted as the three steps.
  if (budget < 2) SORVANE_PLAIN();
  const script_value* e = element_read(*ip);
  if (!e) SORVANE_PLAIN();
  f->stack.push_back(*e);
  budget -= 2;
  resuming_ = false;
  ip += 2;
  pc += 2;
  SORVANE_NEXT();
}
do_index_op_store: {
  // `s += a[i]` with s and the element reals: stored at once. It counts as the PUSH_VAR, the element
  // read and the operator group it stands for (five units).
  if (budget < 4) SORVANE_PLAIN();
  script_value* x = slot_of(*ip);
  if (!x || x->held_type() != real_type) SORVANE_PLAIN();
  const script_value* e = element_read(ip[1]);
  if (!e || e->held_type() != real_type) SORVANE_PLAIN();
  // Mostly the store is into x itself, a real already.
  script_value* slot = ip[5].a == ip->a && ip[5].b == ip->b ? x : slot_of(ip[5]);
  if (!slot || (!slot->is_empty() && slot->held_type() != real_type)) SORVANE_PLAIN();
  // Mostly a sum: its row is tested before the others.
  const fast_operation op = ip[4].operation;
  const double z = __builtin_expect(op == fast_add, 1) ? x->held_real() + e->held_real()
                                                       : real_operation(op, x->held_real(), e->held_real());
  slot->put_real(real_type, z);
  budget -= 4;
  resuming_ = false;
  ip += 5;
  pc += 5;
  SORVANE_RETURN_NEXT();
  SORVANE_NEXT();
}
#undef SORVANE_NEXT
#undef SORVANE_CHECKED_NEXT
#undef SORVANE_PLAIN
#undef SORVANE_TARGET
#undef SORVANE_RETURN_NEXT
spent:
  budget = 0;
  raise_error(run_budget::failure_message());
  goto out;
limit_spent:
  __attribute__((unused));
  ++budget;  // the step the limit refused was not taken
  limit_hit_ = true;
  finished_ = true;
out:
  if (ip) current_line_ = ip->line;
  run_budget::set_left(budget);
  save();
  sync();
  } catch (...) {
    if (ip) current_line_ = ip->line;
    throw;
  }
}

// The language's own rows computed without the native call, where the arguments allow it; the
// result replaces args[0] (the caller drops the rest). Not done: take the ordinary call.
script_machine::fast_outcome script_machine::fast_call(call_frame* f, fast_operation op, int32_t n,
                                                       script_value* args, const value_type* real_type) {
  switch (op) {
    case fast_index: {
      const script_value* e = element_at(args[0], args[1], real_type);
      if (!e) return {};
      script_value copy = *e;
      args[0] = std::move(copy);
      return {true, 0};
    }
    case fast_append: {
      // Grows an array nobody else holds; the same checks as the row, else the row reports.
      script_value& a = args[0];
      const value_type* et = args[1].get_type();
      if (!et || !growable(f, a)) return {};
      value_body* b = a.mutable_body();
      if (!b->elements.empty() && b->type->element != et) return {};
      if (b->elements.size() >= kMaxArrayLength) return {};  // the row leaves it at the limit
      b->type = engine_->get_registry()->array_type_of(et);
      charge_elements(b, b->elements.size() + 1);
      b->elements.push_back(args[1]);
      return {true, 0};
    }
    case fast_concatenate: {
      script_value& a = args[0];
      const value_body* other = args[1].body();
      if (!other || !other->type || other->type->kind != kind_array || other == a.body()) return {};
      if (a.length() == 0 || !growable(f, a)) return {};
      value_body* b = a.mutable_body();
      if (!other->elements.empty() && other->type != b->type) return {};
      if (b->elements.size() + other->elements.size() > kMaxArrayLength) return {};  // the row cuts it
      charge_elements(b, b->elements.size() + other->elements.size());
      b->elements.insert(b->elements.end(), other->elements.begin(), other->elements.end());
      return {true, other->elements.size() * run_budget::kPerElement};
    }
    default: break;
  }
  if (args[0].held_type() != real_type || (n > 1 && args[1].held_type() != real_type)) return {};
  const double x = args[0].held_real();
  const double y = n > 1 ? args[1].held_real() : 0;
  double z;
  switch (op) {
    case fast_add: z = x + y; break;
    case fast_subtract: z = x - y; break;
    case fast_multiply: z = x * y; break;
    case fast_divide: z = x / y; break;
    case fast_remainder: z = remainder_of(x, y); break;
    case fast_compare: z = x < y ? -1 : x == y ? 0 : 1; break;
    case fast_successor: z = x + 1; break;
    case fast_predecessor: z = x - 1; break;
    case fast_negative: z = -x; break;
    case fast_not:
      args[0].hold_boolean(engine_->get_registry()->boolean_type(), !(x != 0 || std::isnan(x)));
      return {true, 0};
    default: return {};
  }
  args[0].set_held_real(z);
  return {true, 0};
}

}  // namespace script
