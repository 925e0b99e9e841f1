/*
 * Gives player scripts their own built-in functions: PlayerScriptRows pairs script names with
 * small functions that convert the arguments and act on the player. They all go through OnOwner,
 * which hands over the player that owns the calling machine, so they keep no state of their own
 * and share only that player's fields. Setters write those fields at once for the player's later
 * work, while creators and loaders prepare a failure answer first and replace it inside the
 * callback. Order matters for drawing: DrawGraphic uses whatever rectangle SetGraphicRect stored
 * last.
 */
#include "stg/player/player_script_builtins.h"

#include <algorithm>

#include "script/script_machine.h"
#include "stg/bomb/player_cut_in_start.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/script_graphic_draw.h"
#include "stg/player/player_script.h"
#include "stg/shot/task_shot.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ArgText;
using builtin::OnOwner;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;
using Player = CSTGPlayerScriptVosk;

// Objects.
script_value* ObjCreate(script_value* r, script_machine* m, int, script_value* a) {
  // Set before the owner is looked up, so a machine that no player owns still answers -1 instead
  // of leaving the result untouched.
  int32_t id = -1;
  OnOwner<Player>(r, m, [&](Player& p) { id = p.CreateObject(ArgInt(a[0])); });
  return ReturnReal(r, m, id);
}
script_value* ObjDelete(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.DeleteObject(ArgInt(a[0])); });
}

// Drawing.
script_value* DrawGraphic(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    builtin::DrawScriptGraphic(p, p.graphicRect, ArgFloat(a[0]), ArgFloat(a[1]));
  });
}
script_value* SetGraphicRect(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    // Stored in the order left, top, right, bottom and kept until the next call, so one rectangle
    // can serve several draws.
    for (int i = 0; i < 4; ++i) p.graphicRect[i] = ArgInt(a[i]);
  });
}

// The player.
script_value* SetX(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.x = ArgFloat(a[0]); });
}
script_value* SetY(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.y = ArgFloat(a[0]); });
}
// The fast speed comes first, the slow one second; 4 and 1.6 would restore what the constructor
// sets.
script_value* SetSpeed(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    p.fastSpeed = ArgFloat(a[0]);
    p.slowSpeed = ArgFloat(a[1]);
  });
}
script_value* SetIntersectionCircle(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    p.AddIntersectionCircle(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]));
  });
}
// The script's number is halved before it is stored: 40 gives a grazeRadius of 20.
script_value* SetGrazeCircle(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.grazeRadius = ArgReal(a[0]) * 0.5; });
}
// SetRibirthFrame and SetRebirthFrame.
script_value* SetRebirthFrame(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    // The current length and its maximum move together: 20 replaces the constructor's 15 in both
    // fields, so no older maximum is left behind.
    p.rebirthFrames = ArgInt(a[0]);
    p.maxRebirthFrames = p.rebirthFrames;
  });
}
// GetRibirthFrame and GetRebirthFrame.
script_value* GetRebirthFrame(script_value* r, script_machine* m, int, script_value*) {
  // The answer is written inside the callback, so without an owner no number is returned.
  return OnOwner<Player>(r, m, [&](Player& p) { ReturnReal(r, m, p.rebirthFrames); });
}
// Negative numbers are raised to 0: -3 is stored as 0, while 5 stays 5.
script_value* SetRebirthFrameReduction(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.rebirthFrameReduction = std::max(ArgInt(a[0]), 0); });
}
// Also overwrites the bombs in hand, so a call in the middle of play changes the stock: with 1
// bomb left, 4 makes it 4.
script_value* SetInitialBombCount(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    p.initialBombs = ArgInt(a[0]);
    p.bombs = static_cast<float>(p.initialBombs);
  });
}
script_value* LoadPlayerShotData(script_value* r, script_machine* m, int, script_value* a) {
  // Stays false without an owner, without a shot manager or after a failed load; the && below
  // keeps the load from running on a null manager.
  bool loaded = false;
  OnOwner<Player>(r, m, [&](Player&) {
    CSTGTaskShot* shots = GetShotManager();
    loaded = shots != nullptr && shots->LoadPlayerShotData(ArgText(a[0]));
  });
  return ReturnFlag(r, m, loaded);
}
script_value* CreatePlayerShot01(script_value* r, script_machine* m, int, script_value* a) {
  int32_t id = -1;
  OnOwner<Player>(r, m, [&](Player& p) {
    // x goes over unrounded because CreatePlayerShot truncates it itself: 100.7 starts the shot at
    // 100. When it refuses the shot, its -1 becomes the answer.
    id = p.CreatePlayerShot(ArgReal(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]), ArgReal(a[4]), ArgInt(a[5]),
                            ArgInt(a[6]));
  });
  return ReturnReal(r, m, id);
}
script_value* SetPlayerLifeImage(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    p.lifeTexture = ArgText(a[0]);
    p.lifeRect = {ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4])};
  });
}
// The first argument is not read, but it keeps its place: the two texts are taken from positions 1
// and 2.
script_value* CutIn(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { StartPlayerCutIn(ArgText(a[1]), ArgText(a[2]), &p); });
}
script_value* UseSpellCard(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    // The second argument is passed on unconverted, so the spell block gets the script value
    // itself.
    const int32_t id = p.UseSpellCard(ArgText(a[0]), a[1]);
    // A failed start leaves the result untouched rather than answering -1, unlike Obj_Create and
    // CreatePlayerShot01.
    if (id != -1) ReturnReal(r, m, id);
  });
}
// Only leaves a request on the player; no spell is started inside this call, and repeating it
// while the request stands changes nothing.
script_value* CallSpellCard(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.bombRequest = 1; });
}
script_value* SetItemCollectLine(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.itemCollectLine = ArgInt(a[0]); });
}
script_value* SetAutoEffect(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Player>(r, m, [&](Player& p) { p.SetAutomaticEffect(ArgFlag(a[0])); });
}

// IsLastSpell and OnBorderOfLife: the death-bomb window.
script_value* InDeathBombWindow(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Player>(r, m, [&](Player& p) { ReturnFlag(r, m, p.state == Player::kDeathBombWindow); });
}
// Wider than IsLastSpell and OnBorderOfLife, which are true in the death-bomb window alone: game
// over and respawn count here too.
script_value* OnMissed(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Player>(r, m, [&](Player& p) {
    ReturnFlag(r, m, p.state == Player::kGameOver || p.state == Player::kRespawn || p.state == Player::kDeathBombWindow);
  });
}

}  // namespace

// The number in a row is its argument count. The functions ignore the count they are handed and
// index the arguments directly, so it must exceed the highest index used: CreatePlayerShot01 reads
// a[6] and has 7. Alternative spellings share one function, so a change to it reaches both names.
const BuiltinRows& PlayerScriptRows() {
  static const BuiltinRows rows = {
      {"Obj_Create", ObjCreate, 1},
      {"Obj_Delete", ObjDelete, 1},
      {"DrawGraphic", DrawGraphic, 2},
      {"SetGraphicRect", SetGraphicRect, 4},
      {"SetX", SetX, 1},
      {"SetY", SetY, 1},
      {"SetSpeed", SetSpeed, 2},
      {"SetIntersectionCircle", SetIntersectionCircle, 3},
      {"SetGrazeCircle", SetGrazeCircle, 1},
      {"SetRibirthFrame", SetRebirthFrame, 1},
      {"GetRibirthFrame", GetRebirthFrame, 0},
      {"SetRebirthFrame", SetRebirthFrame, 1},
      {"GetRebirthFrame", GetRebirthFrame, 0},
      {"SetRebirthFrameReduction", SetRebirthFrameReduction, 1},
      {"SetInitialBombCount", SetInitialBombCount, 1},
      {"LoadPlayerShotData", LoadPlayerShotData, 1},
      {"CreatePlayerShot01", CreatePlayerShot01, 7},
      {"SetPlayerLifeImage", SetPlayerLifeImage, 5},
      {"CutIn", CutIn, 3},
      {"UseSpellCard", UseSpellCard, 2},
      {"CallSpellCard", CallSpellCard, 0},
      {"SetItemCollectLine", SetItemCollectLine, 1},
      {"SetAutoEffect", SetAutoEffect, 1},
      {"IsLastSpell", InDeathBombWindow, 0},
      {"OnMissed", OnMissed, 0},
      {"OnBorderOfLife", InDeathBombWindow, 0},
  };
  return rows;
}

}  // namespace stg
