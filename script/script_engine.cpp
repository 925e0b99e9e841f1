#include "script/script_engine.h"

#include <utility>

#include "script/parser.h"
#include "script/token_scanner.h"

namespace script {

script_engine::script_engine(type_registry* registry, const char* source, int row_count,
                             const builtin_row* rows)
    : script_engine(std::shared_ptr<type_registry>(std::shared_ptr<type_registry>(), registry), source, row_count,
                    rows) {}

script_engine::script_engine(std::shared_ptr<type_registry> registry, const char* source, int row_count,
                             const builtin_row* rows)
    : registry_(std::move(registry)) {
  main_block_ = new_block(0, block_plain);
  try {
    token_scanner scanner(source ? source : "");
    parser p(this, &scanner, row_count, rows);
    events_ = std::move(p.events);
    error_ = p.error;
    error_message_ = std::move(p.error_message);
    error_line_ = p.error_line;
  } catch (const parser_error& e) {
    // The scanner fails on the very first token.
    error_ = true;
    error_message_ = e.what();
    error_line_ = 1;
  }
  resolve_targets();
  choose_exec_forms();
}

script_engine::~script_engine() = default;

code_block* script_engine::new_block(int32_t level, int32_t kind) {
  auto b = std::make_unique<code_block>();
  b->level = level;
  b->kind = kind;
  blocks_.push_back(std::move(b));
  return blocks_.back().get();
}

const script_value* script_engine::add_constant(script_value value) {
  constants_.push_back(std::move(value));
  return &constants_.back();
}

bool script_engine::is_real_constant(const instruction& c) const {
  return c.code == op_push_const && c.constant->held_type() == registry_->real_type();
}

code_block* script_engine::find_event(const std::string& name) const {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : it->second;
}

namespace {
// The instructions that land somewhere else: branches, their markers, loop tests and jumps back.
bool lands(opcode o) {
  switch (o) {
    case op_branch_begin:
    case op_branch_end:
    case op_branch_if:
    case op_branch_unless:
    case op_branch_next:
    case op_loop_ascent:
    case op_loop_count:
    case op_loop_descent:
    case op_loop_while:
    case op_jump_back: return true;
    default: return false;
  }
}
}  // namespace

// Branch skips and loop exits depend only on the instruction list, so they are found once here,
// each bounded by its own block.
void script_engine::resolve_targets() {
  for (auto& block : blocks_) {
    std::vector<instruction>& code = block->code;
    const uint32_t n = static_cast<uint32_t>(code.size());
    // A call carries its routine's row, and a real constant its real, so the groups below and the
    // machine need not look them up.
    for (instruction& c : code) {
      if (c.code == op_call || c.code == op_call_value) c.operation = c.routine->fast;
      if (is_real_constant(c)) c.keep_real(c.constant->held_real());
    }
    block->loop_exit.assign(n + 1, n);
    for (uint32_t j = n; j-- > 0;)
      block->loop_exit[j] = (j >= 1 && code[j - 1].code == op_jump_back) ? j : block->loop_exit[j + 1];
    for (uint32_t i = 0; i < n; ++i) {
      instruction& c = code[i];
      switch (c.code) {
        case op_branch_if:
        case op_branch_unless:
        case op_branch_next: {
          int depth = 0;
          uint32_t j = i + 1;
          for (; j < n; ++j) {
            const opcode o = code[j].code;
            if (o == op_branch_begin) {
              ++depth;
            } else if (o == op_branch_end) {
              if (--depth < 0) break;
            } else if (o == op_branch_next && depth == 0 && c.code != op_branch_next) {
              ++j;
              break;
            }
          }
          c.target = static_cast<int32_t>(j);
          break;
        }
        case op_loop_ascent:
        case op_loop_count:
        case op_loop_descent:
        case op_loop_while: c.target = static_cast<int32_t>(block->loop_exit[i + 1]); break;
        default: break;
      }
    }
    for (uint32_t i = 0; i < n; ++i) {
      code[i].fused = group_at(code, i);
      code[i].exec = code[i].fused != fused_none ? kFusedBase + code[i].fused : code[i].code;
    }
    auto is_marker = [&](uint32_t i) { return code[i].code == op_branch_begin || code[i].code == op_branch_end; };
    for (uint32_t j = n; j-- > 0;)
      if (is_marker(j))
        code[j].target = j + 1 < n && is_marker(j + 1) ? code[j + 1].target : static_cast<int32_t>(j + 1);
    auto past_markers = [&](int32_t j) { return j < static_cast<int32_t>(n) && is_marker(j) ? code[j].target : j; };
    for (uint32_t i = 0; i < n; ++i) {
      instruction& c = code[i];
      if (c.code == op_jump_back) c.target = c.a;
      if (lands(c.code)) c.fast_target = past_markers(c.target);
    }
    instruction end;
    end.code = op_end;
    end.exec = op_end;
    end.line = n > 0 ? code[n - 1].line : block->close_line;
    end.target = n;
    code.push_back(end);
    block->length = n;
    block->prologue = 0;
    if (block->argc > 0 && static_cast<uint32_t>(block->argc) <= n &&
        (block->kind == block_function || block->kind == block_task || block->kind == block_loop)) {
      std::vector<int32_t> seen;
      bool direct = true;
      for (int32_t k = 0; k < block->argc && direct; ++k) {
        const instruction& c = code[k];
        direct = c.code == op_store && c.a == block->level && c.b >= 0 && c.b < block->slots;
        for (int32_t b : seen) direct = direct && b != c.b;
        seen.push_back(c.b);
      }
      if (direct) {
        block->prologue = block->argc;
        block->first_parameter = static_cast<uint32_t>(code[0].b);
      }
    }
    block->entry = static_cast<uint32_t>(block->prologue);
    if (block->entry < n && is_marker(block->entry)) block->entry = static_cast<uint32_t>(code[block->entry].target);
    // From here on a landing is an offset from its own instruction: the machine lands without the
    // code's address.
    for (uint32_t i = 0; i < n; ++i) {
      instruction& c = code[i];
      if (lands(c.code)) {
        c.target -= static_cast<int32_t>(i);
        c.fast_target -= static_cast<int32_t>(i);
      }
    }
  }
}

namespace {

bool is_test(opcode o) { return o >= op_test_eq && o <= op_test_ne; }

// A call of one of the language's own two-operand operator rows.
bool is_operator(const instruction& c) {
  if (c.code != op_call_value || c.b != 2) return false;
  switch (c.operation) {
    case fast_add:
    case fast_subtract:
    case fast_multiply:
    case fast_divide:
    case fast_remainder:
    case fast_compare: return true;
    default: return false;
  }
}

bool is_row(const instruction& c, fast_operation op, int32_t argc) {
  return c.code == op_call_value && c.b == argc && c.operation == op;
}

// A call of one of the language's own one-operand rows the machine computes on a real.
bool is_unary(const instruction& c) {
  return is_row(c, fast_successor, 1) || is_row(c, fast_predecessor, 1) || is_row(c, fast_negative, 1) ||
         is_row(c, fast_not, 1);
}

// The DUP at `i` and the CALL after it are an ascent's: the successor and JUMP_BACK follow, and the
// jump lands on the loop's check just before the DUP.
bool is_ascent_step(const std::vector<instruction>& code, uint32_t i) {
  if (i < 3 || i + 3 >= code.size()) return false;
  const instruction& jump = code[i + 3];
  return is_row(code[i + 2], fast_successor, 1) && code[i + 2].fused == fused_step_jump &&
         jump.code == op_jump_back && jump.a == static_cast<int32_t>(i - 3) && code[i - 3].fused == fused_loop_check &&
         code[i - 1].code == op_loop_ascent;
}

// A plain value to push: a variable read or a real constant.
bool is_operand(const instruction& c) {
  return c.code == op_push_var || (c.code == op_push_const && c.constant->held_type() != nullptr);
}

// `a = a ~ [x]` from `i` on (the END at most follows: every index read exists).
bool is_append_one(const std::vector<instruction>& code, uint32_t i) {
  if (i + 6 > code.size()) return false;
  const instruction& empty = code[i + 1];
  const script_value* v = empty.code == op_push_const ? empty.constant : nullptr;
  const value_type* t = v ? v->get_type() : nullptr;
  return t && t->kind == kind_array && v->length() == 0 && !v->held_type() && is_operand(code[i + 2]) &&
         is_row(code[i + 3], fast_append, 2) && is_row(code[i + 4], fast_concatenate, 2) &&
         code[i + 5].code == op_store && code[i + 5].a == code[i].a && code[i + 5].b == code[i].b;
}

// `a[i]` from `i` on.
bool is_var_index(const std::vector<instruction>& code, uint32_t i) {
  return i + 3 <= code.size() && is_operand(code[i + 1]) && is_row(code[i + 2], fast_index, 2);
}

// `x <operator> a[i]` stored from `i` on, its operator row and store one group.
bool is_index_op_store(const std::vector<instruction>& code, uint32_t i) {
  return i + 6 <= code.size() && code[i + 1].code == op_push_var && is_var_index(code, i + 1) &&
         is_operator(code[i + 4]) && code[i + 4].fused == fused_op_store;
}

}  // namespace

// Needs every block's prologue, so it runs after all blocks are resolved.
void script_engine::choose_exec_forms() {
  for (auto& block : blocks_) {
    std::vector<instruction>& code = block->code;
    const uint32_t n = block->length;
    for (uint32_t i = 0; i < n; ++i) {
      instruction& c = code[i];
      if (c.fused == fused_none && is_operator(c)) c.exec = kExecOperator;
      if (c.fused == fused_none && is_unary(c)) c.exec = kExecUnary;
      code_block* body = code[i + 1].code == op_call ? code[i + 1].routine : nullptr;
      if (c.code == op_dup && body && code[i + 1].b == 1 && !body->native && body->kind == block_loop &&
          body->prologue == 1) {
        c.exec = kExecDupCall;
        if (is_ascent_step(code, i)) body->ascent_step = &code[i + 2];  // the code is final here
      }
      if (c.code == op_push_var && c.fused == fused_none && c.exec == op_push_var) {
        if (is_append_one(code, i)) c.exec = kExecAppendOne;
        else if (is_var_index(code, i)) c.exec = kExecVarIndex;
        else if (is_index_op_store(code, i)) c.exec = kExecIndexOpStore;
      }
      if (c.fused != fused_var_const_op && c.fused != fused_var_var_op) continue;
      c.operation = code[i + 2].operation;
      const instruction& next = code[i + 3];  // the END at most
      const code_block* callee = next.code == op_call_value ? next.routine : nullptr;
      if (next.fused == fused_test_branch && c.operation == fast_compare) {
        c.exec = kExecVarOpTest;
      } else if (callee && next.b == 1 && !callee->native && callee->prologue == 1) {
        c.exec = kExecVarOpCall;
      } else if (next.code == op_store) {
        c.exec = kExecVarOpStore;
      }
    }
    for (uint32_t i = 0; i < n; ++i) {
      real_expression e;
      if (!expression_at(code, n, i, e)) continue;
      code[i].exec = kExecExpression;
      code[i].target = static_cast<uint32_t>(block->expressions.size());
      block->expressions.push_back(std::move(e));
    }
  }
}

namespace {

// The stack form of the step of an operator row.
expression_step::code_t operator_step(fast_operation op) {
  static_assert(fast_subtract == fast_add + 1 && fast_compare == fast_add + 5, "the operator rows are in order");
  static_assert(expression_step::compare == expression_step::first_operator + 15, "three forms for each row");
  return static_cast<expression_step::code_t>(expression_step::first_operator + 3 * (op - fast_add));
}

// A PUSH followed by an operator row becomes the row's variable or constant form: the same
// operands in the same order, one step fewer.
void fold_operands(std::vector<expression_step>& steps) {
  std::vector<expression_step> folded;
  for (size_t k = 0; k < steps.size(); ++k) {
    expression_step s = steps[k];
    const bool push = s.code == expression_step::push_variable || s.code == expression_step::push_constant;
    if (push && k + 1 < steps.size() && steps[k + 1].code >= expression_step::first_operator) {
      const int32_t form = s.code == expression_step::push_variable ? 1 : 2;
      s.code = static_cast<expression_step::code_t>(steps[k + 1].code + form);
      ++k;
    }
    folded.push_back(s);
  }
  steps = std::move(folded);
}

}  // namespace

// The longest run from `i` that leaves exactly one real on the stack and takes nothing below it;
// shorter runs are left to the groups above.
bool script_engine::expression_at(const std::vector<instruction>& code, uint32_t n, uint32_t i, real_expression& e) {
  int depth = 0;
  int operators = 0;
  uint32_t length = 0;
  size_t steps = 0;
  for (uint32_t j = i; j < n && j - i < real_expression::kMaxSteps; ++j) {
    const instruction& c = code[j];
    expression_step s{};
    const value_type* constant_type = c.code == op_push_const ? c.constant->held_type() : nullptr;
    if (c.code == op_push_var) {
      s.code = expression_step::push_variable;
      s.level = c.a;
      s.index = c.b;
      ++depth;
    } else if (constant_type && constant_type->kind == kind_real) {
      s.code = expression_step::push_constant;
      s.constant = c.constant->held_real();
      ++depth;
    } else if (is_operator(c) && depth >= 2) {
      s.code = operator_step(c.operation);
      --depth;
      ++operators;
    } else if (is_unary(c) && c.operation != fast_not && depth >= 1) {
      s.code = c.operation == fast_successor     ? expression_step::successor
               : c.operation == fast_predecessor ? expression_step::predecessor
                                                 : expression_step::negative;
    } else {
      break;
    }
    if (depth > real_expression::kMaxDepth) break;
    e.steps.push_back(s);
    if (depth == 1 && operators >= 2) {
      length = j - i + 1;
      steps = e.steps.size();
    }
  }
  if (length == 0) return false;
  e.steps.resize(steps);
  fold_operands(e.steps);
  const uint32_t after = i + length;  // the END at most
  e.length = length;
  if (code[after].code == op_store) {
    e.end = end_store;
    e.length += 1;
  } else if (is_test(code[after].code)) {
    e.test = code[after].code;
    const bool branch = code[after + 1].code == op_branch_unless;
    e.end = branch ? end_test_branch : end_test;
    e.length += branch ? 2 : 1;
  }
  return true;
}

fused_group script_engine::group_at(const std::vector<instruction>& code, uint32_t i) const {
  const size_t left = code.size() - i;
  auto op = [&](uint32_t k) { return code[i + k].code; };
  // A case value's test, after at most three branch markers (the case list's and the alternative's).
  for (uint32_t m = 0; m <= 3 && left >= m + 7; ++m) {
    if (m > 0 && op(m - 1) != op_branch_begin) break;
    if (op(m) == op_dup && is_real_constant(code[i + m + 1]) && is_row(code[i + m + 2], fast_compare, 2) &&
        op(m + 3) == op_test_eq && op(m + 4) == op_dup && op(m + 5) == op_branch_if && op(m + 6) == op_pop)
      return fused_case_test;
  }
  if (left >= 3 && op(0) == op_push_const && op(1) == op_branch_end && op(2) == op_branch_unless)
    return fused_const_unless;
  if (left >= 3 && op(0) == op_push_var && is_real_constant(code[i + 1]) && is_operator(code[i + 2]))
    return fused_var_const_op;
  if (left >= 3 && op(0) == op_push_var && op(1) == op_push_var && is_operator(code[i + 2]))
    return fused_var_var_op;
  if (left >= 3 && is_row(code[i], fast_compare, 2) && is_test(op(1)) && op(2) == op_branch_unless)
    return fused_compare_branch;
  if (left >= 2 && is_test(op(0)) && op(1) == op_branch_unless) return fused_test_branch;
  if (left >= 3 && op(0) == op_dup2 && is_row(code[i + 1], fast_compare, 2) &&
      (op(2) == op_loop_ascent || op(2) == op_loop_descent))
    return fused_loop_check;
  if (left >= 3 && op(0) == op_push_var &&
      (is_row(code[i + 1], fast_successor, 1) || is_row(code[i + 1], fast_predecessor, 1)) &&
      op(2) == op_store && code[i + 2].a == code[i].a && code[i + 2].b == code[i].b)
    return fused_step_var;
  if (left >= 2 && is_operator(code[i]) && op(1) == op_store) return fused_op_store;
  if (left >= 2 && op(0) == op_push_var && op(1) == op_store) return fused_var_store;
  if (left >= 2 && op(0) == op_push_var && is_operator(code[i + 1])) return fused_var_op;
  if (left >= 3 && is_real_constant(code[i]) && is_row(code[i + 1], fast_compare, 2) && is_test(op(2)))
    return fused_const_test;
  if (left >= 2 && is_real_constant(code[i]) && is_operator(code[i + 1])) return fused_const_op;
  if (left >= 2 && op(0) == op_push_const && op(1) == op_store) return fused_const_store;
  if (left >= 2 && (is_row(code[i], fast_successor, 1) || is_row(code[i], fast_predecessor, 1)) &&
      op(1) == op_jump_back)
    return fused_step_jump;
  return fused_none;
}

}  // namespace script
