/*
 * Looks up built-in bullet graphics in a table filled at compile time and mixes the colour of
 * their delay flash. MakeTable joins the compact cell lists with the delay colours into one flat
 * array ordered by group, then colour, so the lookup needs just a range check and a subtraction.
 * The table is constant, and the pointers handed out stay valid for the whole run.
 */
#include "stg/shot/builtin_shot_graphics.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "stg/effect/effect_colour.h"

namespace {

// By colour: red, green, blue, yellow, purple, aqua, white, orange. The same in every group.
constexpr ShotDelayColour kDelayColours[kShotColourCount] = {
    {128, 128, 32, 32},  {128, 32, 128, 32},  {128, 32, 32, 128},   {128, 128, 128, 32},
    {128, 128, 32, 128}, {32, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 64, 32},
};

// A group of one row: its top and bottom, and the left and right of each colour's cell.
struct RowGroup {
  int32_t top, bottom;
  int32_t x[kShotColourCount][2];
};

// Counted from 0. RowGroup has a single top and bottom and cannot describe cells in two rows, so
// this group's cells are listed in full.
constexpr int32_t kBigGroup = 2;  // the third group: 63 x 63 cells in two rows
constexpr SourceRect kBigCells[kShotColourCount] = {
    {448, 1, 511, 64},  {385, 1, 448, 64},  {322, 1, 385, 64},  {448, 64, 511, 127},
    {385, 64, 448, 127}, {322, 64, 385, 127}, {259, 1, 322, 64}, {259, 64, 322, 127},
};

// Groups 1, 2 and 4 to 12 in order (the third is kBigCells).
constexpr RowGroup kRowGroups[] = {
    {1, 20, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}, {101, 120}, {122, 141}, {142, 161}}},
    {64, 90, {{1, 27}, {29, 55}, {57, 83}, {85, 111}, {113, 139}, {141, 167}, {169, 195}, {197, 223}}},
    {94, 114, {{1, 21}, {22, 42}, {44, 64}, {66, 86}, {88, 108}, {110, 130}, {132, 152}, {154, 174}}},
    {161, 170, {{2, 11}, {13, 22}, {24, 33}, {35, 44}, {46, 55}, {57, 66}, {68, 77}, {79, 88}}},
    {22, 40, {{2, 11}, {15, 23}, {30, 39}, {44, 53}, {58, 67}, {73, 82}, {87, 96}, {100, 110}}},
    {117, 135, {{1, 14}, {16, 29}, {32, 45}, {48, 61}, {64, 77}, {80, 93}, {96, 109}, {112, 125}}},
    {41, 62, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}, {101, 120}, {121, 140}, {141, 160}}},
    {133, 162, {{477, 510}, {443, 476}, {409, 442}, {375, 408}, {341, 374}, {307, 340}, {273, 306}, {239, 272}}},
    {200, 218, {{500, 510}, {488, 498}, {476, 486}, {464, 474}, {452, 462}, {440, 450}, {428, 438}, {416, 426}}},
    {140, 158, {{2, 12}, {16, 26}, {30, 40}, {44, 54}, {58, 68}, {72, 82}, {86, 96}, {100, 110}}},
    {164, 197, {{494, 509}, {477, 492}, {460, 475}, {443, 458}, {426, 441}, {409, 424}, {392, 407}, {375, 390}}},
};
// 96 / 8 gives twelve groups, and without the big one eleven rows remain; a missing or extra row
// stops the build.
static_assert(std::size(kRowGroups) == kBuiltinShotGraphicCount / kShotColourCount - 1);

constexpr std::array<BuiltinShotGraphic, kBuiltinShotGraphicCount> MakeTable() {
  std::array<BuiltinShotGraphic, kBuiltinShotGraphicCount> table{};
  for (int32_t group = 0, row = 0; group < kBuiltinShotGraphicCount / kShotColourCount; ++group) {
    for (int32_t colour = 0; colour < kShotColourCount; ++colour) {
      BuiltinShotGraphic& g = table[static_cast<std::size_t>(group * kShotColourCount + colour)];
      g.delay = kDelayColours[colour];
      g.big = group == kBigGroup;
      if (g.big) {
        g.rect = kBigCells[colour];
      } else {
        const RowGroup& r = kRowGroups[row];
        g.rect = {r.x[colour][0], r.top, r.x[colour][1], r.bottom};
      }
    }
    // The big group has no entry in kRowGroups, so row trails group by one after it: group 3 reads
    // row 2, and its first colour gets the cell 1, 94, 21, 114.
    if (group != kBigGroup) ++row;
  }
  return table;
}

constexpr std::array<BuiltinShotGraphic, kBuiltinShotGraphicCount> kTable = MakeTable();

using stg::ColourByte;

// A factor of 1.5 turns 128 into 192, but 2 gives 256, whose low 8 bits are 0, so a large factor
// can wrap to dark.
uint32_t ScaledByte(int32_t value, float factor) {
  return ColourByte(static_cast<float>(value) * factor);
}

}  // namespace

const BuiltinShotGraphic* FindBuiltinShotGraphic(int32_t code) {
  if (code < kFirstBuiltinShotGraphic || code > kLastBuiltinShotGraphic) return nullptr;
  // Code -65518 gives index 17, which is group 2, colour 1: the big green cell.
  return &kTable[static_cast<std::size_t>(code - kFirstBuiltinShotGraphic)];
}

uint32_t MakeShotDelayColour(const ShotDelayColour& colour, float factorRed, float factorGreen,
                             float factorBlue) {
  return ColourByte(colour.alpha) << 24 | ScaledByte(colour.red, factorRed) << 16 |
         ScaledByte(colour.green, factorGreen) << 8 | ScaledByte(colour.blue, factorBlue);
}
