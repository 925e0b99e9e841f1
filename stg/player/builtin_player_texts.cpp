#include "stg/player/builtin_player_texts.h"

namespace {

struct BuiltinTexts {
  int32_t playerType;
  const char* shots[2];   // without and with slow movement
  const char* spells[2];  // SpellA, SpellB
};

// GBK bytes written out, since the source files are UTF-8; the text is in each comment.
constexpr BuiltinTexts kTexts[] = {
    {0,
     {"\xD7\xB7\xD7\xD9\xB9\xE2\xB7\xFB",   // 追踪光符
      "\xBC\xAF\xCA\xF8\xB9\xE2\xD6\xE9"},  // 集束光珠
     {"\xB9\xE2\xD6\xE9\xA1\xB8\xB0\xCB\xB7\xBD\xBB\xD8\xD0\xFD\xA1\xB9",    // 光珠「八方回旋」
      "\xB9\xE2\xD6\xE9\xA1\xB8\xD7\xB7\xBC\xA3\xC1\xF7\xD0\xC7\xA1\xB9"}},  // 光珠「追迹流星」
    {1,
     {"\xBC\xB2\xB7\xE7\xD2\xF8\xD5\xEB",   // 疾风银针
      "\xB1\xAC\xC1\xD1\xB9\xE2\xB5\xAF"},  // 爆裂光弹
     {"\xB7\xE2\xD3\xA1\xA1\xB8\xCB\xC4\xB7\xBD\xBD\xE1\xBD\xE7\xA1\xB9",    // 封印「四方结界」
      "\xB7\xE2\xD3\xA1\xA1\xB8\xC8\xFD\xD6\xD8\xB9\xE2\xC2\xD6\xA1\xB9"}},  // 封印「三重光轮」
    {10,
     {"\xE5\xE7\xD0\xC7\xB7\xC9\xB5\xAF",   // 彗星飞弹
      "\xD6\xD8\xD0\xCD\xB7\xC9\xB5\xAF"},  // 重型飞弹
     {"\xD0\xC7\xB7\xFB\xA1\xB8\xD0\xC7\xB3\xBD\xB1\xC5\xB7\xA2\xA1\xB9",    // 星符「星辰迸发」
      "\xD0\xC7\xB7\xFB\xA1\xB8\xC1\xF7\xD0\xC7\xD6\xAE\xD3\xEA\xA1\xB9"}},  // 星符「流星之雨」
    {11,
     {"\xCB\xAB\xD2\xED\xB9\xE2\xCF\xDF",   // 双翼光线
      "\xB9\xE1\xCD\xA8\xB9\xE2\xCA\xF8"},  // 贯通光束
     {"\xB9\xE2\xB7\xFB\xA1\xB8\xD0\xFD\xD7\xAA\xB9\xE2\xCA\xF8\xA1\xB9",    // 光符「旋转光束」
      "\xB9\xE2\xB7\xFB\xA1\xB8\xC6\xDF\xC9\xAB\xB9\xE2\xC9\xC8\xA1\xB9"}},  // 光符「七色光扇」
};

const BuiltinTexts* Find(int32_t playerType) {
  for (const BuiltinTexts& t : kTexts)
    if (t.playerType == playerType) return &t;
  return nullptr;
}

}  // namespace

std::string GetBuiltinSpellCardTitle(int32_t playerType, BuiltinBomb bomb) {
  const BuiltinTexts* t = Find(playerType);
  if (!t) return {};
  return t->spells[bomb == BuiltinBomb::SpellA ? 0 : 1];
}

std::string GetBuiltinPlayerDescription(int32_t playerType) {
  const BuiltinTexts* t = Find(playerType);
  if (!t) return {};
  // Four lines: the shot names share the first, parted by an ideographic space as the menu texts are.
  return std::string(t->shots[0]) + "\xA1\xA1" + t->shots[1] + "\n\n" + t->spells[0] + "\n" + t->spells[1];
}
