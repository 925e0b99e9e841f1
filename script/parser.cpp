/*
 * Compiles script text in one pass of recursive descent, emitting stack-machine instructions
 * straight into the engine's code blocks. The constructor does the whole job: it registers the
 * built-ins, parses the main block and turns a thrown parser_error into the error fields. Names
 * resolve through a stack of scopes, innermost first. When a block opens, its scope is pushed and
 * scanned ahead before its statements are parsed, so routines can be called above their
 * definitions and variable slots are known early. Expression methods call one another from loosest
 * to tightest binding, and each leaves one value on the run-time stack.
 */
#include "script/parser.h"

#include "script/language_builtins.h"

namespace script {

namespace {

// Absurd nesting in a script text must not exhaust the compiler's native stack.
constexpr int kMaxNesting = 400;

// All guards share one counter, and a construct may pass several of them. A parenthesised
// expression adds four (expression, prefix, suffix, clause), so the limit of 400 is reached at
// about a hundred nested parentheses; a braced block adds one.
struct nesting_guard {
  int& depth;
  explicit nesting_guard(int& d) : depth(d) {
    if (++depth > kMaxNesting) throw parser_error("入れ子が深すぎます");
  }
  ~nesting_guard() { --depth; }
};

}  // namespace

parser::parser(script_engine* engine, token_scanner* scanner, int row_count, const builtin_row* rows)
    : lex_(scanner), engine_(engine) {
  // This outermost scope holds the built-ins and the script's top-level names together. A
  // top-level routine named like a built-in is therefore refused as a duplicate, while a nested
  // scope can redefine the name.
  frames_.push_back(scope{{}, block_plain});
  auto add_rows = [&](int count, const builtin_row* table) {
    for (int i = 0; i < count; ++i) {
      code_block* b = engine_->new_block(0, block_function);
      b->name = table[i].name;
      b->argc = table[i].argc;
      b->native = table[i].function;
      b->fast = fast_operation_of(table[i].function);
      // A non-null block marks a symbol as a routine, and -1 stands in for the variable slot it
      // does not have.
      frames_[0].names[b->name] = symbol{0, b, -1};
    }
  };
  // The caller's rows are added second, so a row with the same name as a language row replaces it,
  // for operators as well.
  add_rows(language_row_count(), language_rows());
  add_rows(row_count, rows);
  try {
    engine_->get_main_block()->slots = scan_current_scope(0, nullptr, false);
    parse_statements(engine_->get_main_block());
    // parse_statements returns at the first token that cannot continue the list, such as a stray
    // "}" or a statement after a missing semicolon. Anything but the end of the text is an error
    // here.
    if (lex_->next_kind != tk_end) throw parser_error("解釈できないものがあります(「;」を忘れていませんか)");
  } catch (const parser_error& e) {
    error = true;
    error_message = e.what();
    error_line = lex_->line;
  }
}

// The pointer leads into a scope's table, and scopes come and go as nested blocks are parsed.
// Callers that go on parsing copy the symbol first.
const parser::symbol* parser::search(const std::string& name) const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    auto found = it->names.find(name);
    if (found != it->names.end()) return &found->second;
  }
  return nullptr;
}

const parser::symbol* parser::search_result() const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    auto found = it->names.find("result");
    if (found != it->names.end() && !found->second.block) return &found->second;
    // The names of a sub or task are looked at before the walk stops there, so a return with a
    // value cannot reach through it to the result of an enclosing function. Plain and loop blocks
    // are passed through.
    if (it->kind == block_sub || it->kind == block_task) return nullptr;
  }
  return nullptr;
}

// Hoisting: read ahead through the block and register its variables and routines first.
int32_t parser::scan_current_scope(int32_t level, const std::vector<std::string>* args, bool adding_result) {
  // Reads on a copy of the scanner, so lex_ stays at the block's first token for the real parse.
  token_scanner ahead = *lex_;
  scope& current = frames_.back();
  int32_t var = 0;
  try {
    // Slots are numbered in the order result, parameters, then variables. In function f(a, b),
    // result is 0, a is 1, b is 2 and the first let is 3; without a result the parameters start at
    // 0.
    if (adding_result) current.names["result"] = symbol{level, nullptr, var++};
    if (args)
      for (const std::string& a : *args) current.names[a] = symbol{level, nullptr, var++};
    // The scan starts just inside the block's opening brace, so the block's own closing brace
    // takes depth to -1 and ends the loop. Declarations at depth above 0 are left to the scan of
    // their own block.
    int depth = 0;
    while (depth >= 0 && ahead.next_kind != tk_end && ahead.next_kind != tk_invalid) {
      switch (ahead.next_kind) {
        case tk_open_brace: ++depth; ahead.next(); break;
        case tk_close_brace: --depth; ahead.next(); break;
        case tk_at:
        case tk_SUB:
        case tk_FUNCTION:
        case tk_TASK: {
          const token_kind type = ahead.next_kind;
          ahead.next();
          if (depth != 0 || ahead.next_kind != tk_word) break;
          if (current.names.count(ahead.word))
            throw parser_error("同じスコープで同名のルーチンが複数宣言されています");
          const int32_t kind = type == tk_FUNCTION ? block_function : type == tk_TASK ? block_task : block_sub;
          // The routine's body gets the next level, while its symbol records the level that
          // declares it. The block is created now, with its name and argument count, so that calls
          // parsed before the definition have a target.
          code_block* s = engine_->new_block(level + 1, kind);
          s->name = ahead.word;
          current.names[s->name] = symbol{level, s, -1};
          ahead.next();
          if (ahead.next_kind != tk_open_paren) break;
          // Step over the parameter list: its names belong to the routine, not to this block.
          ahead.next();
          // One parameter is counted for each list item that opens with a name or a type keyword:
          // in (let a, b) the tokens let and b count, giving 2. Subs and events stay at 0. Braces
          // also stop the loop, so an unclosed list does not swallow the body.
          bool at_start = true;
          while (ahead.next_kind != tk_close_paren && ahead.next_kind != tk_end &&
                 ahead.next_kind != tk_invalid && ahead.next_kind != tk_open_brace &&
                 ahead.next_kind != tk_close_brace) {
            if (at_start && kind != block_sub &&
                (ahead.next_kind == tk_word || ahead.next_kind == tk_LET || ahead.next_kind == tk_REAL))
              ++s->argc;
            at_start = ahead.next_kind == tk_comma;
            ahead.next();
          }
          break;
        }
        case tk_LET:
        case tk_REAL:
          ahead.next();
          if (depth == 0 && ahead.next_kind == tk_word) {
            // A function already holds result in slot 0; a second declaration would detach the
            // name from the slot that carries the return value.
            if (ahead.word == "result" && current.names.count("result"))
              throw parser_error("同じスコープで同名の変数が複数宣言されています");
            current.names[ahead.word] = symbol{level, nullptr, var++};
            ahead.next();
          }
          break;
        default: ahead.next(); break;
      }
    }
  } catch (const parser_error&) {
    // The constructor reports lex_->line, so the line reached by the copy has to be carried over
    // before rethrowing.
    lex_->line = ahead.line;
    throw;
  }
  return var;
}

// The line stamped on an instruction is where the scanner stands at the time of writing, which can
// already be past the source construct that caused it.
void parser::write(code_block* b, opcode code, int32_t a, int32_t b_operand) {
  instruction i;
  i.code = code;
  i.line = lex_->line;
  i.a = a;
  i.b = b_operand;
  b->code.push_back(std::move(i));
}

void parser::write_const(code_block* b, script_value value) {
  instruction i;
  i.code = op_push_const;
  i.line = lex_->line;
  i.constant = engine_->add_constant(std::move(value));
  b->code.push_back(std::move(i));
}

void parser::write_call(code_block* b, opcode code, code_block* target, int32_t argc) {
  instruction i;
  i.code = code;
  i.line = lex_->line;
  i.routine = target;
  i.b = argc;
  b->code.push_back(std::move(i));
}

// An operator calls whatever its builtin's name means here, so a script can redefine it.
void parser::write_operation(code_block* b, const char* name, int32_t argc) {
  // By the time this runs the operands' code has been written, so the routine found must take
  // exactly that many arguments or the stack would no longer balance.
  const symbol* s = search(name);
  if (!s) throw parser_error(std::string(name) + "は未定義の識別子です");
  if (!s->block) throw parser_error("演算子に対応する関数が変数で隠されています");
  // An operator is a term of its expression, as a call by name is: a task or sub there would give
  // it no value.
  if (s->block->kind == block_sub || s->block->kind == block_task) throw parser_error("subやtaskは式中で呼べません");
  if (s->block->argc != argc)
    throw parser_error("演算子に対応する関数が上書き定義されましたが引数の数が違います");
  write_call(b, op_call_value, s->block, argc);
}

// After a loop body is parsed the scanner stands beyond it, so the closing instructions would
// carry a later line. They are set back to the loop's line. The body itself is untouched because a
// loop body is compiled into a block of its own.
void parser::own_loop_tail(code_block* b, size_t from, int32_t line) {
  for (size_t i = from; i < b->code.size(); ++i) b->code[i].line = line;
}

void parser::expect(token_kind kind, const char* message) {
  if (lex_->next_kind != kind) throw parser_error(message);
  lex_->next();
}

void parser::parse_parentheses(code_block* b) {
  expect(tk_open_paren, "\"(\"が必要です");
  parse_expression(b);
  expect(tk_close_paren, "\")\"が必要です");
}

// A missing list counts as zero arguments, so f and f() compile alike, and a trailing comma is
// accepted: f(1,) passes one. The caller compares the count with the routine's.
int32_t parser::parse_arguments(code_block* b) {
  int32_t n = 0;
  if (lex_->next_kind != tk_open_paren) return 0;
  lex_->next();
  while (lex_->next_kind != tk_close_paren) {
    parse_expression(b);
    ++n;
    if (lex_->next_kind != tk_comma) break;
    lex_->next();
  }
  expect(tk_close_paren, "\")\"が必要です");
  return n;
}

void parser::parse_clause(code_block* b) {
  nesting_guard guard(depth_);
  type_registry* types = engine_->get_registry();
  switch (lex_->next_kind) {
    case tk_word: {
      // The name is copied because the next call to the scanner replaces its word.
      const std::string name = lex_->word;
      const symbol* s = search(name);
      if (!s) throw parser_error(name + "は未定義の識別子です");
      const symbol sym = *s;
      lex_->next();
      if (sym.block) {
        if (sym.block->kind == block_sub || sym.block->kind == block_task)
          throw parser_error("subやtaskは式中で呼べません");
        int32_t argc = parse_arguments(b);
        if (argc != sym.block->argc) throw parser_error(name + "の引数の数が違います");
        write_call(b, op_call_value, sym.block, argc);
      } else {
        write(b, op_push_var, sym.level, sym.index);
      }
      return;
    }
    case tk_real: {
      double v = lex_->real_value;
      lex_->next();
      write_const(b, script_value(types->real_type(), v));
      return;
    }
    case tk_char: {
      char16_t c = lex_->char_value;
      lex_->next();
      write_const(b, script_value(types->char_type(), c));
      return;
    }
    case tk_string: {
      std::u16string text = lex_->string_value;
      lex_->next();
      // Adjacent literals merge into one constant: "ab" 'c' "d" becomes "abcd". This relies on the
      // scanner filling string_value for character tokens too. A literal that begins with a
      // character token is not merged.
      while (lex_->next_kind == tk_string || lex_->next_kind == tk_char) {
        text += lex_->string_value;
        lex_->next();
      }
      write_const(b, script_value(types->string_type(), std::u16string_view(text)));
      return;
    }
    case tk_open_paren: parse_parentheses(b); return;
    case tk_open_bracket:
      lex_->next();
      // An array literal starts as an empty string and grows by append, which lets an empty array
      // take a first element of another type. [1, 2] compiles to: push empty, push 1, append, push
      // 2, append. With no elements the value stays an empty string.
      write_const(b, script_value(types->string_type(), std::u16string_view()));
      while (lex_->next_kind != tk_close_bracket) {
        parse_expression(b);
        write_operation(b, "append", 2);
        if (lex_->next_kind != tk_comma) break;
        lex_->next();
      }
      expect(tk_close_bracket, "\"]\"が必要です");
      return;
    case tk_open_abs:
      lex_->next();
      parse_expression(b);
      expect(tk_close_abs, "\"|)\"が必要です");
      write_operation(b, "absolute", 1);
      return;
    default: throw parser_error("項として無効な式があります");
  }
}

void parser::parse_suffix(code_block* b) {
  nesting_guard guard(depth_);
  parse_clause(b);
  // Recursing for the right operand makes the power operator group to the right: 2^3^2 is 2^(3^2),
  // or 512. An index after the exponent belongs to the exponent, so a^b[0] means a^(b[0]).
  if (lex_->next_kind == tk_caret) {
    lex_->next();
    parse_suffix(b);
    write_operation(b, "power", 2);
    return;
  }
  // Suffixes chain from left to right, so a[1][2] indexes the result of a[1], and a range inside
  // the brackets selects slice instead of index.
  while (lex_->next_kind == tk_open_bracket) {
    lex_->next();
    parse_expression(b);
    if (lex_->next_kind == tk_range) {
      lex_->next();
      parse_expression(b);
      expect(tk_close_bracket, "\"]\"が必要です");
      write_operation(b, "slice", 3);
    } else {
      expect(tk_close_bracket, "\"]\"が必要です");
      write_operation(b, "index", 2);
    }
  }
}

void parser::parse_prefix(code_block* b) {
  nesting_guard guard(depth_);
  while (lex_->next_kind == tk_plus) lex_->next();
  // The operand is parsed before the operator is written, and power binds tighter than the sign:
  // -2^2 is -(2^2), or -4. Leading plus signs produce no code.
  if (lex_->next_kind == tk_minus) {
    lex_->next();
    parse_prefix(b);
    write_operation(b, "negative", 1);
  } else if (lex_->next_kind == tk_exclamation) {
    lex_->next();
    parse_prefix(b);
    write_operation(b, "not", 1);
  } else {
    parse_suffix(b);
  }
}

// One left-associative level: operands of the next level joined by the level's operator rows.
void parser::parse_left_associative(code_block* b, void (parser::*operand)(code_block*),
                                    std::initializer_list<binary_operator> operators) {
  (this->*operand)(b);
  // Writing the operator right after its second operand groups to the left: 10 - 3 - 2 becomes
  // push 10, push 3, subtract, push 2, subtract, giving 5.
  for (;;) {
    const binary_operator* found = nullptr;
    for (const binary_operator& o : operators)
      if (lex_->next_kind == o.token) found = &o;
    if (!found) return;
    lex_->next();
    (this->*operand)(b);
    write_operation(b, found->name, 2);
  }
}

void parser::parse_product(code_block* b) {
  parse_left_associative(b, &parser::parse_prefix,
                         {{tk_asterisk, "multiply"}, {tk_slash, "divide"}, {tk_percent, "remainder"}});
}

void parser::parse_sum(code_block* b) {
  parse_left_associative(b, &parser::parse_product,
                         {{tk_tilde, "concatenate"}, {tk_plus, "add"}, {tk_minus, "subtract"}});
}

// Takes at most one comparison operator, so in a < b < c the second one is left unread for the
// caller to reject. The compare call yields -1, 0 or 1, and the test instruction chosen here turns
// that into the answer.
void parser::parse_comparison(code_block* b) {
  parse_sum(b);
  opcode test;
  switch (lex_->next_kind) {
    case tk_assign: throw parser_error("\"==\"と間違えてませんか？");
    case tk_e: test = op_test_eq; break;
    case tk_g: test = op_test_gt; break;
    case tk_ge: test = op_test_ge; break;
    case tk_l: test = op_test_lt; break;
    case tk_le: test = op_test_le; break;
    case tk_ne: test = op_test_ne; break;
    default: return;
  }
  lex_->next();
  parse_sum(b);
  write_operation(b, "compare", 2);
  write(b, test);
}

void parser::parse_logic(code_block* b) {
  parse_comparison(b);
  // Both operators share one level and group to the left, so a || b && c means (a || b) && c. The
  // left value is duplicated for the branch to consume. If the right side is skipped, the
  // remaining copy is the result; otherwise op_pop drops it and the right side replaces it.
  while (lex_->next_kind == tk_and_then || lex_->next_kind == tk_or_else) {
    const bool and_then = lex_->next_kind == tk_and_then;
    lex_->next();
    write(b, op_dup);
    write(b, op_branch_begin);
    write(b, and_then ? op_branch_unless : op_branch_if);
    write(b, op_pop);
    parse_comparison(b);
    write(b, op_branch_end);
  }
}

void parser::parse_expression(code_block* b) {
  nesting_guard guard(depth_);
  parse_logic(b);
}

void parser::parse_inline_block(code_block* b, int32_t kind) {
  // Loop bodies take this path even when they declare nothing, so they get a block and frame of
  // their own.
  if (kind != block_plain) {
    code_block* child = engine_->new_block(b->level + 1, kind);
    parse_block(child, nullptr, false);
    write_call(b, op_call, child, 0);
    return;
  }
  nesting_guard guard(depth_);
  expect(tk_open_brace, "\"{\"が必要です");
  frames_.push_back(scope{{}, block_plain});
  // Scanned as if the body were one level deeper. Routines found here are created for that level,
  // which is the level the child block gets below when there is anything declared.
  const int32_t slots = scan_current_scope(b->level + 1, nullptr, false);
  if (frames_.back().names.empty()) {
    // A body that declares nothing runs in the enclosing block's frame: no variable lives at its
    // level, its skips and loop exits stay inside balanced markers, and break and return end the
    // same frames either way.
    parse_statements(b);
    frames_.pop_back();
    expect(tk_close_brace, "\"}\"が必要です");
    return;
  }
  code_block* child = engine_->new_block(b->level + 1, kind);
  child->slots = slots;
  parse_statements(child);
  frames_.pop_back();
  expect(tk_close_brace, "\"}\"が必要です");
  write_call(b, op_call, child, 0);
}

void parser::parse_block(code_block* b, const std::vector<std::string>* args, bool adding_result) {
  nesting_guard guard(depth_);
  expect(tk_open_brace, "\"{\"が必要です");
  // The scope records the block's kind because search_result uses it to stop at subs and tasks.
  frames_.push_back(scope{{}, b->kind});
  b->slots = scan_current_scope(b->level, args, adding_result);
  if (args)
    for (const std::string& a : *args) {
      // The scan just above put the parameter names in this scope, so the lookup finds them. The
      // stores stand at the start of the body, in declaration order.
      const symbol* s = search(a);
      write(b, op_store, s->level, s->index);
    }
  parse_statements(b);
  frames_.pop_back();
  // Read while the closing brace is still the next token; after expect the scanner would already
  // have moved on.
  b->close_line = lex_->line;
  expect(tk_close_brace, "\"}\"が必要です");
}

void parser::parse_routine(code_block*) {
  const token_kind type = lex_->next_kind;
  lex_->next();
  if (lex_->next_kind != tk_word) throw parser_error("識別子が必要です");
  const std::string name = lex_->word;
  // Looks in the innermost scope alone, where the scan of this block registered the routine, so an
  // outer routine of the same name is not picked up.
  auto found = frames_.back().names.find(name);
  if (found == frames_.back().names.end() || !found->second.block)
    throw parser_error("識別子が必要です");
  code_block* routine = found->second.block;
  if (type == tk_at) {
    // A routine declared at the top of the script has level 1, so a greater level means the event
    // sits inside another block.
    if (routine->level > 1) throw parser_error("イベントを深い階層に記述することはできません");
    events[name] = routine;
  }
  lex_->next();
  // The names gathered here become the slots filled at the start of the body. The argument count
  // was already fixed by the earlier scan, since calls above this point have been checked against
  // it.
  std::vector<std::string> args;
  if (type == tk_at || type == tk_SUB) {
    if (lex_->next_kind == tk_open_paren) {
      lex_->next();
      expect(tk_close_paren, "\")\"が必要…というか\"(\"要らんです");
    }
  } else if (lex_->next_kind == tk_open_paren) {
    lex_->next();
    while (lex_->next_kind == tk_word || lex_->next_kind == tk_LET || lex_->next_kind == tk_REAL) {
      if (lex_->next_kind != tk_word) {
        lex_->next();
        if (lex_->next_kind != tk_word) throw parser_error("仮引数が必要です");
      }
      args.push_back(lex_->word);
      lex_->next();
      if (lex_->next_kind != tk_comma) break;
      lex_->next();
    }
    expect(tk_close_paren, "\")\"が必要です");
  }
  parse_block(routine, &args, type == tk_FUNCTION);
}

void parser::parse_statements(code_block* b) {
  type_registry* types = engine_->get_registry();
  for (;;) {
    // Stays true for statements that need a semicolon before the next one. Statements ending in a
    // braced block clear it.
    bool simple = true;
    switch (lex_->next_kind) {
      case tk_semicolon: lex_->next(); continue;
      case tk_word: {
        const std::string name = lex_->word;
        const symbol* s = search(name);
        if (!s) throw parser_error(name + "は未定義の識別子です");
        const symbol sym = *s;
        lex_->next();
        const char* operation = nullptr;
        switch (lex_->next_kind) {
          case tk_assign:
            if (sym.block) throw parser_error("関数やsubには代入できません");
            lex_->next();
            parse_expression(b);
            write(b, op_store, sym.level, sym.index);
            break;
          case tk_open_bracket:
            // For a[i] = x the code is: push a reference to a, push i, index!, push x,
            // op_store_ref. The "=" must follow the first closing bracket, so one index is
            // accepted on the left side.
            lex_->next();
            write(b, op_push_var_ref, sym.level, sym.index);
            parse_expression(b);
            expect(tk_close_bracket, "\"]\"が必要です");
            write_operation(b, "index!", 2);
            expect(tk_assign, "\"=\"が必要です");
            parse_expression(b);
            write(b, op_store_ref);
            break;
          case tk_inc:
          case tk_dec:
            write(b, op_push_var, sym.level, sym.index);
            // Reads the token to choose the direction, so it has to come before the scanner
            // advances.
            write_operation(b, lex_->next_kind == tk_inc ? "successor" : "predecessor", 1);
            lex_->next();
            write(b, op_store, sym.level, sym.index);
            break;
          case tk_add_assign: operation = "add"; break;
          case tk_subtract_assign: operation = "subtract"; break;
          case tk_multiply_assign: operation = "multiply"; break;
          case tk_divide_assign: operation = "divide"; break;
          case tk_remainder_assign: operation = "remainder"; break;
          case tk_power_assign: operation = "power"; break;
          default: {
            if (!sym.block) throw parser_error("変数は関数やsubのようには呼べません");
            int32_t argc = parse_arguments(b);
            if (argc != sym.block->argc) throw parser_error(name + "の引数の数が違います");
            write_call(b, op_call, sym.block, argc);
          }
        }
        // Shared by the compound assignments. The old value is pushed before the whole right side
        // is parsed, so x *= 2 + 3 multiplies x by 5.
        if (operation) {
          lex_->next();
          write(b, op_push_var, sym.level, sym.index);
          parse_expression(b);
          write_operation(b, operation, 2);
          write(b, op_store, sym.level, sym.index);
        }
        break;
      }
      case tk_LET:
      case tk_REAL: {
        lex_->next();
        if (lex_->next_kind != tk_word) throw parser_error("識別子が必要です");
        // The scan registered this declaration when the block was opened, so the search finds it.
        // For the same reason, the name inside its own initialiser already means the new variable.
        const symbol sym = *search(lex_->word);
        lex_->next();
        if (lex_->next_kind == tk_assign) {
          lex_->next();
          parse_expression(b);
          write(b, op_store, sym.level, sym.index);
        }
        break;
      }
      case tk_BREAK:
        lex_->next();
        write(b, op_break_loop);
        break;
      case tk_RETURN: {
        lex_->next();
        switch (lex_->next_kind) {
          case tk_end:
          case tk_invalid:
          case tk_close_brace:
          case tk_semicolon: break;
          default: {
            // A returned value is stored into the enclosing function's result variable before
            // op_return. A bare return leaves result as it was.
            const symbol* r = search_result();
            if (!r) throw parser_error("ここはfunctionの中ではありません");
            const symbol sym = *r;
            parse_expression(b);
            write(b, op_store, sym.level, sym.index);
          }
        }
        write(b, op_return);
        break;
      }
      case tk_YIELD:
        lex_->next();
        write(b, op_yield);
        break;
      case tk_at:
      case tk_SUB:
      case tk_FUNCTION:
      case tk_TASK:
        simple = false;
        parse_routine(b);
        break;
      case tk_LOCAL:
        simple = false;
        lex_->next();
        parse_inline_block(b, block_plain);
        break;
      case tk_IF:
        simple = false;
        lex_->next();
        write(b, op_branch_begin);
        // The whole else-if chain shares one begin and end pair and is handled by looping, so a
        // long chain adds no nesting depth.
        for (;;) {
          parse_parentheses(b);
          write(b, op_branch_unless);
          parse_inline_block(b, block_plain);
          if (lex_->next_kind != tk_ELSE) break;
          write(b, op_branch_next);
          lex_->next();
          if (lex_->next_kind != tk_IF) {
            parse_inline_block(b, block_plain);
            break;
          }
          lex_->next();
        }
        write(b, op_branch_end);
        break;
      case tk_ALTERNATIVE:
        simple = false;
        lex_->next();
        parse_parentheses(b);
        // The subject stays on the stack while the cases are tried. This outer pair spans the
        // whole statement, so a finished case can leave it; the inner pair below spans one case's
        // list of values.
        write(b, op_branch_begin);
        while (lex_->next_kind == tk_CASE) {
          lex_->next();
          write(b, op_branch_begin);
          expect(tk_open_paren, "\"(\"が必要です");
          for (;;) {
            // With subject s the stack runs: s s, then s s v, compare and test to s t, and a
            // second copy of t for the branch. On a match the inner branch ends with s t;
            // otherwise t is popped and the next value is tried.
            write(b, op_dup);
            parse_expression(b);
            write_operation(b, "compare", 2);
            write(b, op_test_eq);
            write(b, op_dup);
            write(b, op_branch_if);
            write(b, op_pop);
            if (lex_->next_kind != tk_comma) break;
            lex_->next();
          }
          expect(tk_close_paren, "\")\"が必要です");
          // Reached when no value matched. The constant makes both paths arrive at the inner end
          // with one boolean above the subject.
          write_const(b, script_value(types->boolean_type(), false));
          write(b, op_branch_end);
          write(b, op_branch_unless);
          write(b, op_pop);
          parse_inline_block(b, block_plain);
          write(b, op_branch_next);
        }
        // Drops the subject when no case matched. A matching case has already popped it before its
        // body, so each path removes it once.
        write(b, op_pop);
        if (lex_->next_kind == tk_OTHERS) {
          lex_->next();
          parse_inline_block(b, block_plain);
        }
        write(b, op_branch_end);
        break;
      case tk_LOOP: {
        simple = false;
        const int32_t line = lex_->line;
        lex_->next();
        if (lex_->next_kind == tk_open_paren) {
          parse_parentheses(b);
          // The jump returns to op_loop_count itself, so the count stays on the stack across
          // passes and the op_pop after the jump removes it. The form without a count has nothing
          // to pop.
          const int32_t mark = static_cast<int32_t>(b->code.size());
          write(b, op_loop_count);
          const size_t tail = b->code.size();
          parse_inline_block(b, block_loop);
          write(b, op_jump_back, mark);
          write(b, op_pop);
          own_loop_tail(b, tail, line);
        } else {
          const int32_t mark = static_cast<int32_t>(b->code.size());
          const size_t tail = b->code.size();
          parse_inline_block(b, block_loop);
          write(b, op_jump_back, mark);
          own_loop_tail(b, tail, line);
        }
        break;
      }
      case tk_TIMES: {
        simple = false;
        const int32_t line = lex_->line;
        lex_->next();
        parse_parentheses(b);
        const int32_t mark = static_cast<int32_t>(b->code.size());
        write(b, op_loop_count);
        if (lex_->next_kind == tk_LOOP) lex_->next();
        const size_t tail = b->code.size();
        parse_inline_block(b, block_loop);
        write(b, op_jump_back, mark);
        write(b, op_pop);
        own_loop_tail(b, tail, line);
        break;
      }
      case tk_WHILE: {
        simple = false;
        const int32_t line = lex_->line;
        lex_->next();
        // Marked before the condition so that it is evaluated anew on each pass. The tail starts
        // after it, which leaves the condition's own line numbers alone.
        const int32_t mark = static_cast<int32_t>(b->code.size());
        parse_parentheses(b);
        write(b, op_loop_while);
        if (lex_->next_kind == tk_LOOP) lex_->next();
        const size_t tail = b->code.size();
        parse_inline_block(b, block_loop);
        write(b, op_jump_back, mark);
        own_loop_tail(b, tail, line);
        break;
      }
      case tk_ASCENT:
      case tk_DESCENT: {
        simple = false;
        const int32_t line = lex_->line;
        const bool ascent = lex_->next_kind == tk_ASCENT;
        lex_->next();
        expect(tk_open_paren, "\"(\"が必要です");
        if (lex_->next_kind == tk_LET || lex_->next_kind == tk_REAL) lex_->next();
        if (lex_->next_kind != tk_word) throw parser_error("識別子が必要です");
        std::vector<std::string> counter{lex_->word};
        lex_->next();
        expect(tk_IN, "inが必要です");
        parse_expression(b);
        expect(tk_range, "\"..\"が必要です");
        parse_expression(b);
        expect(tk_close_paren, "\")\"が必要です");
        if (lex_->next_kind == tk_LOOP) lex_->next();
        // The bounds are pushed low then high. Swapping them for ascent puts the running value on
        // top in both directions: for 0..3, ascent starts from 0 and descent from 3, with the
        // other bound beneath.
        if (ascent) write(b, op_swap);
        const int32_t mark = static_cast<int32_t>(b->code.size());
        write(b, op_dup2);
        write_operation(b, "compare", 2);
        write(b, ascent ? op_loop_ascent : op_loop_descent);
        // Descent steps down before the body and ascent steps up after it, so over 0..3 the first
        // value passed is 2 for descent and 0 for ascent.
        if (!ascent) write_operation(b, "predecessor", 1);
        // The body receives a copy, so assigning to the loop variable inside it does not disturb
        // the running value kept here.
        write(b, op_dup);
        code_block* body = engine_->new_block(b->level + 1, block_loop);
        body->argc = 1;  // the loop variable
        parse_block(body, &counter, false);
        const size_t tail = b->code.size();
        write_call(b, op_call, body, 1);
        if (ascent) write_operation(b, "successor", 1);
        write(b, op_jump_back, mark);
        // Two pops, because both the running value and the other bound are still on the stack when
        // the loop ends.
        write(b, op_pop);
        write(b, op_pop);
        own_loop_tail(b, tail, line);
        break;
      }
      // Returns without consuming the token; the caller decides whether a closing brace or the end
      // of the text is acceptable there.
      default: return;
    }
    if (lex_->next_kind == tk_semicolon) {
      lex_->next();
    } else if (simple) {
      // The last statement of a block may omit its semicolon. If another statement follows
      // instead, the caller's check for a brace or the end fails.
      return;
    }
  }
}

}  // namespace script
