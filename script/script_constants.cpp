/*
 * Builds the table of named constants that a script of a given kind can use. Each row pairs a name
 * with a native function that returns one fixed number, so a constant is read by calling a
 * builtin. The small tables below are shared between kinds, and constant_rows joins the ones a
 * kind needs into a new list. Rows hold plain pointers to their names, which are therefore
 * literals or strings that live as long as the program.
 */
#include "script/script_constants.h"

#include <array>
#include <string>
#include <utility>

#include "framework/graphics/blend_mode.h"
#include "script/script_machine.h"

namespace script {

namespace {

// One native function per distinct value, shared by every name with that value.
template <int Value>
script_value* constant(script_value* result, script_machine* machine, int, script_value*) {
  *result = script_value(machine->get_registry()->real_type(), static_cast<double>(Value));
  // The number is stored as a real in the caller's slot, whole values included, and the machine
  // and arguments play no part in it.
  return result;
}

// Makes one function for each G at compile time, since the value is a template argument and cannot
// come from a run-time loop. G = 0 gives -65536 and G = 95 gives -65441.
template <int... G>
constexpr std::array<native_function, sizeof...(G)> shot_graphic_functions(std::integer_sequence<int, G...>) {
  return {constant<-65536 + G>...};
}
constexpr auto kShotGraphic = shot_graphic_functions(std::make_integer_sequence<int, 96>{});

// The order here and in kGroups fixes each name's value: index 8 * group + colour. BLUE02 is
// colour 2 of group 1, so index 10 and value -65526. Reordering either list would silently change
// what scripts get.
const char* const kColours[8] = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "AQUA", "WHITE", "ORANGE"};
const char* const kGroups[12] = {"01", "02", "03", "04", "05", "11", "12", "21", "22", "23", "31", "32"};

// Names built at start-up and kept for the program's life: rows point at them.
const std::vector<std::string>& shot_graphic_names() {
  // Filled once, then never changed: growing the vector or editing a string could move the
  // characters that rows already point at.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(96);
    for (int g = 0; g < 12; ++g)
      for (int c = 0; c < 8; ++c) n[8 * g + c] = std::string(kColours[c]) + kGroups[g];
    return n;
  }();
  return names;
}

// Values are unique only within a family of names: KEY_FREE and VK_LEFT are both 0 and share one
// function, so a value alone doesn't tell which name was used.
const builtin_row kFive[] = {
    {"NULL", constant<2147483647>, 0}, {"ALL", constant<256>, 0}, {"SHOT", constant<257>, 0},
    {"KEY_FREE", constant<0>, 0}, {"KEY_PUSH", constant<1>, 0}, {"KEY_PULL", constant<2>, 0},
    {"KEY_HOLD", constant<3>, 0}, {"VK_LEFT", constant<0>, 0}, {"VK_RIGHT", constant<1>, 0},
    {"VK_UP", constant<2>, 0}, {"VK_DOWN", constant<3>, 0}, {"VK_SHOT", constant<8>, 0},
    {"VK_SLOWMOVE", constant<9>, 0}, {"VK_BOMB", constant<10>, 0}, {"VK_SKIP", constant<11>, 0},
    {"VK_USER", constant<13>, 0}, {"ALPHA", constant<kBlendAlpha>, 0}, {"ADD", constant<kBlendAdd>, 0},
    {"MULTIPLY", constant<kBlendMultiply>, 0}, {"SUBTRACT", constant<kBlendSubtract>, 0}, {"OBJ_ENEMY", constant<1>, 0},
    {"OBJ_SHOT", constant<2>, 0}, {"OBJ_LASER", constant<3>, 0}, {"OBJ_SINUATE_LASER", constant<4>, 0},
    {"OBJ_EFFECT", constant<5>, 0}, {"PRIMITIVE_TRIANGLELIST", constant<4>, 0},
    {"PRIMITIVE_TRIANGLESTRIP", constant<5>, 0}, {"PRIMITIVE_TRIANGLEFAN", constant<6>, 0},
    {"ENEMY_X", constant<7>, 0}, {"ENEMY_Y", constant<8>, 0}, {"ENEMY_LIFE", constant<9>, 0},
    {"MOVE_SLOW", constant<7>, 0}, {"MOVE_NORMAL", constant<8>, 0},
};
const builtin_row kSix[] = {
    {"SERAN_A", constant<0>, 0}, {"SERAN_B", constant<1>, 0}, {"TOVELA_A", constant<10>, 0},
    {"TOVELA_B", constant<11>, 0}, {"MIRENNE_A", constant<20>, 0}, {"MIRENNE_B", constant<21>, 0},
    {"USER_PLAYER", constant<-1>, 0}, {"PLAYER_SPEED_HIGH", constant<10>, 0},
    {"PLAYER_SPEED_LOW", constant<11>, 0},
};
const builtin_row kSpellOnly[] = {{"OBJ_SPELL", constant<6>, 0}};
const builtin_row kCutIn[] = {{"VERMA", constant<5>, 0}, {"KESTRA", constant<6>, 0}};
// The player table lists these two blend modes a second time, after the cut-in styles.
const builtin_row kPlayerRepeats[] = {{"MULTIPLY", constant<kBlendMultiply>, 0},
                                      {"SUBTRACT", constant<kBlendSubtract>, 0}};
const builtin_row kDirection[] = {{"PLAYER", constant<0>, 0}, {"ABSOLUTE", constant<1>, 0}, {"SEQUENCE", constant<2>, 0}};
const builtin_row kEnemyOnly[] = {
    {"ITEM_1UP", constant<0>, 0}, {"ITEM_BOMB", constant<1>, 0}, {"ITEM_SCORE", constant<2>, 0},
    {"COODINATE_TYPE_ABSOLUTE", constant<0>, 0}, {"COODINATE_TYPE_RELATIVE", constant<1>, 0},
    {"COODINATE_TYPE_PARENT", constant<2>, 0}, {"CHILD", constant<258>, 0},
};
const builtin_row kDialogueOnly[] = {
    {"LEFT", constant<0>, 0}, {"RIGHT", constant<1>, 0}, {"FRONT", constant<2>, 0}, {"BACK", constant<3>, 0},
    {"TEXT_RED", constant<2>, 0}, {"TEXT_GREEN", constant<3>, 0}, {"TEXT_BLUE", constant<4>, 0},
    {"TEXT_YELLOW", constant<5>, 0}, {"TEXT_PURPLE", constant<6>, 0}, {"TEXT_AQUA", constant<7>, 0},
    {"TEXT_WHITE", constant<8>, 0},
};

// N is deduced from the array itself, so a row added to a table is picked up without a count to
// update.
template <size_t N>
void add(std::vector<builtin_row>& rows, const builtin_row (&table)[N]) {
  rows.insert(rows.end(), table, table + N);
}

}  // namespace

// The kinds differ only in which tables are joined. A spell gets 96 + 33 + 9 + 1 + 2 = 141 rows, a
// dialogue 9 + 11 = 20.
std::vector<builtin_row> constant_rows(script_kind kind) {
  std::vector<builtin_row> rows;
  const bool dialogue = kind == script_kind::dialogue;
  if (!dialogue) {
    const auto& names = shot_graphic_names();
    // Name i and function i must describe the same graphic; both lists hold 96 entries in the same
    // order.
    for (int i = 0; i < 96; ++i) rows.push_back({names[i].c_str(), kShotGraphic[i], 0});
    add(rows, kFive);
  }
  add(rows, kSix);
  if (kind == script_kind::spell) add(rows, kSpellOnly);
  if (kind == script_kind::enemy || kind == script_kind::player || kind == script_kind::shot ||
      kind == script_kind::spell)
    add(rows, kCutIn);
  // A player's list thus holds MULTIPLY and SUBTRACT twice. Both rows of a name give the same
  // value, so it doesn't matter which one a lookup finds.
  if (kind == script_kind::player) add(rows, kPlayerRepeats);
  if (kind == script_kind::enemy || kind == script_kind::shot) add(rows, kDirection);
  if (kind == script_kind::enemy) add(rows, kEnemyOnly);
  if (dialogue) add(rows, kDialogueOnly);
  return rows;
}

}  // namespace script
