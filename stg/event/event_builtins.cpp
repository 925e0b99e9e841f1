/*
 * Gives dialogue scripts their builtins: portraits, name plates, text boxes, choices, waiting and
 * ending. Each handler finds the dialogue that owns the calling machine, changes its state and
 * returns the result slot; without a dialogue nothing happens. Builtins that must wait run twice:
 * the first call starts the work and suspends the machine, and the call after it continues sees
 * the resuming flag and only finishes. The table at the end ties script names to handlers.
 */
#include "stg/event/event_builtins.h"

#include <array>

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/event/event_script_vosk.h"
#include "stg/event/event_script_vosk_name_plate.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ArgText;
using builtin::OwnerAs;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// These are the script's own argument values as well as the states stored in a portrait.
constexpr int32_t kFront = 2;
constexpr int32_t kBack = 3;
// The tasks a dialogue's stage clear stops, in this order, after its own.
constexpr std::array<int32_t, 6> kStoppedByStageClear = {kStageBackgroundTaskId, kPlayerTaskId, kEnemyManagerTaskId,
                                                         kShotManagerTaskId, kItemManagerTaskId, kStageScriptTaskId};

// Null when the machine's owner is no such dialogue, which is why the handlers test the result
// before using it.
CSTGEventScriptVosk* Event(script_machine* m) { return OwnerAs<CSTGEventScriptVosk>(m); }

// The machine stops after this builtin and calls it again, resuming, when continued.
void Suspend(script_machine* m) {
  m->set_finished(true);
  m->set_stop(true);
}

script_value* SetChar(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  const int32_t position = ArgInt(argv[0]);
  // This has to come first, since the next line writes through the portrait at that position.
  dialogue->MakePortrait(position);
  dialogue->Portrait(position)->textureName = ArgText(argv[1]);
  return r;
}

script_value* DeleteChar(script_value* r, script_machine* m, int, script_value* argv) {
  if (CSTGEventScriptVosk* dialogue = Event(m)) dialogue->DeletePortrait(ArgInt(argv[0]));
  return r;
}

script_value* MoveChar(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  // A position without a portrait is ignored. An argument of 2 means front; any other number, such
  // as 0 or 7, is stored as back.
  if (CSTGEventScriptVosk::CharGraphicBase* portrait = dialogue->Portrait(ArgInt(argv[0])))
    portrait->state = ArgInt(argv[1]) == kFront ? kFront : kBack;
  return r;
}

script_value* SetGraphicRect(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  // The rectangle belongs to the portrait, so it can only be set once SetChar has made one at this
  // position.
  if (CSTGEventScriptVosk::CharGraphicBase* portrait = dialogue->Portrait(ArgInt(argv[0]))) {
    portrait->left = ArgInt(argv[1]);
    portrait->top = ArgInt(argv[2]);
    portrait->right = ArgInt(argv[3]);
    portrait->bottom = ArgInt(argv[4]);
  }
  return r;
}

// The side's plate replaced at once by a new one.
CSTGEventScriptVosk::NamePlate& NewPlate(CSTGEventScriptVosk& dialogue, int32_t position) {
  // A reference to the dialogue's own slot, so the dialogue keeps ownership of the new plate. The
  // reset destroys the old plate before the new one is constructed; assignment alone would do it
  // the other way round. Position 0 is the left side, any other number the right.
  std::unique_ptr<CSTGEventScriptVosk::NamePlate>& slot = dialogue.NamePlateOf(position);
  slot.reset();
  slot = std::make_unique<CSTGEventScriptVosk::NamePlate>(position == 0 ? CSTGEventScriptVosk::NamePlate::kLeft
                                                                        : CSTGEventScriptVosk::NamePlate::kRight);
  return *slot;
}

script_value* SetNameFromText(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  CSTGEventScriptVosk::NamePlate& plate = NewPlate(*dialogue, ArgInt(argv[0]));
  // The colour code is state outside the plate, so it is set before the text is given and restored
  // straight after; otherwise it would carry over to text made later.
  stg::event::SetTextColorCode(ArgInt(argv[1]), stg::event::kSecondGenerationCodeBase);
  plate.SetText(ArgText(argv[2]), ArgText(argv[3]));
  stg::event::RestoreTextColor();
  return r;
}

script_value* SetNameFromTexture(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  NewPlate(*dialogue, ArgInt(argv[0])).SetImage(ArgText(argv[1]));
  return r;
}

script_value* DeleteName(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  // The plate is asked to close and stays in its slot, unlike in NewPlate, which destroys it at
  // once. An empty slot is left alone.
  if (std::unique_ptr<CSTGEventScriptVosk::NamePlate>& plate = dialogue->NamePlateOf(ArgInt(argv[0]))) plate->Close();
  return r;
}

script_value* SetStep(script_value* r, script_machine* m, int, script_value* argv) {
  if (CSTGEventScriptVosk* dialogue = Event(m)) dialogue->step = ArgInt(argv[0]);
  return r;
}

// A text box in the mode; the script waits for it.
script_value* ShowText(script_value* r, script_machine* m, const script_value& text, int32_t mode, int32_t frames) {
  // The second call, made once the script continues. Without this return the same box would open
  // again and the script would never get past it.
  if (m->get_resuming()) return r;
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  dialogue->StartTextBox(ArgText(text), mode, frames);
  Suspend(m);
  return r;
}

script_value* TextOut(script_value* r, script_machine* m, int, script_value* argv) {
  return ShowText(r, m, argv[0], 0, 0);
}

script_value* TextOutB(script_value* r, script_machine* m, int, script_value* argv) {
  // The frame count comes first in the script's arguments and the text second, the reverse of the
  // order ShowText takes them.
  return ShowText(r, m, argv[1], 1, ArgInt(argv[0]));
}

script_value* TextOutC(script_value* r, script_machine* m, int, script_value* argv) {
  return ShowText(r, m, argv[1], 2, ArgInt(argv[0]));
}

script_value* Select(script_value* r, script_machine* m, int, script_value* argv) {
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  // On resuming, the player's choice is handed back as the builtin's value. The first call returns
  // the slot unfilled, since no choice exists yet.
  if (m->get_resuming()) return ReturnReal(r, m, dialogue->choiceResult);
  dialogue->StartSelect(ArgText(argv[0]), ArgText(argv[1]));
  Suspend(m);
  return r;
}

script_value* Wait(script_value* r, script_machine* m, int, script_value* argv) {
  if (m->get_resuming()) return r;
  CSTGEventScriptVosk* dialogue = Event(m);
  if (dialogue == nullptr) return r;
  // The count is stored only on the first call; storing it again on resuming would restart the
  // wait.
  dialogue->wait = ArgInt(argv[0]);
  Suspend(m);
  return r;
}

script_value* End(script_value* r, script_machine* m, int, script_value*) {
  // Only a request is left in the dialogue. The machine is not suspended here.
  if (CSTGEventScriptVosk* dialogue = Event(m)) dialogue->endRequest = 1;
  return r;
}

// The dialogue's own work always stops. The stage is stopped and cleared only when no clear runs
// already, so a stage the stage script is clearing is not ended twice.
script_value* StageClear(script_value* r, script_machine* m, int, script_value*) {
  // Resuming must not stop the tasks or start a clear a second time.
  if (m->get_resuming()) return r;
  if (Event(m) == nullptr) return r;
  CTaskManager* tasks = GetGameTaskManager();
  if (tasks != nullptr) {
    // Done before the check below, so the dialogue stops even when a clear is already running.
    tasks->SetWorkEnable(CSTGEventScriptVosk::kTaskId, 0);
    if (GetSTGSystem() != nullptr && tasks->GetTask(CSTGStageClear::kTaskId) == nullptr) {
      for (int32_t id : kStoppedByStageClear) tasks->SetWorkEnable(id, 0);
      CSTGStageClear::Start();
    }
  }
  // The script is suspended in every case that gets this far, even without a task manager.
  Suspend(m);
  return r;
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. The number in each row
// must cover the highest argument its handler reads, because handlers index the arguments without
// looking at the count. TextOutA is a second name for TextOut.
const BuiltinRows& EventRows() {
  static const BuiltinRows rows = {
      {"SetChar", SetChar, 2},
      {"DeleteChar", DeleteChar, 1},
      {"MoveChar", MoveChar, 2},
      {"SetGraphicRect", SetGraphicRect, 5},
      {"SetNameFromText", SetNameFromText, 4},
      {"SetNameFromTexture", SetNameFromTexture, 2},
      {"DeleteName", DeleteName, 1},
      {"SetStep", SetStep, 1},
      {"TextOut", TextOut, 1},
      {"TextOutA", TextOut, 1},
      {"TextOutB", TextOutB, 2},
      {"TextOutC", TextOutC, 2},
      {"Select", Select, 2},
      {"Wait", Wait, 1},
      {"End", End, 0},
      {"StageClear", StageClear, 0},
  };
  return rows;
}

}  // namespace stg
