// Expressions and conditions of the first-generation language, the math builtins and the plain
// evaluator. All four multiplicative operators share one precedence and run left to right; a closing
// parenthesis is skipped as a blank wherever the evaluator looks for the next thing.
#include <cmath>
#include <cstdio>

#include "script/firstgen/game_services.h"
#include "framework/math/int_truncate.h"
#include "script/firstgen/int_truncate.h"
#include "script/firstgen/script_base.h"

using firstgen::TextCursor;

namespace {
// Script angles are in degrees, so sin(90) hands std::sin about 1.5708; kInverseDegree turns the
// results of the inverse functions back.
constexpr double kDegree = 0.017453293005625408;
constexpr double kInverseDegree = 57.29577791868204;
// Nesting of parenthesised groups and builtin arguments; deeper text fails instead of exhausting the
// stack.
constexpr int kMaxNesting = 200;
}  // namespace

// Recursive descent over raw bytes: a condition is made of comparisons, those of sums, then terms,
// factors and primaries. One cursor is passed down by reference, so each level goes on where the
// last one stopped; a parenthesised group gets a fresh cursor over its own range. Nesting depth,
// failure flag and budget live in the script, so they carry over when a builtin's argument is
// evaluated by another of these objects.
class FirstGenExpression {
 public:
  FirstGenExpression(CScriptBase& script, const uint8_t* data, bool plain)
      : s_(script), data_(data), plain_(plain) {}

  // Each text is charged by its length before it is read (the entry points below charge the whole
  // text; a group is charged again at every level it is nested in, as it is scanned again there).
  // Once that spent the run's budget the script fails (the plain evaluator's silently) and what is
  // left of the expression reads as 0.
  double Sum(size_t begin, size_t end) {
    TextCursor c(data_, begin, end);
    return ParseSum(c);
  }
  double Condition(size_t begin, size_t end) {
    TextCursor c(data_, begin, end);
    return ParseCondition(c);
  }
  // An inverted range is charged as 0; the bare subtraction would wrap to a huge size_t.
  bool Charge(size_t begin, size_t end) {
    return s_.ChargeEvaluation(end > begin ? end - begin : 0, plain_);
  }

 private:
  static void SkipBlanks(TextCursor& c) { c.SkipAny(" \t\r\n)"); }

  // The level is counted even when it is refused, so callers must run Leave on both paths.
  // RunBlock raises the same counter for statement blocks: at block depth 3, the 198th nested
  // group makes 201 and fails.
  bool Enter() {
    if (++s_.depth_ > kMaxNesting) {
      s_.failed_ = 1;
      return false;
    }
    return true;
  }
  void Leave() { --s_.depth_; }

  double ParseSum(TextCursor& c) {
    double v = ParseTerm(c);
    for (;;) {
      SkipBlanks(c);
      uint8_t op = c.Peek();
      if (op != '+' && op != '-') return v;
      c.StepByte();
      double r = ParseTerm(c);
      v = op == '+' ? v + r : v - r;
    }
  }

  // Folds from the left with no precedence among the four: 2 * 3 ^ 2 is (2 * 3) ^ 2 = 36.
  double ParseTerm(TextCursor& c) {
    double v = ParseFactor(c);
    for (;;) {
      SkipBlanks(c);
      uint8_t op = c.Peek();
      if (op != '*' && op != '/' && op != '^' && op != '%') return v;
      c.StepByte();
      double r = ParseFactor(c);
      switch (op) {
        case '*': v *= r; break;
        case '/': v /= r; break;
        case '^': v = std::pow(v, r); break;
        // Both sides lose their fraction first, so 7.9 % 3.5 is worked out from 7 and 3.
        default: v = firstgen::IntRemainder(TruncateToInt32(v), TruncateToInt32(r)); break;
      }
    }
  }

  double ParseFactor(TextCursor& c) {
    SkipBlanks(c);
    if (c.Peek() != '(') return ParsePrimary(c);
    size_t open = c.pos();
    size_t close = c.SkipBracket('(', ')');
    // Without a matching parenthesis the group runs to the end of the cursor's range.
    size_t inner = open + 1, innerEnd = close == firstgen::kNoPos ? c.end() : close;
    if (!Enter() || !Charge(inner, innerEnd)) {
      Leave();
      return 0;
    }
    // A group without comparison signs must go through Sum to keep its value: (7) stays 7, while
    // Condition would make it 1.
    double v = HasComparison(inner, innerEnd) ? Condition(inner, innerEnd) : Sum(inner, innerEnd);
    Leave();
    return v;
  }

  // Signs at any depth count, also those in inner groups. Only one-byte units are tested, so a
  // byte inside a longer unit is not taken for an operator.
  bool HasComparison(size_t begin, size_t end) const {
    TextCursor c(data_, begin, end);
    while (!c.AtEnd()) {
      if (c.UnitLength() == 1) {
        uint8_t b = c.Peek();
        if (b == '&' || b == '<' || b == '=' || b == '>' || b == '|') return true;
      }
      c.StepUnit();
    }
    return false;
  }

  double ParsePrimary(TextCursor& c) {
    uint8_t b = c.Peek();
    // A sign is left unread and counts as 0, which is how a leading minus works: in "-5" ParseSum
    // gets 0, then subtracts 5.
    if (c.AtEnd() || b == '(' || b == ')' || b == '+' || b == '-') return 0;
    if (b >= '0' && b <= '9') return ParseNumber(c);
    if (c.AtToken()) {
      int32_t id = c.TokenIdAt(c.pos());
      c.Seek(c.pos() + firstgen::kTokenSize);
      return s_.GetVariable(id);
    }
    size_t ws = 0, we = 0;
    c.ReadWord(ws, we);
    std::string_view word = c.View(ws, we);
    // EncodeVariables has turned declared names into tokens in the working text; plain text still
    // spells them out, so they are looked up here, ahead of any builtin of the same name.
    if (plain_) {
      int32_t id = s_.FindVariableId(word);
      if (id >= 0) return s_.GetVariable(id);
    }
    const firstgen::BuiltinTable& builtins = *s_.builtins_;
    auto it = builtins.functionIndex.find(word);
    if (it == builtins.functionIndex.end()) {
      s_.failed_ = 1;
      if (!plain_) {
        std::string msg = "未定義「" + platform::SystemToUtf8(word) +
                          "」\n定義されていない変数、もしくは返り値の無い関数です。)";
        s_.ShowError(msg, s_.statementPos_);
      }
      return 0;
    }
    const firstgen::Builtin& fn = builtins.functions[it->second];
    CallRecord record{fn.name, {}};
    SkipBlanks(c);
    c.StepByte();  // taken as the opening parenthesis without looking at it
    // For a builtin registered without arguments nothing is split; the closing parenthesis of
    // "f()" is then skipped as a blank by the caller.
    if (fn.argumentCount > 0) {
      record.args.reserve(size_t(fn.argumentCount));
      SplitArguments(c, record.args);
      if (record.ArgumentCount() != fn.argumentCount) {
        s_.failed_ = 1;
        if (!plain_) {
          char msg[96];
          std::snprintf(msg, sizeof msg, "引数の数が違います(引数の数：%d)", fn.argumentCount);
          s_.ShowError(msg, s_.statementPos_);
        }
        return 0;
      }
    }
    // Arguments are evaluated inside the call, so this level is what bounds builtins nested in
    // each other's arguments.
    if (!Enter()) {
      Leave();
      return 0;
    }
    double v = plain_ ? s_.CallBaseFunction(std::move(record)) : s_.CallFunction(std::move(record));
    Leave();
    return v;
  }

  // Texts up to the parenthesis that closes the list, split at top-level commas.
  static void SplitArguments(TextCursor& c, std::vector<std::string>& args) {
    // The cursor starts just after the opening parenthesis, so depth 0 is the list itself:
    // "1,f(2,3))" gives "1" and "f(2,3)".
    int depth = 0;
    size_t start = c.pos();
    while (!c.AtEnd()) {
      size_t n = c.UnitLength();
      if (n == 1) {
        uint8_t b = c.Peek();
        if (b == '(') {
          ++depth;
        } else if (b == ')') {
          if (depth == 0) break;
          --depth;
        } else if (b == ',' && depth == 0) {
          args.emplace_back(c.View(start, c.pos()));
          c.StepByte();
          start = c.pos();
          continue;
        }
      }
      c.Seek(c.pos() + n);
    }
    // The last text is added even when empty, so an empty list yields one empty argument, not
    // none.
    args.emplace_back(c.View(start, c.pos()));
    c.StepByte();
  }

  static double ParseNumber(TextCursor& c) {
    double v = 0;
    while (c.Peek() >= '0' && c.Peek() <= '9') {
      v = v * 10 + (c.Peek() - '0');
      c.StepByte();
    }
    // The point is consumed only when a digit follows. For 12.5 the digits give 5 and the scale
    // 10, adding 0.5 to 12.
    if (c.Peek() == '.' && c.Peek(1) >= '0' && c.Peek(1) <= '9') {
      c.StepByte();
      double digits = 0, scale = 1;
      while (c.Peek() >= '0' && c.Peek() <= '9') {
        digits = digits * 10 + (c.Peek() - '0');
        scale *= 10;
        c.StepByte();
      }
      v += digits / scale;
    }
    return v;
  }

  double ParseComparison(TextCursor& c) {
    double a = ParseSum(c);
    c.SkipAny(" \t\r\n");
    uint8_t b0 = c.Peek(), b1 = c.Peek(1);
    int op = 0;  // 1 == 2 != 3 <= 4 >= 5 < 6 > 7 =
    // Two-byte operators are tested first, or "<=" would be read as "<" with a stray "=".
    if (b0 == '=' && b1 == '=') op = 1;
    else if (b0 == '!' && b1 == '=') op = 2;
    else if (b0 == '<' && b1 == '=') op = 3;
    else if (b0 == '>' && b1 == '=') op = 4;
    else if (b0 == '<') op = 5;
    else if (b0 == '>') op = 6;
    else if (b0 == '=') op = 7;
    // A lone value is reduced to 1 or 0, which ParseCondition relies on when it tests for exactly
    // 1.
    if (op == 0) return a != 0 ? 1 : 0;
    c.Seek(c.pos() + (op <= 4 ? 2 : 1));
    double b = ParseSum(c);
    // Only the first four operators compare truncated values: 1.9 == 1.2 holds as 1 == 1, while
    // 1.9 > 1.2 compares the doubles and holds too.
    int32_t ia = TruncateToInt32(a), ib = TruncateToInt32(b);
    switch (op) {
      case 1: return ia == ib;
      case 2: return ia != ib;
      case 3: return ia <= ib;
      case 4: return ia >= ib;
      case 5: return a < b;
      case 6: return a > b;
      default:
        if (!plain_) s_.ShowError("条件文内部で代入はできません。", s_.statementPos_);
        return 0;
    }
  }

  // "&&" and "||" share one precedence from the left: 1 || 0 && 0 is (1 || 0) && 0 = 0. There is
  // no short circuit; the right side is evaluated even when the left settles the result, so its
  // calls still run.
  double ParseCondition(TextCursor& c) {
    double v = ParseComparison(c);
    for (;;) {
      SkipBlanks(c);
      bool isAnd = c.StartsWith("&&"), isOr = c.StartsWith("||");
      if (!isAnd && !isOr) return v;  // the end, or text that continues no condition
      c.Seek(c.pos() + 2);
      double r = ParseComparison(c);
      v = isAnd ? (v == 1 && r == 1) : (v == 1 || r == 1);
    }
  }

  CScriptBase& s_;
  // Borrowed, not owned: the bytes must stay in place until the evaluation ends.
  const uint8_t* data_;
  bool plain_;
};

double CScriptBase::Evaluate(std::string_view text) {
  FirstGenExpression e(*this, reinterpret_cast<const uint8_t*>(text.data()), false);
  return e.Charge(0, text.size()) ? e.Sum(0, text.size()) : 0;
}

double CScriptBase::EvaluateExpression(std::string_view text) {
  FirstGenExpression e(*this, reinterpret_cast<const uint8_t*>(text.data()), true);
  return e.Charge(0, text.size()) ? e.Sum(0, text.size()) : 0;
}

// The bounds are byte offsets into the working text, where variables are already tokens.
double CScriptBase::EvaluateRange(size_t start, size_t end, bool condition) {
  FirstGenExpression e(*this, Work().data(), false);
  if (!e.Charge(start, end)) return 0;
  return condition ? e.Condition(start, end) : e.Sum(start, end);
}

namespace {
// Eval decides how argument texts are read, so nested arguments stay with the evaluator that the
// call came from.
template <class Eval>
double MathBuiltin(const CallRecord& r, Eval eval) {
  const std::string_view n = r.name;
  // Arguments are evaluated only when a branch asks for them; a missing one counts as 0.
  auto arg = [&](size_t i) { return i < r.args.size() ? eval(r.args[i]) : 0.0; };
  if (n == "cos") return std::cos(arg(0) * kDegree);
  if (n == "sin") return std::sin(arg(0) * kDegree);
  if (n == "tan") return std::tan(arg(0) * kDegree);
  if (n == "acos") return std::acos(arg(0)) * kInverseDegree;
  if (n == "asin") return std::asin(arg(0)) * kInverseDegree;
  if (n == "atan") return std::atan(arg(0)) * kInverseDegree;
  if (n == "atan2") {
    // Named locals fix the order, as C++ leaves the order of function arguments open and each
    // evaluation may draw a random number.
    double y = arg(0), x = arg(1);
    return std::atan2(y, x) * kInverseDegree;
  }
  if (n == "log") return std::log(arg(0));
  if (n == "log10") return std::log10(arg(0));
  if (n == "rand") {
    double a = arg(0), b = arg(1);
    return GetFirstGenGameServices()->RandomReal(a, b);
  }
  if (n == "int") return TruncateToInt32(arg(0));
  // A name that matches no branch gives 0 without failing the script.
  return 0;
}
}  // namespace

double CScriptBase::CallMathFunction(const CallRecord& record) {
  return MathBuiltin(record, [this](const std::string& t) { return Evaluate(t); });
}

double CScriptBase::CallFunction(CallRecord record) { return CallMathFunction(record); }

double CScriptBase::CallBaseFunction(CallRecord record) {
  return MathBuiltin(record, [this](const std::string& t) { return EvaluateExpression(t); });
}
