// The language's own table, row by row: the compiler finds operators by these names and argument
// counts, so a drifting row would change what every operator means.
#include <gtest/gtest.h>

#include <string>

#include "script/language_builtins.h"

namespace {

TEST(LanguageTable, HoldsItsRowsInOrder) {
  struct expected {
    const char* name;
    int argc;
  };
  const expected rows[] = {
      {"true", 0},      {"false", 0},     {"pi", 0},           {"length", 1},       {"not", 1},
      {"negative", 1},  {"predecessor", 1}, {"successor", 1},  {"round", 1},        {"trunc", 1},
      {"truncate", 1},  {"ceil", 1},      {"floor", 1},        {"absolute", 1},     {"add", 2},
      {"subtract", 2},  {"multiply", 2},  {"divide", 2},       {"remainder", 2},    {"power", 2},
      {"index", 2},     {"index!", 2},    {"slice", 3},        {"erase", 2},        {"append", 2},
      {"concatenate", 2}, {"compare", 2}, {"assert", 2},
  };
  ASSERT_EQ(script::language_row_count(), 28);
  const script::builtin_row* table = script::language_rows();
  for (int i = 0; i < 28; ++i) {
    EXPECT_EQ(std::string(table[i].name), rows[i].name) << "row " << i;
    EXPECT_EQ(table[i].argc, rows[i].argc) << rows[i].name;
    EXPECT_NE(table[i].function, nullptr) << rows[i].name;
  }
  EXPECT_EQ(table[9].function, table[10].function) << "trunc and truncate are one function";
}

}  // namespace
