#pragma once
// Compiles one second-generation script text into the code blocks of an engine, in a single pass.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/script_engine.h"
#include "script/token_scanner.h"

namespace script {

class parser {
 public:
  parser(script_engine* engine, token_scanner* scanner, int row_count, const builtin_row* rows);

  bool error = false;
  std::string error_message;
  int32_t error_line = 0;
  std::map<std::string, code_block*> events;

 private:
  struct symbol {
    int32_t level;
    code_block* block;  // null for a variable
    int32_t index;      // variable slot, -1 for a routine
  };
  struct scope {
    std::unordered_map<std::string, symbol> names;
    int32_t kind;
  };

  const symbol* search(const std::string& name) const;
  const symbol* search_result() const;
  // Returns the number of variable slots the block's frames need.
  int32_t scan_current_scope(int32_t level, const std::vector<std::string>* args, bool adding_result);

  void write(code_block* b, opcode code, int32_t a = 0, int32_t b_operand = 0);
  void write_const(code_block* b, script_value value);
  void write_call(code_block* b, opcode code, code_block* target, int32_t argc);
  void write_operation(code_block* b, const char* name, int32_t argc);
  // Gives the instructions from `from` on, the call of a loop's body and what follows it, the loop's
  // own line rather than that of the token after the body: a loop that never ends is reported where
  // it stands.
  void own_loop_tail(code_block* b, size_t from, int32_t line);

  void expect(token_kind kind, const char* message);
  void parse_parentheses(code_block* b);
  void parse_clause(code_block* b);
  void parse_suffix(code_block* b);
  void parse_prefix(code_block* b);
  struct binary_operator {
    token_kind token;
    const char* name;
  };
  void parse_left_associative(code_block* b, void (parser::*operand)(code_block*),
                              std::initializer_list<binary_operator> operators);
  void parse_product(code_block* b);
  void parse_sum(code_block* b);
  void parse_comparison(code_block* b);
  void parse_logic(code_block* b);
  void parse_expression(code_block* b);
  int32_t parse_arguments(code_block* b);
  void parse_statements(code_block* b);
  void parse_routine(code_block* b);
  void parse_inline_block(code_block* b, int32_t kind);
  void parse_block(code_block* b, const std::vector<std::string>* args, bool adding_result);

  std::vector<scope> frames_;
  token_scanner* lex_;
  script_engine* engine_;
  int depth_ = 0;  // guards the native stack against absurd nesting
};

}  // namespace script
