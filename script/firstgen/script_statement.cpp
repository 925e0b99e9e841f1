// Statement execution of the first-generation interpreter, straight from the working text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "framework/math/int_truncate.h"
#include "platform/codepage.h"
#include "script/firstgen/int_truncate.h"
#include "script/firstgen/script_base.h"

using firstgen::TextCursor;

namespace {
// Blocks nested by branches, loops, subs and functions; deeper (runaway recursion) fails the script.
constexpr int kMaxBlockNesting = 200;

bool StartsStatement(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '$';
}
}  // namespace

bool CScriptBase::SpendSetGuards() {
  if (budget_ == 0 || sharedBudget_ == 0) {
    failed_ = 1;
    return false;
  }
  if (budget_ != UINT64_MAX) --budget_;
  if (sharedBudget_ != UINT64_MAX) --sharedBudget_;
  return true;
}

void CScriptBase::RanTooLong(bool quiet) {
  if (!failed_ && !quiet) ShowError(script::run_budget::failure_message(), statementPos_);
  failed_ = 1;
}

int32_t CScriptBase::ExecuteBlock(size_t start, size_t end) {
  if (depth_ > 0) return RunBlock(start, end);
  // A top-level run: one entry of the shared budget, and the end of the script when an allocation
  // fails anywhere inside it: refused by the play's memory count (which named the failure, counted)
  // or by the system (an uncounted end). Any other exception that leaves a builtin (a thread or a
  // file the system refused) ends the script as a run-time error with its text, also an end that
  // nothing counted.
  const char* failure = nullptr;
  std::string systemFailure;
  {
    script::run_budget::entry entry;
    try {
      return RunBlock(start, end);
    } catch (const std::bad_alloc&) {
      depth_ = 0;  // expression levels are left uncounted; nothing of this run goes on
      failure = script::run_budget::allocation_failure();
    } catch (const std::exception& e) {
      depth_ = 0;
      script::run_budget::note_unrecorded_end();
      systemFailure = platform::SystemToUtf8(e.what());
      failure = systemFailure.c_str();
    }
  }
  // The box is made once the run is over and what it held is freed.
  const bool alreadyFailed = failed_ != 0;  // its own box was shown then
  failed_ = 1;
  try {
    if (!alreadyFailed) ShowError(failure, statementPos_);
  } catch (const std::bad_alloc&) {
    // No room even for the box: the failed flag alone ends the script.
  }
  return 0;
}

int32_t CScriptBase::RunBlock(size_t start, size_t end) {
  if (end > Work().size()) end = Work().size();
  if (++depth_ > kMaxBlockNesting) {
    --depth_;
    failed_ = 1;
    return 0;
  }
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};

  // Each statement is charged once it is done, by the text it walked: a loop or a branch by all of
  // its blocks, which it scans to find their ends. Punctuation stepped over is charged with the
  // statement after it (or when the block ends).
  size_t unchargedFrom = start;
  uint64_t unchargedSteps = 0;
  auto charge = [&](size_t to) {
    const uint64_t units =
        unchargedSteps * kStatementUnits + (to > unchargedFrom ? to - unchargedFrom : 0) * kUnitsPerByte;
    unchargedSteps = 0;
    unchargedFrom = to;
    return Charge(units);
  };
  size_t pos = start;
  while (!failed_) {
    if (!SpendGuards()) return 0;
    TextCursor c = Cursor(pos, end);
    size_t ws, we;
    if (!c.ReadWord(ws, we)) return charge(pos) ? 1 : 0;
    if (firstgen::IsLeadByte(c.Peek())) {
      ShowError("全角文字が含まれています", we);
      return 0;
    }
    if (ws == we || !StartsStatement(Work()[ws])) {
      c.StepUnit();
      pos = c.pos();
      ++unchargedSteps;
      if (pos >= end) return charge(pos) ? 1 : 0;
      continue;
    }
    statementPos_ = ws;
    ++unchargedSteps;
    size_t next = we;
    int32_t r = ExecuteStatement(c.View(ws, we), ws, we, end, next);
    if (r != 1) return r;
    if (next == kNoPos) return charge(resume_) ? 1 : 0;  // suspended
    if (!charge(next)) return 0;
    pos = next;
    if (pos >= end) return 1;
  }
  return 0;
}

int32_t CScriptBase::ExecuteStatement(std::string_view word, size_t ws, size_t we, size_t end,
                                      size_t& next) {
  TextCursor c = Cursor(we, end);
  if (word == "Wait") {
    if (!c.FindUnit(';')) return 0;
    waitCount_ = TruncateToInt32(EvaluateRange(we, c.pos(), false));
    resume_ = c.pos() + 1;
    next = kNoPos;
    return 1;
  }
  if (word == "End") return 0;
  if (word == "break") return 2;
  if (word == "real") {
    size_t ts, te;
    if (!c.ReadWord(ts, te)) {
      next = end;
      return 1;
    }
    next = te;
    if (!(te - ts == firstgen::kTokenSize && c.TokenAt(ts))) return 1;
    c.SkipAny(" \t");
    if (c.Peek() != '=') return 1;
    size_t valueStart = c.pos() + 1;
    if (!c.FindUnit(';')) return 0;
    SetVariable(c.TokenIdAt(ts), EvaluateRange(valueStart, c.pos(), false));
    next = c.pos() + 1;
    return 1;
  }
  if (word == "if") return ExecuteIf(we, end, next);
  if (word == "loop") return ExecuteLoop(we, end, next, false);
  if (word == "while") return ExecuteLoop(we, end, next, true);
  if (word.size() == firstgen::kTokenSize && c.TokenAt(ws))
    return ExecuteAssignment(c.TokenIdAt(ws), we, end, next);
  return ExecuteCall(word, we, end, next);
}

int32_t CScriptBase::ExecuteAssignment(int32_t id, size_t from, size_t end, size_t& next) {
  TextCursor c = Cursor(from, end);
  c.SkipAny(" \t");
  uint8_t a = c.Peek(), b = c.Peek(1);
  next = c.pos();
  if ((a == '+' && b == '+') || (a == '-' && b == '-')) {
    SetVariable(id, GetVariable(id) + (a == '+' ? 1 : -1));
    next = c.pos() + 2;
    return 1;
  }
  bool compound = b == '=' && (a == '+' || a == '-' || a == '*' || a == '/' || a == '%' || a == '^');
  if (!compound && !(a == '=' && b != '=')) return 1;  // anything else: the token is skipped
  size_t valueStart = c.pos() + (compound ? 2 : 1);
  if (!c.FindUnit(';')) return 0;
  double v = EvaluateRange(valueStart, c.pos(), false);
  next = c.pos() + 1;
  double x = GetVariable(id);
  switch (compound ? a : '=') {
    case '+': x += v; break;
    case '-': x -= v; break;
    case '*': x *= v; break;
    case '/': x /= v; break;
    case '%': x = firstgen::IntRemainder(TruncateToInt32(x), TruncateToInt32(v)); break;
    case '^': x = std::pow(x, v); break;
    default: x = v; break;
  }
  SetVariable(id, x);
  return 1;
}

int32_t CScriptBase::ExecuteIf(size_t from, size_t end, size_t& next) {
  size_t chosenStart = kNoPos, chosenEnd = kNoPos;
  size_t pos = from;
  bool hasCondition = true;
  for (;;) {
    TextCursor c = Cursor(pos, end);
    bool holds = true;
    if (hasCondition) {
      if (!c.FindUnit('(')) return 0;
      size_t open = c.pos();
      size_t close = c.SkipBracket('(', ')');
      if (close == kNoPos) return 0;
      if (chosenStart == kNoPos) holds = EvaluateRange(open + 1, close, true) == 1;
      if (failed_) return 0;
    }
    if (!c.FindUnit('{', ";")) {
      ShowError("if文が不正です", statementPos_);
      return 0;
    }
    size_t open = c.pos();
    size_t close = c.SkipBracket('{', '}');
    if (close == kNoPos) return 0;
    if (holds && chosenStart == kNoPos) {
      chosenStart = open;
      chosenEnd = close + 1;
    }
    next = close + 1;
    // The byte right after "}" is skipped before the next word: "}else" does not chain.
    TextCursor w = Cursor(close + 2 <= end ? close + 2 : end, end);
    size_t ws, we;
    if (!w.ReadWord(ws, we) || w.View(ws, we) != "else") break;
    size_t afterElse = we;
    size_t is, ie;
    if (w.ReadWord(is, ie) && w.View(is, ie) == "if") {
      pos = ie;
      hasCondition = true;
    } else {
      pos = afterElse;
      hasCondition = false;
    }
  }
  if (chosenStart == kNoPos) return 1;
  int32_t r = RunBlock(chosenStart, chosenEnd);
  if (r == 0 || r == 2) return r;
  return 1;
}

int32_t CScriptBase::ExecuteLoop(size_t from, size_t end, size_t& next, bool isWhile) {
  TextCursor c = Cursor(from, end);
  if (!c.FindUnit('(')) return 0;
  size_t open = c.pos();
  size_t close = c.SkipBracket('(', ')');
  if (close == kNoPos) return 0;
  size_t bodyStart = close + 1;
  size_t bodyEnd = FindBlockEnd(bodyStart, end);
  if (bodyEnd == kNoPos) return 0;
  next = bodyEnd;
  if (isWhile) {
    while (!failed_ && EvaluateRange(open + 1, close, true) != 0) {
      if (failed_) return 0;
      int32_t r = RunBlock(bodyStart, bodyEnd);
      if (r == 0) return 0;
      if (r == 2) break;
    }
    return failed_ ? 0 : 1;
  }
  int32_t count = TruncateToInt32(EvaluateRange(open + 1, close, false));
  for (int32_t i = 0; i < count && !failed_; ++i) {
    int32_t r = RunBlock(bodyStart, bodyEnd);
    if (r == 0) return 0;
    if (r == 2) break;
  }
  return failed_ ? 0 : 1;
}

int32_t CScriptBase::ExecuteCall(std::string_view word, size_t wordEnd, size_t end, size_t& next) {
  next = wordEnd;
  const firstgen::PreparedText& prepared = *prepared_;
  if (auto fit = prepared.functions.find(word); fit != prepared.functions.end()) {
    const firstgen::PreparedText::Function& fn = fit->second;
    std::vector<std::pair<size_t, size_t>> args;
    TextCursor c = Cursor(wordEnd, end);
    c.SkipAny(" \t\r\n");
    if (c.Peek() == '(') {
      c.StepByte();
      int depth = 0;
      size_t argStart = c.pos();
      while (!c.AtEnd()) {
        size_t n = c.UnitLength();
        uint8_t b = c.Peek();
        if (n == 1 && b == '(') ++depth;
        if (n == 1 && b == ')' && depth-- == 0) break;
        if (n == 1 && b == ',' && depth == 0) {
          args.emplace_back(argStart, c.pos());
          argStart = c.pos() + 1;
        }
        c.StepUnit();
      }
      args.emplace_back(argStart, c.pos());
      c.StepByte();
      next = c.pos();
      // "F()" passes no argument.
      if (args.size() == 1) {
        TextCursor only = Cursor(args[0].first, args[0].second);
        only.SkipAny(" \t\r\n");
        if (only.AtEnd()) args.clear();
      }
    }
    if (!fn.parameters.empty()) {
      if (args.size() != fn.parameters.size()) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "引数の数が違います(引数の数：%d)", int(fn.parameters.size()));
        ShowError(msg, statementPos_);
        return 0;
      }
      for (size_t i = 0; i < args.size(); ++i)
        SetVariable(fn.parameters[i], EvaluateRange(args[i].first, args[i].second, false));
    }
    RunBlock(fn.bodyStart, fn.bodyEnd);
    return failed_ ? 0 : 1;
  }

  bool known = false;
  auto sit = prepared.subIndex.empty() ? prepared.subIndex.end() : prepared.subIndex.find(word);
  if (sit != prepared.subIndex.end()) {
    known = true;
    std::vector<size_t> order = sit->second;  // a sub body may not change it, but stay safe
    for (size_t i : order) {
      RunBlock(prepared.subs[i].bodyStart, prepared.subs[i].bodyEnd);
      if (failed_) return 0;
    }
  }
  if (auto bit = builtins_->statementIndex.find(word); bit != builtins_->statementIndex.end()) {
    known = true;
    TextCursor c = Cursor(wordEnd, end);
    if (!c.FindUnit('(', ";")) {
      ShowError("引数がありません", statementPos_);
      return 0;
    }
    c.StepByte();
    std::vector<std::string> texts;
    // Room for the registered count at once: one allocation instead of one per doubling.
    texts.reserve(size_t(std::max(builtins_->statements[bit->second.front()].argumentCount, 1)));
    int depth = 1;
    size_t argStart = c.pos();
    size_t close = kNoPos;
    while (!c.AtEnd()) {
      size_t n = c.UnitLength();
      uint8_t b = c.Peek();
      if (n == 1) {
        if (b == ';') break;
        if (b == '(') ++depth;
        if (b == ')' && --depth == 0) {
          close = c.pos();
          break;
        }
        if (b == ',' && depth == 1) {
          texts.emplace_back(c.View(argStart, c.pos()));
          argStart = c.pos() + 1;
        }
      }
      c.StepUnit();
    }
    if (close == kNoPos) {
      ShowError("引数が足りません", statementPos_);
      return 0;
    }
    texts.emplace_back(c.View(argStart, close));
    next = close + 1;
    const std::vector<size_t>& regs = bit->second;
    for (size_t k = 0; k < regs.size(); ++k) {
      const firstgen::Builtin& reg = builtins_->statements[regs[k]];
      CallRecord record{reg.name, {}};
      if (reg.argumentCount > 0) {
        if (int32_t(texts.size()) != reg.argumentCount) {
          ShowError("引数の数があいません", statementPos_);
          return 0;
        }
        // The last registration takes the texts; earlier ones get copies.
        if (k + 1 == regs.size()) {
          record.args = std::move(texts);
        } else {
          record.args = texts;
        }
      }
      if (!Charge(kUnitsPerBuiltinCall)) return 0;
      if (CallStatement(std::move(record)) == 0) {
        resume_ = close;
        next = kNoPos;
        return 1;
      }
      if (failed_) return 0;
    }
  }
  if (!known) {
    std::string msg = "未定義部分(" + platform::SystemToUtf8(word) +
                      ")があります。\n(変数宣言の前後に「;」を忘れている部分がありませんか？)";
    ShowError(msg, statementPos_);
    return 0;
  }
  return 1;
}

// Splits the source into statement records the way the interpreter's older loader did, reporting the
// first structural error. Nothing is kept; no loader calls it.
int32_t CScriptBase::SplitStatements() {
  lineCounter_ = 0;
  static constexpr std::string_view kSingles = "%&()*+,-/;<=>\\^{|}\"";
  const std::string_view source = GetSourceText();
  TextCursor c(source);
  auto isSingle = [](uint8_t b) { return kSingles.find(char(b)) != std::string_view::npos; };
  auto isBlank = [](uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; };
  while (!c.AtEnd()) {
    uint8_t b = c.Peek();
    if (b == '\n') ++lineCounter_;
    if (isBlank(b) || isSingle(b)) {
      c.StepByte();
      continue;
    }
    size_t ws = c.pos();
    while (!c.AtEnd() && !isBlank(c.Peek()) && !isSingle(c.Peek())) c.StepUnit();
    std::string_view word = c.View(ws, c.pos());
    if (word == "if" || word == "while" || word == "loop" || (!word.empty() && word[0] == '@')) continue;
    if (word == "sub") {
      c.SkipSpace();
      if (c.AtEnd()) {
        ShowErrorExcerpt("「サブルーチン宣言エラー", source.substr(ws));
        return 0;
      }
      while (!c.AtEnd() && firstgen::IsWordByte(c.Peek())) c.StepByte();
      continue;
    }
    const char* missing = "「;」がありません";
    uint8_t until = ';';
    if (word == "function") {
      missing = "「関数宣言エラー";
      until = '{';
    }
    size_t from = c.pos();
    if (!c.FindUnit(until)) {
      ShowErrorExcerpt(missing, source.substr(ws));
      return 0;
    }
    for (size_t k = from; k < c.pos(); ++k)
      if (source[k] == '\n') ++lineCounter_;
    if (until == ';') c.StepByte();
  }
  return 1;
}
