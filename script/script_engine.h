#pragma once
// One compiled second-generation script block: its code blocks, their instructions and its events.
// Immutable after construction; shared by every machine that runs it (machines hold a shared_ptr).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/script_value.h"

namespace script {

class script_machine;

// Every native builtin of every script kind: fill `result` (left empty for no result) and return it.
// argv points at argc consecutive handles, the first argument lowest.
using native_function = script_value* (*)(script_value* result, script_machine* machine, int argc,
                                          script_value* argv);

struct builtin_row {
  const char* name;
  native_function function;
  int32_t argc;
};

enum opcode : uint8_t {
  op_store = 0, op_store_ref, op_break_loop, op_return, op_call, op_call_value,
  op_branch_begin, op_branch_end, op_branch_if, op_branch_unless, op_branch_next,
  op_test_eq, op_test_gt, op_test_ge, op_test_lt, op_test_le, op_test_ne,
  op_dup, op_dup2, op_loop_ascent, op_jump_back, op_loop_count, op_loop_descent, op_loop_while,
  op_pop, op_push_const, op_push_var, op_push_var_ref, op_swap, op_yield,
  // Not written by the parser: closes every block's list, so the machine finds a frame's end by
  // dispatch rather than by testing the position before every instruction.
  op_end
};

// Language rows the machine may compute inline when both operands are reals; chosen by the native
// function's identity, so a kind's replacement row or a script routine of that name is unaffected.
enum fast_operation : uint8_t {
  fast_none = 0, fast_add, fast_subtract, fast_multiply, fast_divide, fast_remainder, fast_compare,
  fast_successor, fast_predecessor, fast_negative, fast_not, fast_index, fast_append, fast_concatenate
};

// Groups of consecutive instructions the machine may run in one go when their operands are
// plain reals (or, for the others, always); otherwise it runs the group's first instruction
// alone, so the result, the errors and their lines are exactly those of the single steps.
enum fused_group : uint8_t {
  fused_none = 0,
  fused_case_test,      // [BRANCH_BEGIN...] DUP, PUSH_CONST (a real), CALL_VALUE compare, TEST_EQ, DUP, BRANCH_IF, POP
  fused_const_unless,   // PUSH_CONST, BRANCH_END, BRANCH_UNLESS
  fused_var_const_op,   // PUSH_VAR, PUSH_CONST, CALL_VALUE <operator> 2 (a real constant)
  fused_var_var_op,     // PUSH_VAR, PUSH_VAR, CALL_VALUE <operator> 2
  fused_compare_branch, // CALL_VALUE compare, TEST_xx, BRANCH_UNLESS
  fused_test_branch,    // TEST_xx, BRANCH_UNLESS
  fused_loop_check,     // DUP2, CALL_VALUE compare, LOOP_ASCENT / LOOP_DESCENT
  fused_step_var,       // PUSH_VAR x, CALL_VALUE successor / predecessor, STORE x
  fused_op_store,       // CALL_VALUE <operator> 2, STORE
  fused_step_jump,      // CALL_VALUE successor / predecessor, JUMP_BACK (the ascent and descent step)
  fused_var_store,      // PUSH_VAR, STORE
  fused_const_test,     // PUSH_CONST, CALL_VALUE compare, TEST_xx (a real constant)
  fused_const_op,       // PUSH_CONST, CALL_VALUE <operator> 2 (a real constant, the other operand on the stack)
  fused_var_op,         // PUSH_VAR, CALL_VALUE <operator> 2 (the other operand on the stack)
  fused_const_store,    // PUSH_CONST, STORE
  fused_count
};

struct code_block;

// A straight run of instructions that computes one real from variables and real constants with the
// language's own operator rows (`x * 0.5 + y * 0.25 - 3`), found once when the engine is built.
// The machine evaluates it on doubles in one go when every variable it reads holds a real, and
// otherwise runs its first instruction alone, so the result, the errors and their lines are those
// of the single steps; it counts as many steps as it stands for.
struct expression_step {
  // One code for what the step does and with what, so the machine takes one branch per step. An
  // operator row combines the value below the top with the top (its stack form), or the top with a
  // variable or a constant read by the step itself (the PUSH just before the row, folded in).
  enum code_t : int32_t {
    push_variable, push_constant, successor, predecessor, negative,
    // fast_add .. fast_compare in their order, each in its stack, variable and constant forms
    first_operator,
    add = first_operator, add_variable, add_constant,
    subtract, subtract_variable, subtract_constant,
    multiply, multiply_variable, multiply_constant,
    divide, divide_variable, divide_constant,
    remainder, remainder_variable, remainder_constant,
    compare, compare_variable, compare_constant,
  } code;
  int32_t level = 0;    // a variable it reads
  int32_t index = 0;    // a variable it reads
  double constant = 0;  // a constant it pushes or reads
};

// Where the value goes: pushed, stored by the STORE after it, or tested by the TEST_xx after it
// (and branched on by the BRANCH_UNLESS after that).
enum expression_end : int32_t { end_push, end_store, end_test, end_test_branch };

struct real_expression {
  static constexpr int kMaxDepth = 8;
  static constexpr uint32_t kMaxSteps = 32;
  std::vector<expression_step> steps;  // in stack order
  uint32_t length = 0;                 // the instructions it stands for, its ending's included
  expression_end end = end_push;
  opcode test = op_test_eq;  // end_test, end_test_branch
};

// 32 bytes: two to a cache line, and an index into the code is a shift. A constant lives in the
// engine's table of constants; the instruction refers to it there.
struct instruction {
  opcode code = op_end;
  fused_group fused = fused_none;
  // A PUSH_VAR operator group's operator; on a CALL or CALL_VALUE, the row of the routine called.
  fast_operation operation = fast_none;
  // What the machine dispatches on: kFusedBase + the group, a kExecVarOp form, else the opcode.
  uint8_t exec = 0;
  int32_t line = 0;
  int32_t a = 0;           // level, or jump target index
  int32_t b = 0;           // variable index, or argument count
  // Where a branch skip, a loop exit or a JUMP_BACK lands, resolved once when the engine is built; on
  // a branch marker, the first instruction after its run of markers. An offset from the instruction
  // itself, so the machine lands without the code's address. At the start of a real expression (exec
  // kExecExpression), which lands nowhere, the index of the expression in its block.
  int32_t target = 0;
  // The same landing past any branch markers there, for unlimited runs.
  int32_t fast_target = 0;
  union {
    const script_value* constant = nullptr;  // PUSH_CONST: its value, in the engine's constants
    code_block* routine;                     // CALL, CALL_VALUE: the routine called
  };

  // A PUSH_CONST of a real keeps the real's bytes in a and b as well, which it has no other use
  // for: the groups that read a real constant take it from here in one load, not from the table.
  void keep_real(double x) {
    std::memcpy(reinterpret_cast<unsigned char*>(this) + offsetof(instruction, a), &x, sizeof x);
  }
  double kept_real() const {
    double x;
    std::memcpy(&x, reinterpret_cast<const unsigned char*>(this) + offsetof(instruction, a), sizeof x);
    return x;
  }
};
static_assert(sizeof(instruction) == 32, "an instruction is half a cache line");
static_assert(offsetof(instruction, b) == offsetof(instruction, a) + 4 && offsetof(instruction, a) % 8 == 0,
              "a real constant's bytes fill a and b");

constexpr int32_t kFusedBase = op_end + 1;
// What a run that does not count steps dispatches on where the instructions after a PUSH_VAR
// operator group are known to let it do more in one go: test and branch on a comparison, pass the
// result as the only argument of a script function, or store it. A counting run takes the group
// alone.
constexpr int32_t kExecVarOpTest = kFusedBase + fused_count;
constexpr int32_t kExecVarOpCall = kExecVarOpTest + 1;
constexpr int32_t kExecVarOpStore = kExecVarOpCall + 1;
// DUP, CALL of a loop body whose parameter is placed directly (the ascent and descent step): the
// copy goes straight into the body's slot. A counting run takes the DUP alone.
constexpr int32_t kExecDupCall = kExecVarOpStore + 1;
// One step each, so both kinds of run take them: a CALL_VALUE of a language operator row on two
// reals, or of a one-operand row on a real, computed in place without the call.
constexpr int32_t kExecOperator = kExecDupCall + 1;
constexpr int32_t kExecUnary = kExecOperator + 1;
// The start of a real expression of two operators or more.
constexpr int32_t kExecExpression = kExecUnary + 1;
// What a run that does not count steps dispatches on at PUSH_VAR a, PUSH_CONST [], PUSH_VAR or
// PUSH_CONST x, CALL_VALUE append, CALL_VALUE concatenate, STORE a (`a = a ~ [x]`): x appended to
// the array a holds alone, without the one-element array in between, charged to the ledger as that
// array and the growth were. A counting run takes the PUSH_VAR alone.
constexpr int32_t kExecAppendOne = kExecExpression + 1;
// PUSH_VAR a, PUSH_VAR or PUSH_CONST i, CALL_VALUE index (`a[i]`): the element pushed at once. A
// counting run takes the PUSH_VAR alone.
constexpr int32_t kExecVarIndex = kExecAppendOne + 1;
// PUSH_VAR x, then `a[i]` as above, CALL_VALUE <operator> 2, STORE (`s += a[i]`): the result stored
// at once, counted as the steps and groups it stands for. A counting run takes the PUSH_VAR alone.
constexpr int32_t kExecIndexOpStore = kExecVarIndex + 1;
constexpr int32_t kExecCount = kExecIndexOpStore + 1;
static_assert(kExecCount <= 256, "an instruction's exec is one byte");

enum block_kind : int32_t {
  block_plain = 0, block_loop = 1, block_sub = 2, block_function = 3, block_task = 4, block_kind_count
};

struct code_block {
  int32_t level;
  int32_t argc = 0;
  std::string name;
  native_function native = nullptr;
  std::vector<instruction> code;  // followed by one END
  uint32_t length = 0;  // the instructions before the END, kept at hand for the machine
  // Leading STOREs that take the arguments into distinct parameter slots of the block's own level
  // (equal to argc when the machine may place the arguments directly); 0 otherwise.
  int32_t prologue = 0;
  uint32_t first_parameter = 0;  // with a prologue: the slot of the first parameter
  // Where a call that placed its arguments directly starts: after the prologue and any branch
  // markers that follow it (markers do nothing but count as steps, so only unlimited runs use it).
  uint32_t entry = 0;
  int32_t kind;
  fast_operation fast = fast_none;
  int32_t slots = 0;  // variables its frames need (parameters, result and hoisted declarations)
  int32_t close_line = 0;  // the line of its closing brace: the END's line when it has no code
  // For an ascent body called the usual way (DUP, CALL, successor, JUMP_BACK to DUP2, compare,
  // LOOP_ASCENT, DUP): where its caller stands while it runs, the successor; null otherwise.
  const instruction* ascent_step = nullptr;
  // loop_exit[i]: the index a loop left from index i continues at (just after the next JUMP_BACK).
  std::vector<uint32_t> loop_exit;
  std::vector<real_expression> expressions;
};

class script_engine {
 public:
  // The engine shares ownership of the registry: its code and every value made from the registry's
  // types may outlive the registry's other owners (the play that made it), but never the engine.
  script_engine(std::shared_ptr<type_registry> registry, const char* source, int row_count,
                const builtin_row* rows);
  // For a registry that outlives every engine and value made from it (a static one); not owned.
  script_engine(type_registry* registry, const char* source, int row_count, const builtin_row* rows);
  virtual ~script_engine();
  script_engine(const script_engine&) = delete;
  script_engine& operator=(const script_engine&) = delete;

  code_block* new_block(int32_t level, int32_t kind);
  // A constant for a PUSH_CONST to push: it stays where it is for as long as the engine lives.
  const script_value* add_constant(script_value value);

  bool get_error() const { return error_; }
  const std::string& get_error_message() const { return error_message_; }
  int32_t get_error_line() const { return error_line_; }
  type_registry* get_registry() const { return registry_.get(); }
  // The engine's share of its registry (an empty owner for a registry it does not own).
  const std::shared_ptr<type_registry>& get_shared_registry() const { return registry_; }
  code_block* get_main_block() const { return main_block_; }
  const std::map<std::string, code_block*>& get_events() const { return events_; }
  // Null when the script has no such event.
  code_block* find_event(const std::string& name) const;

 private:
  // A PUSH_CONST of a real held in its handle, the only constant the real groups compute with.
  bool is_real_constant(const instruction& c) const;
  void resolve_targets();
  void choose_exec_forms();
  fused_group group_at(const std::vector<instruction>& code, uint32_t i) const;
  static bool expression_at(const std::vector<instruction>& code, uint32_t n, uint32_t i, real_expression& e);

  bool error_ = false;
  std::string error_message_;
  int32_t error_line_ = 0;
  std::shared_ptr<type_registry> registry_;
  std::vector<std::unique_ptr<code_block>> blocks_;
  std::deque<script_value> constants_;  // a deque: adding one moves none of the others
  code_block* main_block_ = nullptr;
  std::map<std::string, code_block*> events_;
};

}  // namespace script
