#pragma once
// The enemy-table natives of life, timer, damage rates and spell cards, acting on the calling enemy:
// SetScore, SetTimer, SetLife, AddLife, SetInvincibility, SetDamageRate, SetDamageRateEx,
// SetDurableSpellCard, LastSpell, SetEnemyMarker, MagicCircle, GotSpellCardBonus and IsTimeOut.
#include <vector>

#include "script/script_engine.h"

namespace stg {

const std::vector<script::builtin_row>& SpellCardRows();

}  // namespace stg
