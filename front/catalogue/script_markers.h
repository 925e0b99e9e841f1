#pragma once
// The markers by which script texts declare themselves. Every marker exists with the program's name in
// Latin letters and in CJK characters (GBK bytes); either spelling means the same. Markers are plain
// byte substrings of the text.
#include <string_view>

enum class ScriptMarker {
  Script,        // "#Sorvane": any script
  Player,        // "#Sorvane[Player]": a player script
  Stage,         // "#Sorvane[Stage]"
  Plural,        // "#Sorvane[Plural]"
  Continuous,    // "#Sorvane(連続再生)": plural as well
  Single,        // "#Sorvane[Single]"
  PlayerNoHash,  // "Sorvane[Player]": what the player scan looks for
};

// Whether the text holds the marker in either spelling.
bool HoldsMarker(std::string_view text, ScriptMarker marker);

// 0 Single, 1 Plural, 2 Stage: the Stage marker first, then the two Plural ones, else Single.
int ScriptTypeOfText(std::string_view text);

// A script of the catalogue: a script that is not a player script.
bool IsCatalogueScript(std::string_view text);
