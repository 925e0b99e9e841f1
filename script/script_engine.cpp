#include "script/script_engine.h"

#include "script/parser.h"
#include "script/token_scanner.h"

namespace script {

script_engine::script_engine(type_registry* registry, const char* source, int row_count,
                             const builtin_row* rows)
    : registry_(registry) {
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
}

script_engine::~script_engine() = default;

code_block* script_engine::new_block(int32_t level, int32_t kind) {
  auto b = std::make_unique<code_block>();
  b->level = level;
  b->kind = kind;
  blocks_.push_back(std::move(b));
  return blocks_.back().get();
}

code_block* script_engine::find_event(const std::string& name) const {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : it->second;
}

// Branch skips and loop exits depend only on the instruction list, so they are found once here,
// each bounded by its own block.
void script_engine::resolve_targets() {
  for (auto& block : blocks_) {
    std::vector<instruction>& code = block->code;
    const uint32_t n = static_cast<uint32_t>(code.size());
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
          c.target = j;
          break;
        }
        case op_loop_ascent:
        case op_loop_count:
        case op_loop_descent:
        case op_loop_while: c.target = block->loop_exit[i + 1]; break;
        default: break;
      }
    }
  }
}

}  // namespace script
