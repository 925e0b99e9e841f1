// Every assembled builtin table holds exactly the listed rows of the families built so far, with one
// function per listed body, plus its kind's constants.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_constants.h"
#include "stg/builtin/builtin_tables.h"
#include "tests/builtins/table_manifest.h"

namespace builtintest {
namespace {

using script::script_kind;

// The families whose rows have joined their tables.
const std::set<std::string> kBuiltFamilies = {"movement", "creation", "spellcard", "programs", "math",
                                              "queries",  "state",    "system",    "resources", "enemy",
                                              "shotdirection", "spell", "events", "objects", "stage",
                                              "shotscript", "shotfromscript", "debug", "commondata", "player"};

// One line of kTableManifest. A name may stand on several lines, so the tests tell lines apart by
// address and not by name.
struct ManifestLine {
  std::string name;
  int32_t argc;
  std::string family;
  std::set<script_kind> kinds;
  bool again = false;  // a second row of another line's body
};

// Reads a kind list: "all", "five" (all but dialogue) or names joined by commas, so that
// "event,stage" gives dialogue and stage. Note that the manifest's word for the dialogue kind is
// "event".
std::set<script_kind> ParseKinds(const std::string& list) {
  static const std::map<std::string, script_kind> byName = {
      {"spell", script_kind::spell}, {"enemy", script_kind::enemy},   {"event", script_kind::dialogue},
      {"player", script_kind::player}, {"shot", script_kind::shot}, {"stage", script_kind::stage}};
  if (list == "all") return {script_kind::spell, script_kind::enemy, script_kind::dialogue,
                             script_kind::player, script_kind::shot, script_kind::stage};
  if (list == "five") return {script_kind::spell, script_kind::enemy, script_kind::player, script_kind::shot,
                              script_kind::stage};
  std::set<script_kind> kinds;
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');) {
    EXPECT_TRUE(byName.count(name)) << name;
    // The expectation above reports an unknown name but does not stop the function, and at() would
    // throw on it, so the name is looked up again before use.
    if (byName.count(name)) kinds.insert(byName.at(name));
  }
  return kinds;
}

// Splits the manifest at line ends and each line at white space, skipping empty lines. Fields are
// read in a fixed order, so a kind list must not contain spaces.
std::vector<ManifestLine> Manifest() {
  std::vector<ManifestLine> lines;
  std::stringstream in(kTableManifest);
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    std::stringstream fields(text);
    ManifestLine line;
    std::string kinds;
    std::string again;
    // The fifth field is optional: on a line of four the last read fails and leaves again empty,
    // which the check below accepts.
    fields >> line.name >> line.argc >> line.family >> kinds >> again;
    line.kinds = ParseKinds(kinds);
    EXPECT_TRUE(again.empty() || again == "again") << text;
    line.again = again == "again";
    lines.push_back(line);
  }
  return lines;
}

const script_kind kKinds[] = {script_kind::spell, script_kind::enemy, script_kind::dialogue,
                              script_kind::player, script_kind::shot, script_kind::stage};

// Checks the manifest against itself, without looking at an assembled table or at kBuiltFamilies.
// A line added for the enemy kind therefore changes the count here, even if its family is not
// built yet.
TEST(BuiltinTables, TheManifestAddsUpToTheEnemyTable) {
  // 418 rows: 268 functions, the 149 enemy constants and CHILD.
  int functions = 0;
  std::set<std::string> names;
  for (const ManifestLine& line : Manifest())
    if (line.kinds.count(script_kind::enemy)) {
      ++functions;
      EXPECT_TRUE(names.insert(line.name).second) << line.name << " twice in the enemy table";
    }
  EXPECT_EQ(functions, 268);
  EXPECT_EQ(script::constant_rows(script_kind::enemy).size(), 150u);
}

// Compares whole tables, so both a missing row and an unlisted one fail. When a new family joins
// the tables, its name must be added to kBuiltFamilies, or its rows show up as unexpected.
TEST(BuiltinTables, EveryTableHoldsTheBuiltRowsAndItsConstants) {
  // Must stay unchanged for the whole test, because bodies uses the addresses of its elements as
  // keys.
  const std::vector<ManifestLine> manifest = Manifest();
  // The function of each manifest line, as first met in a table.
  std::map<const ManifestLine*, script::native_function> bodies;
  for (script_kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Multisets, because a table may hold the same name with the same argument count twice; a set
    // would hide the loss of one of the two rows.
    std::multiset<std::pair<std::string, int32_t>> expected, actual;
    for (const ManifestLine& line : manifest)
      if (line.kinds.count(kind) && kBuiltFamilies.count(line.family)) expected.insert({line.name, line.argc});
    for (const script::builtin_row& row : script::constant_rows(kind)) expected.insert({row.name, row.argc});
    for (const script::builtin_row& row : stg::BuiltinTable(kind)) {
      actual.insert({row.name, row.argc});
      for (const ManifestLine& line : manifest) {
        if (line.name != row.name || !line.kinds.count(kind)) continue;
        // The first function met for a line is kept and later ones are compared with it. Rows are
        // matched by name and kind, not by argument count, so two rows of a listed name within one
        // table must share one function.
        auto [it, first] = bodies.insert({&line, row.function});
        EXPECT_EQ(it->second, row.function) << row.name << ": one body in every table of its line";
      }
    }
    EXPECT_EQ(actual, expected);
  }
  // A name on two lines has two bodies, unless one line is the other's second row.
  for (const auto& [line, function] : bodies)
    for (const auto& [other, otherFunction] : bodies) {
      // Only different lines of the same name are compared. Each pair comes up in both orders, so
      // the again mark works on whichever of the two lines carries it.
      if (line == other || line->name != other->name) continue;
      if (line->again || other->again)
        EXPECT_EQ(function, otherFunction) << line->name;
      else
        EXPECT_NE(function, otherFunction) << line->name;
    }
}

TEST(BuiltinTables, EveryTableHasItsSizeAndOnlyItsOwnDuplicateNames) {
  // Counted as assembled, constants included; the language's own rows are the compiler's. The stage
  // table has the 367 rows its builtins are named for.
  struct Size {
    script_kind kind;
    size_t rows;
    std::set<std::string> twice;  // the names the table holds on two rows
  };
  // The sizes count rows, not names. The player table's 351 rows hold 349 different names, because
  // MULTIPLY and SUBTRACT stand there twice each.
  const Size sizes[] = {
      {script_kind::spell, 322, {"AddBomb"}},
      {script_kind::enemy, 418, {}},
      {script_kind::dialogue, 117, {"GetPlayerType"}},
      {script_kind::player, 351, {"MULTIPLY", "SUBTRACT"}},
      {script_kind::shot, 356, {}},
      {script_kind::stage, 367, {}},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(static_cast<int>(size.kind));
    const stg::BuiltinRows& table = stg::BuiltinTable(size.kind);
    EXPECT_EQ(table.size(), size.rows);
    std::map<std::string, int> counts;
    for (const script::builtin_row& row : table) ++counts[row.name];
    std::set<std::string> twice;
    for (const auto& [name, count] : counts) {
      // The list of duplicates records just the name, so a third row of it would go unnoticed
      // without this limit.
      EXPECT_LE(count, 2) << name;
      if (count > 1) twice.insert(name);
    }
    EXPECT_EQ(twice, size.twice);
  }
}

// Compares addresses, not contents: a second request must give the same object, and another kind
// must have its own. Callers can then hold on to the reference.
TEST(BuiltinTables, AssembledOnceAndKept) {
  const stg::BuiltinRows* first = &stg::BuiltinTable(script_kind::enemy);
  EXPECT_EQ(&stg::BuiltinTable(script_kind::enemy), first);
  EXPECT_NE(&stg::BuiltinTable(script_kind::stage), first);
}

}  // namespace
}  // namespace builtintest
