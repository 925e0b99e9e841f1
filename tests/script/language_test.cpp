// The second-generation language as scripts see it: one small program per row with its printed
// output, or its error message and line.
#include <gtest/gtest.h>

#include "tests/script/script_harness.h"

namespace {

using script_test::outcome;
using script_test::run;

// Tables of constant rows drive the tests: a TEST loops over one table and passes its rows to
// check, which runs the row's script once and compares the outcome with the remaining fields.
// Whether message is null decides if the script must succeed or fail. Printed output is compared
// separately, so a row can ask for text printed before an error. A row can also name an event,
// which lets its tasks yield and resume. The rows share no state, and their order within a table
// carries no meaning for check.
struct program_case {
  // Streamed into the failure messages, where it is what tells one row from another: a whole table
  // runs inside a single TEST, so the test's own name doesn't say which program went wrong.
  const char* name;
  const char* text;
  // Compared whenever it is not null, beside a message too. An empty string is therefore an
  // expectation, that nothing was printed, while null means output is not looked at.
  const char* output;  // expected output when message is null
  // Null asks for a run with no error at all. Otherwise this is the full message, compared for
  // equality, so rewording an error in the interpreter means editing the rows that quote it.
  const char* message = nullptr;
  // Read only when message is set. Rows that expect success and still name an event have to fill
  // this place to reach the next field, hence their "nullptr, 0".
  int line = 0;
  // Null leaves the event list empty, and then an @ block's body runs only if the script calls it,
  // as "event is a sub" does with Main. When an event is named, the top-level code comes first:
  // the operator override row prints 3.000000 from its last statement before the 100.000000
  // printed by the @Main body written ahead of it.
  const char* event = nullptr;
};

// Uses EXPECT rather than ASSERT throughout, so a mismatch is recorded and the later comparisons
// and rows still run. One wrong row can therefore yield several failures: a script that
// unexpectedly succeeds fails on the flags, and its message and line are compared as well.
void check(const program_case& c) {
  std::vector<std::string> events;
  // The null test must stay: push_back builds a std::string from the pointer, which is undefined
  // for null. A row can supply one event at most.
  if (c.event) events.push_back(c.event);
  // A single run supplies the flags, message, line and output, so what is compared below belongs
  // to the same execution, including what was printed before it stopped.
  outcome o = run(c.text, events);
  if (c.message) {
    // Either flag will do, because rows from the compile-time and run-time tables both come
    // through here. The stage shows indirectly: a program rejected at compile time is given a null
    // output, while one that fails while running lists what it had printed by then.
    EXPECT_TRUE(o.compile_error || o.runtime_error) << c.name;
    EXPECT_EQ(o.message, c.message) << c.name;
    EXPECT_EQ(o.line, c.line) << c.name;
  } else {
    // Message and line are added to the text here because nothing else would show them: on this
    // branch they aren't compared, and a bare flag would not say why a program that should work
    // was refused.
    EXPECT_FALSE(o.compile_error || o.runtime_error) << c.name << ": " << o.message << " line " << o.line;
  }
  // Skips the null outputs of the compile error rows but not empty ones. "logic short circuits"
  // relies on that: its f prints when called, so an expected "" proves that neither 0 && f nor 1
  // || f evaluated the right side.
  if (c.output) {
    EXPECT_EQ(o.output, c.output) << c.name;
  }
}

// Reals print with six decimals, and the sign of zero is part of the expectation. Power groups
// from the right, 2 ^ (3 ^ 2) = 512 rather than 64, and binds tighter than a prefix minus, so -2 ^
// 2 is -4. The compound row goes 2, 5, 20, 19, 9.5, 4.5 and ends at 4.5 squared, 20.25. Adding
// strings works on character codes: 0x61 + 0x63 is 0xC4 and 0x62 + 0x64 is 0xC6, while ~ is what
// joins them. A slice leaves out its end, so "abcd"[1..3] is "bc".
const program_case kOperators[] = {
    {"precedence", "print(1 + 2 * 3); print((1 + 2) * 3);", "7.000000\n9.000000\n"},
    {"power right assoc", "print(2 ^ 3 ^ 2); print(-2 ^ 2);", "512.000000\n-4.000000\n"},
    {"remainder is fmod", "print(7.5 % 2); print(-7 % 3);", "1.500000\n-1.000000\n"},
    {"remainder keeps fmod's signs", "print(-0 % 7); print(-6 % 3); print(7 % -3); print(10 % 0); print(2 ^ 60 % 7);",
     "-0.000000\n-0.000000\n1.000000\nnan\n1.000000\n"},
    {"comparisons", "print(1 < 2); print(2 <= 1); print(1 == 1); print(1 != 1); print(2 > 1); print(1 >= 2);",
     "true\nfalse\ntrue\nfalse\ntrue\nfalse\n"},
    {"logic keeps last operand", "print(0 || 5); print(1 && 0); print(0 && 5); print(1 && 0 || 3);",
     "5.000000\n0.000000\n0.000000\n3.000000\n"},
    {"logic short circuits", "function f { print(\"f\"); return 1; } let a = 0 && f; let b = 1 || f;", ""},
    {"prefix", "print(- -1); print(!0); print(+ + 2);", "1.000000\ntrue\n2.000000\n"},
    {"absolute", "print((|-3|));", "3.000000\n"},
    {"strings", "print(\"ab\" ~ \"cd\"); print(length(\"abc\")); print(\"abc\"[1]); print(\"abcd\"[1..3]);",
     "abcd\n3.000000\nb\nbc\n"},
    {"string joins escapes", "print(\"a\" \\n \"b\" \\x41);", "a\nbA\n"},
    {"array literal", "print([1, 2,]); print([]); print(length([])); print([[1], [2]]);",
     "[1.000000,2.000000]\n\n0.000000\n[[1.000000],[2.000000]]\n"},
    {"compound assignment", "let a = 2; a += 3; a *= 4; a -= 1; a /= 2; a %= 5; a ^= 2; print(a);",
     "20.250000\n"},
    {"increment", "let a = 1; a++; a++; a--; print(a); let c = 'a'; c++; print(c);", "2.000000\nb\n"},
    {"real numbers scan by digits", "print(0.3 - 0.1 * 3); print(3.25);", "0.000000\n3.250000\n"},
    {"formatting", "print(-0); print(1 / 0); print(-1 / 0); print(10 ^ 20); print(-0.5);",
     "-0.000000\ninf\n-inf\n100000000000000000000.000000\n-0.500000\n"},
    {"string to real", "print(0 + \"12abc\"); print(0 + \" 3.5\"); print(0 + \"abc\"); print(0 + \"1e3\");",
     "12.000000\n3.500000\n0.000000\n1000.000000\n"},
    {"other to real", "print(0 + 'A'); print(0 + true); print(0 + [1]);", "65.000000\n1.000000\n0.000000\n"},
    {"element-wise string sum prints as chars", "print(\"ab\" + \"cd\");", "\xC4\xC6\n"},
};

// Ranges leave out their upper end: ascent over 0..3 gives 0, 1, 2 and descent over the same range
// starts at 2. A fractional bound still admits the turn below it, so 0..2.5 also gives 0, 1, 2,
// and loop(2.5) runs three times. In "nested ascents" the inner loop starts at i, giving the
// digits 0 1 2, 1 2, 2, which n collects as 12122. A name declared anywhere in a block belongs to
// that block from its start: in the local row x = 5 writes the inner x, and the outer one still
// prints 1.
const program_case kStatements[] = {
    {"if chain", "let x = 5; if (x < 3) { print(\"a\"); } else if (x < 6) { print(\"b\"); } else { print(\"c\"); }",
     "b\n"},
    {"if else", "if (0) { print(1); } else { print(2); } if (1) { print(3); }", "2.000000\n3.000000\n"},
    {"alternative", "alternative(2) case(1) { print(\"one\"); } case(2, 3) { print(\"two\"); } others { print(\"x\"); }",
     "two\n"},
    {"alternative others", "alternative(9) case(1) { print(1); } others { print(\"o\"); } alternative(9) case(1) {}",
     "o\n"},
    {"loop count rounds up", "let n = 0; loop(2.5) { n++; } print(n); times(0) { print(1); } loop(-1) { print(1); }",
     "3.000000\n"},
    {"times loop keyword", "times(2) loop { print(\"t\"); }", "t\nt\n"},
    {"ascent", "ascent(i in 0..3) { print(i); } ascent(let i in 0..2.5) { print(i); } ascent(i in 3..0) { print(i); }",
     "0.000000\n1.000000\n2.000000\n0.000000\n1.000000\n2.000000\n"},
    {"descent", "descent(i in 0..3) { print(i); }", "2.000000\n1.000000\n0.000000\n"},
    {"loop variable is a copy", "ascent(i in 0..2) { i = 10; print(i); }", "10.000000\n10.000000\n"},
    {"a loop body's own variable is fresh each turn", "ascent(i in 0..3) { let z; if (i == 1) { z = 4; }"
     " if (i == 2) { print(z); } }", "", "一回も代入していない変数を使おうとしました", 1},
    {"nested ascents", "let n = 0; ascent(i in 0..3) { ascent(j in i..3) { n = n * 10 + j; } } print(n);",
     "12122.000000\n"},
    {"break on a later turn of an ascent", "ascent(i in 0..5) { if (i == 2) { break; } print(i); } print(9);",
     "0.000000\n1.000000\n9.000000\n"},
    {"break from a sub called in an ascent", "sub s { break; } ascent(i in 0..5) { print(i); if (i == 1) { s; } }",
     "0.000000\n1.000000\n"},
    {"an ascent's body yielding each turn", "@E { ascent(i in 0..3) { print(i); yield; } print(9); }",
     "0.000000\n1.000000\n2.000000\n9.000000\n", nullptr, 0, "E"},
    {"while", "let i = 0; while(i < 3) { print(i); i++; }", "0.000000\n1.000000\n2.000000\n"},
    {"a loop's body's own variable is fresh each turn", "let n = 0; loop { let z; n++; if (n == 1) { z = 4; }"
     " if (n == 2) { print(z); } }", "", "一回も代入していない変数を使おうとしました", 1},
    {"a loop's body held by its task runs on in a new frame", "let n = 0; @E { loop { let v = n; task t { yield;"
     " print(v); } t; n++; if (n == 3) { break; } } yield; yield; print(n); }",
     "0.000000\n1.000000\n2.000000\n3.000000\n", nullptr, 0, "E"},
    {"break inside if", "let i = 0; loop { i++; if (i == 3) { break; } } print(i);", "3.000000\n"},
    {"break from a called sub leaves the caller's loop", "sub s { break; } let n = 0; loop { n++; s; } print(n);",
     "1.000000\n"},
    {"return from nested loops",
     "function f { loop { ascent(i in 0..10) { if (i == 4) { return i * 2; } } } } print(f); print(f + 1);",
     "8.000000\n9.000000\n"},
    {"function without result", "function f { } print(f);", "(VOID)\n"},
    {"recursion", "function fib(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); } print(fib(15));",
     "610.000000\n"},
    {"grouped steps on values that are not reals",
     "function f(s) { if (s < \"b\") { return s ~ \"!\"; } return s ~ \"?\"; } print(f(\"a\")); print(f(\"c\"));\n"
     "task t(v) { print(v); } let k = 'x'; t(k + 1); function g(a) { return a; } let u = [1, 2]; print(g(u - [1, 1]));",
     "a!\nc?\n121.000000\n[0.000000,1.000000]\n"},
    {"a one-argument call of a task and of a function with the argument reused",
     "task t(v) { yield; print(v); } function g(v) { v = v * 2; return v; } let n = 3;\n"
     "@Main { t(n + 1); print(g(n - 1)); print(n); yield; }",
     "4.000000\n3.000000\n4.000000\n", nullptr, 0, "Main"},
    {"hoisting", "print(f(2)); function f(a) { return a + 1; }", "3.000000\n"},
    {"let later in block names own slot", "let x = 1; local { x = 5; let x; } print(x);", "1.000000\n"},
    {"duplicate let is one slot", "let a = 1; let a = 2; print(a);", "2.000000\n"},
    {"parameters", "function f(let a, real b, c,) { return a ~ b ~ c; } print(f(\"x\", \"y\", \"z\"));", "xyz\n"},
    {"repeated parameter names share one slot", "function f(a, a) { return a; } print(f(1, 2));\nprint(f(1, \"x\"));",
     "2.000000\n", "代入によって型が変えられようとしました", 1},
    {"task parameters", "task t(a, let b) { yield; print(a ~ b); } @Main { t(\"p\", \"q\"); t(\"r\", \"s\"); yield; }",
     "pq\nrs\n", nullptr, 0, "Main"},
    {"zero-argument calls", "function f() { return 4; } sub s() { print(f()); } s; s();", "4.000000\n4.000000\n"},
    {"event is a sub", "@Main { print(\"main\"); } Main;", "main\n"},
    {"operator override in an event", "@Main { function add(a, b) { return 100; } print(1 + 2); } print(1 + 2);",
     "3.000000\n100.000000\n", nullptr, 0, "Main"},
    {"copy on write", "let a = [1, 2]; let b = a; a[0] = 5; print(a); print(b);",
     "[5.000000,2.000000]\n[1.000000,2.000000]\n"},
    {"self assignment of an element", "let a = [1]; a[0] = a[0]; print(a);", "[1.000000]\n"},
    {"storing an array into its own element keeps the old contents", "let a = [[1]]; a[0] = a; print(a); print(a == a);",
     "[[[1.000000]]]\ntrue\n"},
    {"nested cycle attempt", "let a = [[[1]]]; a[0] = [a[0][0], a[0][0]]; let b = [[2]]; b[0] = [b[0]]; print(b);",
     "[[[2.000000]]]\n"},
    {"array type rule", "let a = [1]; a = \"ab\"; print(a); let b = \"\"; b = [1]; print(b);", "ab\n[1.000000]\n"},
    {"empty value reaching builtins", "function f { } print(length(f)); print(f + 1);", "0.000000\n1.000000\n"},
    {"element assigned then used", "let a = [1, 2]; a[0] = 2; a[1] = a[0]; print(a[0] + a[1]); print(a);",
     "4.000000\n[2.000000,2.000000]\n"},
    {"a task reads its starter's result", "function f { result = 5; task t { yield; print(result); } t; }"
     " @Main { let x = f; print(x); yield; }", "5.000000\n5.000000\n", nullptr, 0, "Main"},
};

// Bodies of if, alternative and local with and without their own declarations: breaks, returns,
// tasks, loop counters and error lines as the blocks are written.
const program_case kBodies[] = {
    {"break through a local and an if", "let n = 0; loop { n++; local { if (n == 2) { break; } } } print(n);",
     "2.000000\n"},
    {"return from loops inside if bodies", "function f(k) { if (k > 0) { ascent(i in 0..10) { if (i == k) { return i; } } }"
     " return -1; } print(f(3)); print(f(0)); print(f(3) + f(2));", "3.000000\n-1.000000\n5.000000\n"},
    {"break from an alternative in an if in a loop", "let n = 0; loop { n++; if (n > 1) { alternative(n) case(3) {"
     " break; } } } print(n);", "3.000000\n"},
    {"a task started in an if body", "sub s { let v = 1; task t { yield; print(v); } if (v == 1) { t; } v = 2; }"
     " @Main { s; yield; }", "2.000000\n", nullptr, 0, "Main"},
    {"declarations only in the inner body", "let x = 1; if (x == 1) { if (x == 1) { let y = 5; print(y + x); } }"
     " if (x == 1) { let y = 7; if (y > x) { print(y); } }", "6.000000\n7.000000\n"},
    {"an inner body's variable is fresh each time", "ascent(i in 0..3) { if (true) { let z; if (i == 1) { z = 4; }"
     " if (i == 2) { print(z); } } }", "", "一回も代入していない変数を使おうとしました", 1},
    {"error line inside a body", "let x;\nif (true) {\n  print(x);\n}", "", "一回も代入していない変数を使おうとしました", 3},
    {"recursion reading an outer variable", "let k = 10; function f(n) { if (n < 1) { return k; }"
     " return f(n - 1) + 1; } print(f(3)); k = 20; print(f(0) + f(1));", "13.000000\n41.000000\n"},
    {"error in a leaf call keeps its line", "let u; function f(n) { if (n < 1) {\n return u; }"
     " return f(n - 1); }\nprint(f(3));", "", "一回も代入していない変数を使おうとしました", 2},
    {"routine declared in an if body", "if (true) { function g { return 9; } print(g); }", "9.000000\n"},
    {"yield inside an if body of an event", "let n = 0; task t { loop { n++; yield; } }"
     " @Main { t; if (n == 1) { yield; print(n); } }", "2.000000\n", nullptr, 0, "Main"},
};

// Growing a string or array with ~ or an array literal: whoever else holds the old value keeps it.
const program_case kGrowth[] = {
    {"another variable keeps the old array", "let a = [1]; let b = a; a = a ~ [2]; print(b); print(a);",
     "[1.000000]\n[1.000000,2.000000]\n"},
    {"the right side reads the old value", "let a = [1]; a = a ~ [length(a)]; print(a);",
     "[1.000000,1.000000]\n"},
    {"an array element keeps the old string", "let s = \"a\"; let k = [s]; s = s ~ \"b\"; print(k); print(s);",
     "[a]\nab\n"},
    {"self concatenation", "let x = [1, 2]; let y = x; y = y ~ y; print(x); print(y);",
     "[1.000000,2.000000]\n[1.000000,2.000000,1.000000,2.000000]\n"},
    {"into another variable", "let s = \"a\"; let t = s ~ \"b\"; s = s ~ \"c\"; print(t); print(s);", "ab\nac\n"},
    {"a task holding the old string", "let s = \"a\"; task t { let before = s; yield; print(before); }"
     " @Main { t; s = s ~ \"b\"; yield; print(s); }", "a\nab\n", nullptr, 0, "Main"},
    {"loop growth", "let s = \"\"; let a = []; loop(3) { s = s ~ \"x\"; a = a ~ [length(s)]; } print(s); print(a);",
     "xxx\n[1.000000,2.000000,3.000000]\n"},
    {"array literal built from parts", "let p = [1]; let q = [p, p, [2]]; print(q); print(p);",
     "[[1.000000],[1.000000],[2.000000]]\n[1.000000]\n"},
    {"overridden concatenate in an event", "@Main { function concatenate(a, b) { return \"zz\"; } let s = \"a\";"
     " s = s ~ \"b\"; print(s); }", "zz\n", nullptr, 0, "Main"},
    {"empty left side takes the right side's type", "let a = \"\";\na = a ~ erase([1], 0);", "",
     "代入によって型が変えられようとしました", 2},
    {"type errors of growth are still reported", "let s = \"ab\";\ns = s ~ [1];", "", "型が一致しません", 2},
    // 2^22 elements at most: what would go past the limit is left out.
    {"growth stops at the longest array", "let s = \"ab\"; loop(22) { s = s ~ s; } print(length(s));"
     " s = s ~ \"c\"; s = append(s, 'd'); print(length(s)); print(s[length(s) - 1]);",
     "4194304.000000\n4194304.000000\nb\n"},
    {"appending a different element type", "let a = [1];\na = append(a, \"x\");", "", "型が一致しません", 2},
};

// Comparisons, branches, loop steps and arithmetic on values other than plain reals, and on the
// reals whose comparisons are odd: the same results, errors and lines whatever the operands.
const program_case kOperandKinds[] = {
    {"alternative on strings", "alternative(\"b\") case(\"a\") { print(1); } case(\"c\", \"b\") { print(2); }",
     "2.000000\n"},
    {"alternative on chars and booleans", "alternative('x') case('x') { print(1); } alternative(true) case(false) { }"
     " others { print(2); }", "1.000000\n2.000000\n"},
    {"alternative with a mismatched case", "alternative(1)\ncase(\"a\") { }", "", "型が違う値同士を比較しようとしました", 2},
    {"comparison with a string", "let x = 1;\nif (x <\n\"s\") { }", "", "型が違う値同士を比較しようとしました", 3},
    {"char comparison", "if ('a' < 'b') { print(1); } if (\"ab\" >= \"b\") { print(2); }", "1.000000\n"},
    {"NaN compares as greater", "let n = 0 / 0; if (n == n) { print(1); } else { print(2); } if (n > 0) { print(3); }"
     " alternative(n) case(n) { print(4); } others { print(5); } while (n < 0) { print(6); }",
     "2.000000\n3.000000\n5.000000\n"},
    {"negative zero equals zero", "if (-0 == 0) { print(1); } alternative(-0) case(0) { print(2); }",
     "1.000000\n2.000000\n"},
    {"unassigned operand", "let x;\nlet y = x + 1;", "", "一回も代入していない変数を使おうとしました", 2},
    {"unassigned right operand", "let x = 1; let y;\nlet z = x * y;", "", "一回も代入していない変数を使おうとしました", 2},
    {"arithmetic stored into a string", "let s = \"a\";\ns = 1 + 2;", "", "代入によって型が変えられようとしました", 2},
    {"arithmetic on chars and booleans", "let c = 'a'; let d = c + 1; print(d); let b = true; print(b * 3);"
     " print(c - 'a');", "98.000000\n3.000000\n0.000000\n"},
    {"steps of booleans", "let b = false; b++; print(b); b--; print(b);", "true\nfalse\n"},
    {"ascent over chars", "ascent(c in 'a'..'d') { print(c); } descent(c in 'a'..'c') { print(c); }",
     "a\nb\nc\nb\na\n"},
    {"ascent over strings fails", "ascent(s in \"a\"..1) { }", "", "型が違う値同士を比較しようとしました", 1},
    {"while on a string condition", "let s = \"ab\"; while (s) { print(s); s = s[1..length(s)]; }", "ab\nb\n"},
    {"loop count from a string", "loop(\"2\") { print(1); }", "1.000000\n1.000000\n"},
    {"variable to variable", "let a = 1; let b; b = a; print(b); let p = [1]; let q = \"ab\"; q = p; print(q);"
     " let s = \"x\";\ns = a;", "1.000000\n[1.000000]\n", "代入によって型が変えられようとしました", 2},
    {"unassigned variable to variable", "let a; let b = 1;\nb = a;", "", "一回も代入していない変数を使おうとしました", 2},
    {"logic of comparisons", "print(1 < 2 && 3 > 2); print(1 > 2 || 0);", "true\n0.000000\n"},
    {"alternative: a later value of a case", "ascent(i in 0..5) { alternative(i) case(0, 2) { print(\"a\"); }"
     " case(1, 3, 4) { print(\"b\"); } }", "a\nb\na\nb\nb\n"},
    {"alternative: computed values and nesting", "let k = 2; ascent(i in 0..4) { alternative(i) case(k - 1) {"
     " alternative(k) case(2) { print(\"in\"); } others { print(\"no\"); } } case(k) { print(i); }"
     " others { print(\"o\"); } }", "o\nin\n2.000000\no\n"},
    {"alternative: break from a case body", "let n = 0; loop { n++; alternative(n) case(3) { break; } } print(n);",
     "3.000000\n"},
    // Longer arithmetic runs at once on reals; anything else in it takes the single steps.
    {"longer arithmetic on other kinds", "let c = 'A'; let b = true; let s = \"12abc\"; print(c * 2 + 1 - b);"
     " print(s * 2 + 1 - 0); let x = 10; let y = 20; print(x * 0.5 + y * 0.25 - 3);",
     "130.000000\n25.000000\n7.000000\n"},
    {"unassigned operand deep in longer arithmetic", "let x = 1; let u;\nlet y = x * 2 +\n x * 3 -\n u * 4;", "",
     "一回も代入していない変数を使おうとしました", 4},
    {"longer arithmetic stored into a string", "let s = \"a\"; let x = 2;\ns = x * 2 + x * 3;", "",
     "代入によって型が変えられようとしました", 2},
    {"longer arithmetic compared", "let x = 3; if (x * 2 + 1 > x * x - 3) { print(1); } else { print(2); }"
     " let t = x * 2 - x * 2 == 0; print(t);", "1.000000\ntrue\n"},
    {"longer arithmetic with its operands read by the rows", "let x = 7; let y = 2; let n = 0 / 0;"
     " print(x % y + x / y * 2 - (x - y) % 3); print(x * 2 + 1 < y * 8); print(n * 1 + 0 > y);"
     " print(y - x * 3 >= 0 - 19); let c = 'a'; print(x * 2 + c - y);",
     "6.000000\ntrue\ntrue\ntrue\n109.000000\n"},
    {"every test of a comparison on each outcome", "let v = [1, 2, 0 / 0]; ascent(i in 0..3) { ascent(j in 0..2) {"
     " let x = v[i]; let y = v[j]; let s = \"\"; if (x < y) { s = s ~ \"<\"; } if (x <= y) { s = s ~ \"l\"; }"
     " if (x == y) { s = s ~ \"=\"; } if (x != y) { s = s ~ \"!\"; } if (x > y) { s = s ~ \">\"; }"
     " if (x >= y) { s = s ~ \"g\"; } print(s); } }", "l=g\n<l!\n!>g\nl=g\n!>g\n!>g\n"},
    // `s += a[i]` is stored at once when s and the element are reals; anything else takes the single
    // steps, with their results and errors.
    {"an element added into a variable", "let a = [1, 2, 4]; let s = 10; ascent(i in 0..3) { s += a[i]; }"
     " s -= a[0]; let t; t = s * a[2]; s %= a[1]; let c = ['a', 'b']; let u = 1; u += c[1];"
     " print(s); print(t); print(u);", "0.000000\n64.000000\n99.000000\n"},
    {"an element added past the array's end", "let a = [1]; let s = 0;\ns += a[1];", "", "配列のサイズを超えています", 2},
    {"an element added at a fraction", "let a = [1, 2]; let s = 0;\ns += a[0.5];", "", "小数点以下があります", 2},
    {"an element of a non-array added", "let a = 3; let s = 0;\ns += a[0];", "", "配列以外にindexを使いました", 2},
    {"an element added to a string", "let a = [1]; let s = \"x\";\ns += a[0];", "", "型が一致しません", 2},
    {"an element added stored into a string", "let a = [1]; let s = \"x\"; let k = 2;\ns = k + a[0];", "",
     "代入によって型が変えられようとしました", 2},
    {"an element added into an unassigned variable", "let a = [1]; let s;\ns += a[0];", "",
     "一回も代入していない変数を使おうとしました", 2},
    // Groups read a real constant from the instruction itself, every bit of it; a constant of any
    // other kind beside them takes the single steps.
    {"real constants keep every bit in groups", "let x = 0.2; let k = 1; let d = x - 0.1; print(d == 0.1);"
     " let m = k + 1099511627777; print(m - 1099511627776); if (x < 0.2) { print(1); } if (x <= 0.2) { print(2); }"
     " function h { return 0.3; } print(h() * 0.5); print(h() == 0.3); print(h() - 0.1 == 0.2);",
     "true\n2.000000\n2.000000\n0.150000\ntrue\nfalse\n"},
    {"constants of other kinds beside the real groups", "let s = \"ab\"; let b = true; let c = 'b';"
     " print(s == \"ab\"); print(b != false); print(c > 'a'); print(c < 'a'); let w = s ~ \"c\"; print(w);",
     "true\ntrue\ntrue\nfalse\nabc\n"},
    {"a string constant in a real group's place", "let x = 1; print(x - \"a\");\nprint(x < \"a\");",
     "1.000000\n", "型が違う値同士を比較しようとしました", 2},
    {"each iteration's task keeps its loop variable", "@E { ascent(i in 0..3) { task t { yield; print(i); } t; }"
     " yield; print(\"e\"); }", "0.000000\n1.000000\n2.000000\ne\n", nullptr, 0, "E"},
};

// Halves round upwards, not away from zero: 2.5 becomes 3 but -2.5 becomes -2. Stepping a
// character below \x0 wraps to \xFFFF, whereas booleans stop at their ends, successor(true) being
// true again. erase returns a new array and leaves its argument alone, which the second print of a
// checks. compare gives -1 or 1 from the first differing element, so [2] beats the longer [1, 5];
// when one value is a prefix of the other, as "ab" is of "abc", the shorter is less.
const program_case kBuiltins[] = {
    {"rounding", "print(round(2.5)); print(round(-2.5)); print(trunc(-2.7)); print(truncate(2.7)); print(ceil(1.2)); print(floor(-1.2));",
     "3.000000\n-2.000000\n-2.000000\n2.000000\n2.000000\n-2.000000\n"},
    {"steps", "print(predecessor(\\x0) == \\xFFFF); print(successor(false)); print(successor(true)); print(predecessor(true));",
     "true\ntrue\ntrue\nfalse\n"},
    {"constants", "print(pi); print(true); print(false);", "3.141593\ntrue\nfalse\n"},
    {"array sum", "print([1, 2] + [10, 20]); print([5] - [1]); print([] + []);", "[11.000000,22.000000]\n[4.000000]\n\n"},
    {"index", "print([5, 6][1]);", "6.000000\n"},
    {"slice and erase", "print(\"abcd\"[2..2]); let a = [1, 2, 3]; print(erase(a, 1)); print(a);",
     "\n[1.000000,3.000000]\n[1.000000,2.000000,3.000000]\n"},
    {"concatenate", "print([] ~ \"cd\"); print(\"ab\" ~ \"\"); let a = [1]; a = a ~ [2]; print(a);",
     "cd\nab\n[1.000000,2.000000]\n"},
    {"compare", "print(compare(\"ab\", \"abc\")); print(compare([2], [1, 5])); print(compare(\"b\", \"a\")); print(compare(false, true));",
     "-1.000000\n1.000000\n1.000000\n-1.000000\n"},
    {"assert true", "assert(true, \"no\"); print(1);", "1.000000\n"},
};

// These programs compile and then stop at the listed line. The empty outputs matter: the failing
// print must not have written part of its value. The assert row shows the other half, keeping the
// 1.000000 printed before the failure and requiring that print(2) is not reached. An array emptied
// by erase still remembers its element type, so assigning "" to it is refused although both are
// empty. Reading x[0] and writing x[0] on a real give different messages, because the store is
// reported as index! and the read as index.
const program_case kRuntimeErrors[] = {
    {"unassigned", "let x;\nprint(x);", "", "一回も代入していない変数を使おうとしました", 2},
    {"type change", "let a = 1;\na = \"s\";", "", "代入によって型が変えられようとしました", 2},
    {"empty arrays keep their type", "let a = [1]; a = erase(a, 0); a = \"\";", "", "代入によって型が変えられようとしました", 1},
    {"length mismatch", "print([1, 2] + [1]);", "", "長さが一致しません", 1},
    {"array type mismatch", "print([1] + \"a\");", "", "型が一致しません", 1},
    {"index bounds", "let b = [1];\n\nprint(b[2]);", "", "配列のサイズを超えています", 3},
    {"index fraction", "print([5, 6][0.5]);", "", "小数点以下があります", 1},
    {"index of non-array", "let x = 5; print(x[0]);", "", "配列以外にindexを使いました", 1},
    {"index! of non-array", "let x = 5; x[0] = 1;", "", "配列以外にindex!を使いました", 1},
    {"slice bounds", "print(\"abcd\"[3..2]);", "", "配列のサイズを超えています", 1},
    {"slice fractions", "print(\"abcd\"[0.5..2]);", "", "開始位置に小数点以下があります", 1},
    {"slice end fraction", "print(\"abcd\"[0..1.5]);", "", "終端位置に小数点以下があります", 1},
    {"slice of non-array", "print(slice(1, 0, 0));", "", "配列以外にsliceを使いました", 1},
    {"erase fraction", "print(erase([1], 0.5));", "", "削除位置に小数点以下があります", 1},
    {"erase of non-array", "print(erase(1, 0));", "", "配列以外にeraseを使いました", 1},
    {"append type", "print([1, \"a\"]);", "", "型が一致しません", 1},
    {"empty string is not an array of arrays", "print([[1], []]);", "", "型が一致しません", 1},
    {"append to non-array", "print(append(1, 2));", "", "配列以外にappendを使いました", 1},
    {"concatenate types", "print(\"ab\" ~ [1]);", "", "型が一致しません", 1},
    {"concatenate non-array", "print(1 ~ [1]);", "", "配列以外にconcatenateを使いました", 1},
    {"compare types", "print(1 == \"1\");", "", "型が違う値同士を比較しようとしました", 1},
    {"compare with empty value", "function f { }\nprint(f == 1);", "", "型が違う値同士を比較しようとしました", 2},
    {"empty value in an array literal", "function f { } let x = [f];", "", "型が一致しません", 1},
    {"successor of array", "let a = [1]; a++;", "", "この型の値にsuccessorは使えません", 1},
    {"predecessor of array", "let a = [1]; a--;", "", "この型の値にpredecessorは使えません", 1},
    {"assert", "print(1);\nassert(false, \"text\");\nprint(2);", "1.000000\n", "text", 2},
    {"compound assignment of a routine", "function f { } f += 1;", "", "一回も代入していない変数を使おうとしました", 1},
    {"line counts literal line feeds once", "let s = \"a\nb\";\nlet x;\nprint(x);", "",
     "一回も代入していない変数を使おうとしました", 3},
};

const program_case kCompileErrors[] = {
    {"leftover", "let a = 1\nlet b = 2", nullptr, "解釈できないものがあります(「;」を忘れていませんか)", 2},
    {"comparison chain", "let x = 1 < 2 < 3;", nullptr, "解釈できないものがあります(「;」を忘れていませんか)", 1},
    {"missing close brace", "local { let a = 1 let b = 2 }", nullptr, "\"}\"が必要です", 1},
    {"missing open brace", "local print(1);", nullptr, "\"{\"が必要です", 1},
    {"if without parentheses", "let x = 1;\nif x { }", nullptr, "\"(\"が必要です", 2},
    {"missing close paren", "print(1;", nullptr, "\")\"が必要です", 1},
    {"assign in condition", "let a; if (a = 1) { }", nullptr, "\"==\"と間違えてませんか？", 1},
    {"sub in expression", "sub s { } let x = s;", nullptr, "subやtaskは式中で呼べません", 1},
    {"return value in task", "task t {\n return 1; }", nullptr, "ここはfunctionの中ではありません", 2},
    {"return value in sub", "sub s { return 1; }", nullptr, "ここはfunctionの中ではありません", 1},
    {"event below top level", "sub s { @E { } }", nullptr, "イベントを深い階層に記述することはできません", 1},
    {"top-level routine named like a builtin", "function add(a, b) { return 1; }", nullptr,
     "同じスコープで同名のルーチンが複数宣言されています", 1},
    {"duplicate routine", "sub a { }\nsub a { }", nullptr, "同じスコープで同名のルーチンが複数宣言されています", 2},
    {"second result", "function f { let result; }", nullptr, "同じスコープで同名の変数が複数宣言されています", 1},
    {"undeclared", "undefinedname;", nullptr, "undefinednameは未定義の識別子です", 1},
    {"argument count", "function f(a) { } f;", nullptr, "fの引数の数が違います", 1},
    {"argument count in expression", "function f(a) { return a; } print(f(1, 2));", nullptr, "fの引数の数が違います", 1},
    {"call of variable", "let v = 1; v(2);", nullptr, "変数は関数やsubのようには呼べません", 1},
    {"invalid operand", "let x = ;", nullptr, "項として無効な式があります", 1},
    {"prefix increment is not an operand", "let x = 1; let y = ++x;", nullptr, "項として無効な式があります", 1},
    {"unclosed array", "let x = [1;", nullptr, "\"]\"が必要です", 1},
    {"unclosed absolute", "let x = (|1;", nullptr, "\"|)\"が必要です", 1},
    {"indexed assignment without =", "let a = [1]; a[0] 5;", nullptr, "\"=\"が必要です", 1},
    {"nested indexed assignment", "let a = [[1]]; a[0][0] = 5;", nullptr, "\"=\"が必要です", 1},
    {"ascent without in", "ascent(i 0..3) { }", nullptr, "inが必要です", 1},
    {"ascent without range", "ascent(i in 0 3) { }", nullptr, "\"..\"が必要です", 1},
    {"ascent without paren", "ascent i in 0..3 { }", nullptr, "\"(\"が必要です", 1},
    {"declaration without name", "let = 1;", nullptr, "識別子が必要です", 1},
    {"routine without name", "function (a) { }", nullptr, "識別子が必要です", 1},
    {"parameter without name", "function f(let) { }", nullptr, "仮引数が必要です", 1},
    {"parameters on a sub", "sub s(a) { }", nullptr, "\")\"が必要…というか\"(\"要らんです", 1},
    {"operator override with wrong argc", "@Main { function add(a) { } print(1 + 2); }", nullptr,
     "演算子に対応する関数が上書き定義されましたが引数の数が違います", 1},
    {"operator redefined as a task", "@Main { task add(a, b) { } print(1 + 2); }", nullptr,
     "subやtaskは式中で呼べません", 1},
    {"single period", "let x = 3. ;", nullptr, "単独のピリオドはこのスクリプトでは使いません", 1},
    {"long char literal", "let c = 'ab';", nullptr, "文字型の値の長さは1だけです", 1},
    {"double-byte char literal", "let c = '\xA4\xA2';", nullptr, "文字型の値の長さは1だけです", 1},
    {"bad escape", "let c = \\q;", nullptr, "特殊文字が変です(「\"...\"」を忘れていませんか)", 1},
    {"escape then string", "let c = \\n \"a\";", nullptr, "解釈できないものがあります(「;」を忘れていませんか)", 1},
    {"first token", ".", nullptr, "単独のピリオドはこのスクリプトでは使いません", 1},
    {"single ampersand", "let x = 1 & 2;", nullptr, "解釈できないものがあります(「;」を忘れていませんか)", 1},
    {"invalid byte", "let x = 1;\n\xA4\xA2", nullptr, "解釈できないものがあります(「;」を忘れていませんか)", 2},
    {"assignment to a routine", "function f { } f = 1;", nullptr, "関数やsubには代入できません", 1},
    {"operator hidden by a variable", "let add = 1; print(1 + 2);", nullptr, "演算子に対応する関数が変数で隠されています", 1},
    {"unclosed string", "let s = \"abc", nullptr, "\"\"\"が必要です", 1},
    {"pre-scan error reports its own line", "sub a { }\nlocal { }\nsub a { }", nullptr,
     "同じスコープで同名のルーチンが複数宣言されています", 3},
};

// "real numbers scan by digits" depends on a sign. With correctly rounded doubles, 0.3 - 0.1 * 3
// is about -5.6e-17, which would print as -0.000000. The expected 0.000000 therefore fixes how the
// script's scanner builds its literals, and swapping in a standard parser such as strtod would
// change the result. The remainder rows guard signs in the same way: -6 % 3 keeps the dividend's
// minus on a zero result.
TEST(ScriptLanguage, Operators) {
  for (const auto& c : kOperators) check(c);
}
// Several rows check that a frame outlives the code that made it. In "a loop's body held by its
// task" the three turns start tasks whose v is 0, 1 and 2; they print after the loop has ended, so
// reusing one frame for all turns would print a single value three times. Where no task holds the
// frame, a reused one must still look new: z set on one turn has to be unassigned on the next.
// Storing an array into its own element must take the old contents, giving [[[1]]] and not a
// cycle.
TEST(ScriptLanguage, Statements) {
  for (const auto& c : kStatements) check(c);
}
TEST(ScriptLanguage, Bodies) {
  for (const auto& c : kBodies) check(c);
}
// Growing in place is allowed only if no other variable, element or task can see it, and these
// rows hold the old value in each of those ways. The right side is also read before the change:
// [length(a)] adds 1, not 2. For the size limit, 21 doublings take "ab" to 2^22 = 4194304
// elements; the 22nd and the two single additions must then leave the string as it is, still
// ending in b. An empty left side adopts the right side's element type, so storing that result
// back into a string variable fails.
TEST(ScriptLanguage, Growth) {
  for (const auto& c : kGrowth) check(c);
}
// The operand's kind decides between arithmetic and array work. "12abc" * 2 + 1 - 0 uses the
// leading number and gives 25, but adding a real to a string with += is an array sum and fails as
// a type mismatch. Subtraction of "a" from 1 gives 1, while comparing the two is an error. For
// NaN, == and < are false and !=, > and >= are true, so the last two lines of the comparison grid
// read !>g. A shortcut built on the processor's own comparisons would get > wrong here.
TEST(ScriptLanguage, OperandKinds) {
  // Grouped steps must match single ones. With x = 7 and y = 2, the mixed expression is 1 + 7 - 2
  // = 6, and 14 + 97 - 2 = 109 once 'a' takes part. In the element row s goes 10, 11, 13, 17, then
  // 16; t is 16 * 4 = 64, s % 2 is 0, and u is 1 + 98 = 99. The large constant is 2^40 + 1: adding
  // k and taking 2^40 away must leave exactly 2, which a single-precision constant would lose.
  for (const auto& c : kOperandKinds) check(c);
}
// Equal slice bounds are valid and give an empty value, so "abcd"[2..2] prints a bare line; it
// takes a start beyond the end, as in the runtime error rows, to fail. An assertion that holds
// prints nothing, and its text argument must not appear in the output.
TEST(ScriptLanguage, Builtins) {
  for (const auto& c : kBuiltins) check(c);
}
// Some mistakes are left until the statement runs. Compound assignment to a routine is one: f += 1
// reports an unassigned variable here, while plain f = 1 is refused by the compiler with its own
// message. Moving such a check to the other stage changes which table the row belongs in.
TEST(ScriptLanguage, RuntimeErrors) {
  for (const auto& c : kRuntimeErrors) check(c);
}
// Several rows mark where the grammar stops. Comparisons don't chain, so the second < in 1 < 2 < 3
// is leftover text, and an assignment accepts one index, so a second bracket is reported as a
// missing "=". Messages about unknown names or argument counts contain the identifier itself,
// which ties those rows to the names used in their programs.
TEST(ScriptLanguage, CompileErrors) {
  for (const auto& c : kCompileErrors) check(c);
}

TEST(ScriptLanguage, EmptySourceCompiles) {
  outcome o = run("");
  EXPECT_FALSE(o.compile_error);
  EXPECT_EQ(o.output, "");
}

}  // namespace
