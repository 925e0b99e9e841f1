// The script constants seen from scripts of each kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "script/script_constants.h"
#include "script/script_machine.h"
#include "tests/script/script_harness.h"

namespace {

using namespace script;

// Compiles a short script against the constant table of one script kind and returns what it
// printed, so the tests can check values and availability as a script sees them. A compile error
// gives an empty result and, if asked for, its message; on success the error string is left
// untouched, so an empty one means that the names were known. The later tests skip the compiler
// and count the table rows and their functions directly.
std::string run_kind(script_kind kind, const char* text, std::string* error = nullptr) {
  // Static because each engine is handed a pointer to it; one registry serves all the runs.
  static type_registry types;
  auto rows = script_test::harness_rows(constant_rows(kind));
  auto engine = std::make_shared<script_engine>(&types, text, static_cast<int>(rows.size()), rows.data());
  if (engine->get_error()) {
    if (error) *error = engine->get_error_message();
    return "";
  }
  std::string out;
  script_machine m(engine);
  m.set_owner(&out);
  m.run();
  return out;
}

// Shot colours come in groups of eight: RED01 is -65536, ORANGE01 seven higher, RED02 eight
// higher. WHITE has offset 6, so WHITE11 = -65536 + 5 * 8 + 6 = -65490 and is in the sixth group;
// the suffix is not a plain count.
TEST(ScriptConstants, Values) {
  EXPECT_EQ(run_kind(script_kind::shot,
                     "print(RED01 + 1 == GREEN01); print(RED01); print(ORANGE01); print(RED02); print(WHITE11);"
                     "print(WHITE32); print(ORANGE32); print(NULL); print(ENEMY_X == MOVE_SLOW); print(ALL); print(SHOT);"),
            "true\n-65536.000000\n-65529.000000\n-65528.000000\n-65490.000000\n-65442.000000\n-65441.000000\n"
            "2147483647.000000\ntrue\n256.000000\n257.000000\n");
  EXPECT_EQ(run_kind(script_kind::dialogue, "print(TEXT_WHITE); print(USER_PLAYER); print(BACK);"),
            "8.000000\n-1.000000\n3.000000\n");
}

TEST(ScriptConstants, AvailabilityByKind) {
  struct row {
    script_kind kind;
    const char* name;
    bool present;
  };
  const row rows[] = {
      {script_kind::spell, "OBJ_SPELL", true},   {script_kind::shot, "OBJ_SPELL", false},
      {script_kind::enemy, "OBJ_SPELL", false},  {script_kind::dialogue, "RED01", false},
      {script_kind::dialogue, "SERAN_A", true},  {script_kind::stage, "VERMA", false},
      {script_kind::player, "VERMA", true},      {script_kind::player, "PLAYER", false},
      {script_kind::shot, "SEQUENCE", true},     {script_kind::enemy, "COODINATE_TYPE_PARENT", true},
      {script_kind::shot, "ITEM_1UP", false},    {script_kind::stage, "LEFT", false},
      {script_kind::dialogue, "TEXT_RED", true}, {script_kind::stage, "MOVE_NORMAL", true},
      {script_kind::enemy, "CHILD", true},       {script_kind::shot, "CHILD", false},
      {script_kind::stage, "CHILD", false},
  };
  for (const row& r : rows) {
    std::string error;
    // Only compiling matters here: a name missing from the kind's table stops the script with an
    // error, and the printed output is ignored.
    run_kind(r.kind, (std::string("let x = ") + r.name + ";").c_str(), &error);
    EXPECT_EQ(error.empty(), r.present) << r.name << " " << static_cast<int>(r.kind) << " " << error;
  }
}

// Rows and distinct names per table: the player table lists MULTIPLY and SUBTRACT a second time.
TEST(ScriptConstants, RowsPerTable) {
  struct Case {
    script_kind kind;
    size_t rows, names;
  };
  const Case cases[] = {{script_kind::enemy, 150, 150},
                        {script_kind::shot, 143, 143},
                        {script_kind::spell, 141, 141},
                        {script_kind::player, 142, 140}};
  // The set drops repeated names, so the player's 142 rows leave 140 names while the other tables
  // lose none.
  for (const Case& c : cases) {
    const std::vector<builtin_row> rows = constant_rows(c.kind);
    std::set<std::string> names;
    for (const builtin_row& r : rows) names.insert(r.name);
    EXPECT_EQ(rows.size(), c.rows) << static_cast<int>(c.kind);
    EXPECT_EQ(names.size(), c.names) << static_cast<int>(c.kind);
  }
}

// Names with equal values can share a function, so all six tables together need only 116, fewer
// than the 150 names of the enemy table alone. Adding a constant with a new value changes this
// number.
TEST(ScriptConstants, OneFunctionPerValue) {
  std::set<native_function> functions;
  size_t names = 0;
  for (script_kind k : {script_kind::enemy, script_kind::player, script_kind::shot, script_kind::spell,
                        script_kind::stage, script_kind::dialogue})
    for (const builtin_row& r : constant_rows(k)) {
      functions.insert(r.function);
      EXPECT_EQ(r.argc, 0);
      ++names;
    }
  EXPECT_EQ(functions.size(), 116u);
  EXPECT_GT(names, 0u);
}

}  // namespace
