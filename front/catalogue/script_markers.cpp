/*
 * Finds out what kind of script a text is by searching it for fixed markers. The type and
 * catalogue checks both go through HoldsMarker, which accepts either spelling.
 */
#include "front/catalogue/script_markers.h"

#include <array>

namespace {

// The program's name in GBK: 索瓦涅.
#define SORVANE_CJK "\xCB\xF7\xCD\xDF\xC4\xF9"
// "(連続再生)" in GBK.
#define CONTINUOUS_CJK "(\xDF\x42\xBE\x41\xD4\xD9\xC9\xFA)"

struct Spellings {
  std::string_view latin;
  std::string_view cjk;
};

// HoldsMarker uses the enum value as the position here, so the order must stay that of
// ScriptMarker.
constexpr std::array<Spellings, 7> kMarkers = {{
    {"#Sorvane", "#" SORVANE_CJK},
    {"#Sorvane[Player]", "#" SORVANE_CJK "[Player]"},
    {"#Sorvane[Stage]", "#" SORVANE_CJK "[Stage]"},
    {"#Sorvane[Plural]", "#" SORVANE_CJK "[Plural]"},
    {"#Sorvane" CONTINUOUS_CJK, "#" SORVANE_CJK CONTINUOUS_CJK},
    {"#Sorvane[Single]", "#" SORVANE_CJK "[Single]"},
    {"Sorvane[Player]", SORVANE_CJK "[Player]"},
}};

}  // namespace

bool HoldsMarker(std::string_view text, ScriptMarker marker) {
  const Spellings& m = kMarkers[static_cast<size_t>(marker)];
  return text.find(m.latin) != std::string_view::npos || text.find(m.cjk) != std::string_view::npos;
}

// A text with both a Stage and a Plural marker is a Stage script.
int ScriptTypeOfText(std::string_view text) {
  if (HoldsMarker(text, ScriptMarker::Stage)) return 2;
  if (HoldsMarker(text, ScriptMarker::Plural) || HoldsMarker(text, ScriptMarker::Continuous)) return 1;
  return 0;
}

// The Script marker is the beginning of the Player one, so player scripts pass the first test and
// need the second.
bool IsCatalogueScript(std::string_view text) {
  return HoldsMarker(text, ScriptMarker::Script) && !HoldsMarker(text, ScriptMarker::Player);
}
