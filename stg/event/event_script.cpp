// The first-generation dialogue: construction and destruction, its statements, frame and drawing.
#include "stg/event/event_script.h"

#include <algorithm>
#include <utility>

#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "script/firstgen/text_cursor.h"
#include "stg/event/event_script_char_graphic.h"
#include "stg/event/event_script_text_box.h"
#include "stg/event/event_window.h"
#include "stg/object_count.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"

namespace {

// These must equal front and back in kFirstGenerationPortraitStates, because the portraits compare
// their state with those numbers.
constexpr int32_t kFrontState = 0;
constexpr int32_t kBackState = 1;

struct Statement {
  const char* name;
  int32_t arguments;
};
// Statement names with their argument counts, as registered with the interpreter. CallStatement
// indexes its arguments up to these counts, so the two must change together.
constexpr Statement kStatements[] = {{"SetChar", 2},  {"DeleteChar", 1},     {"MoveChar", 2},
                                     {"TextOut", 1},  {"SetGraphicRect", 5}, {"SetStep", 1}};

}  // namespace

CSTGEventScript::CSTGEventScript(std::string path, std::string_view text, int32_t blockStart, int32_t blockEnd)
    : blockStart_(static_cast<size_t>(std::max(blockStart, 0))) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  // Turned off before anything of the dialogue runs; the destructor turns it on again, also after
  // a failed load.
  if (tasks != nullptr) tasks->SetWorkEnable(kStageScriptTaskId, 0);
  for (const Statement& s : kStatements) AddStatement(s.name, s.arguments);
  SetBlockRange(blockStart, blockEnd);
  CTScriptBase::Reset();
  SetPath(std::move(path));
  CountIn(stg::PlayLedger());
  // After a failed load there is no Initialize, no opening wait and no change to the player's
  // parameter, and the destructor skips the finalizer.
  if (LoadText(text) == 0) {
    SetFailed(1);
    return;
  }
  // A block without "@Initialize" still runs its main body.
  RunInitialize(blockStart_);
  SetWaitCount(kOpeningWait);
  if (tasks != nullptr) tasks->SetTaskParam(kPlayerTaskId, 2);
}

CSTGEventScript::~CSTGEventScript() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks != nullptr) tasks->SetWorkEnable(kStageScriptTaskId, 1);
  // The finalizer runs while the text box and portraits still exist, so its statements can still
  // reach them; they are released only afterwards.
  if (!IsFailed()) RunFinalize(blockStart_);
  textBox.reset();
  left.reset();
  right.reset();
  if (tasks != nullptr) tasks->SetTaskParam(kPlayerTaskId, 0);
}

void CSTGEventScript::Start(std::string_view text, int32_t blockStart, int32_t blockEnd) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  // Both generations' dialogues use this task id, so a running second-generation dialogue also
  // blocks the start.
  if (tasks == nullptr || tasks->GetTask(kTaskId) != nullptr) return;
  tasks->AddTask(new CSTGEventScript("0", text, blockStart, blockEnd), kTaskId, 0, 6);
  if (CSTGTaskShot* shots = GetShotManager()) shots->FadeEnemyShots();
}

int32_t CSTGEventScript::GetStep() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  // The task under this id may be the other generation's class; the cast then gives null and the
  // step reads as 0.
  const auto* event = tasks != nullptr ? dynamic_cast<const CSTGEventScript*>(tasks->GetTask(kTaskId)) : nullptr;
  return event != nullptr ? event->step : 0;
}

// A variable token is '$', 'V' and a four-byte id, lowest byte first: the bytes 2C 01 00 00 give
// id 300. A token whose id has no name is copied through byte by byte, like ordinary text.
std::string CSTGEventScript::DecodeText(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '$' && text.size() - i >= firstgen::kTokenSize && text[i + 1] == 'V') {
      uint32_t id = 0;
      for (size_t b = 0; b < 4; ++b) id |= uint32_t{static_cast<uint8_t>(text[i + 2 + b])} << (8 * b);
      const std::string_view name = GetVariableName(static_cast<int32_t>(id));
      if (!name.empty()) {
        out.append(name);
        i += firstgen::kTokenSize;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

bool CSTGEventScript::IsLeftSide(std::string_view text) const {
  std::string side = DecodeText(text);
  return StripBlanks(side) == "LEFT";
}

CSTGEventScript::CharGraphicBase* CSTGEventScript::Portrait(bool leftSide) const {
  if (leftSide) return left.get();
  return right.get();
}

int32_t CSTGEventScript::CallStatement(CallRecord r) {
  const std::string& n = r.name;
  if (n == "SetChar") {
    const bool leftSide = IsLeftSide(r.args[0]);
    // An existing portrait is kept with its place and state, so a second SetChar only changes the
    // texture. A new one starts hidden and stays below the field until MoveChar.
    if (leftSide && !left) left = std::make_unique<CharGraphicLeft>();
    if (!leftSide && !right) right = std::make_unique<CharGraphicRight>();
    std::string name = DecodeText(r.args[1]);
    Portrait(leftSide)->textureName = StripBlanks(name);
    return 1;
  }
  if (n == "DeleteChar") {
    if (IsLeftSide(r.args[0])) {
      left.reset();
    } else {
      right.reset();
    }
    return 1;
  }
  if (n == "MoveChar") {
    if (CharGraphicBase* portrait = Portrait(IsLeftSide(r.args[0]))) {
      std::string what = DecodeText(r.args[1]);
      // Any text other than FRONT means back, so this statement cannot hide a portrait again.
      portrait->state = StripBlanks(what) == "FRONT" ? kFrontState : kBackState;
    }
    return 1;
  }
  if (n == "SetGraphicRect") {
    CharGraphicBase* portrait = Portrait(IsLeftSide(r.args[0]));
    // Without a portrait on that side the four coordinate expressions are not evaluated.
    if (portrait == nullptr) return 1;
    portrait->left = TruncateToInt32(Evaluate(r.args[1]));
    portrait->top = TruncateToInt32(Evaluate(r.args[2]));
    portrait->right = TruncateToInt32(Evaluate(r.args[3]));
    portrait->bottom = TruncateToInt32(Evaluate(r.args[4]));
    return 0;
  }
  if (n == "TextOut") {
    // The box's constructor clears the running flag, and from the next Work on the box advances in
    // place of the script.
    textBox = std::make_unique<TextBox>(*this, DecodeText(r.args[0]));
    return 0;
  }
  if (n == "SetStep") {
    step = TruncateToInt32(Evaluate(r.args[0]));
    return 1;
  }
  // n refers into r, so it must not be read after this move.
  return ExecuteAppStatement(std::move(r));
}

// A frame advances either the text box or the script. When the box finishes, the script takes its
// next step only in the following frame, while portraits and window move in both cases.
void CSTGEventScript::Work() {
  if (textBox) {
    if (!textBox->Work()) textBox.reset();
  } else if (Step() == 0) {
    if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
    // Leave at once: deleting the task may destroy this object, so no member may be touched
    // afterwards.
    return;
  }
  if (left) left->Move();
  if (right) right->Move();
  windowHeight = std::min(windowHeight + 4, stg::event::kWindowFullHeight);
}

// Drawing order is the layering: portraits lie behind the window, and the text lies on top of it.
void CSTGEventScript::Render() {
  if (left) left->Render();
  if (right) right->Render();
  stg::event::DrawEventWindow(windowHeight);
  if (textBox) textBox->Render();
}
