#pragma once
// The fixed texts of the four built-in player types (0 and 1 the first character's shot types, 10
// and 11 the second's): the spell-card title each bomb's cut-in shows, and the four-line
// description the player select shows. Bytes in the system code page (GBK).
#include <cstdint>
#include <string>

// The two bombs of a built-in type: SpellA without slow movement, SpellB with it.
enum class BuiltinBomb { SpellA, SpellB };

// The spell-card title of the type's bomb; empty for a type that is not built in.
std::string GetBuiltinSpellCardTitle(int32_t playerType, BuiltinBomb bomb);

// Four lines joined by "\n": the names of the type's two shots (without, then with slow movement)
// parted by an ideographic space, an empty line, then the names of its two spell cards, SpellA's
// first, each a sign followed by the card's name in 「」 (the cut-in titles). Empty for a type that
// is not built in.
std::string GetBuiltinPlayerDescription(int32_t playerType);
