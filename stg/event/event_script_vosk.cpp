// The second-generation dialogue: construction and destruction, its frame and its drawing.
#include "stg/event/event_script_vosk.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "framework/task/task_manager.h"
#include "script/script_services.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/event/event_script_vosk_char_graphic.h"
#include "stg/event/event_script_vosk_name_plate.h"
#include "stg/event/event_script_vosk_select.h"
#include "stg/event/event_script_vosk_text_box.h"
#include "stg/event/event_window.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

CSTGEventScriptVosk::CSTGEventScriptVosk(std::string path, std::shared_ptr<const std::string> fileText,
                                         std::shared_ptr<const std::string> blockText, int32_t lineOffset,
                                         std::string cachePath) {
  path_ = std::move(path);
  cachePath_ = std::move(cachePath);
  lineOffset_ = lineOffset;
  fileText_ = std::move(fileText);
  blockText_ = std::move(blockText);
  // The members above must be set first, since Build reads them. The opening wait follows
  // Initialize and replaces any wait that it left.
  if (!Build()) return;
  wait = kOpeningWait;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->SetTaskParam(kPlayerTaskId, 2);
}

// Gets the texts, compiles the block against the dialogue table, makes the machine and runs
// Initialize, in that order, as each step uses the one before. It stops at the first step that
// fails.
bool CSTGEventScriptVosk::Build() {
  if (!fileText_) {
    // The caller's own file, which the program opened before: no script text builds this path.
    std::optional<std::string> text = script::load_script_file(path_);
    if (!text) {
      // Makes the first Work delete the task without an error report.
      endRequest = 1;
      return false;
    }
    fileText_ = std::make_shared<const std::string>(std::move(*text));
  }
  // A missing block text becomes an empty one, so that the compile below has a string to read.
  if (!blockText_) blockText_ = std::make_shared<const std::string>();
  registry_ = PlayTypeRegistry();
  engine_ = CompileBlock(registry_, *blockText_, stg::ScriptTable(script::script_kind::dialogue));
  return MakeMachine() && RunTopLevel("Initialize");
}

CSTGEventScriptVosk::~CSTGEventScriptVosk() {
  // Finalize is skipped after an error, without a machine, and while the script is suspended
  // inside a builtin, for instance when the dialogue is deleted with a box still open.
  if (errorFlag_ == 0 && machine_ && !machine_->get_stop()) {
    machine_->call("Finalize");
    if (machine_->get_error()) ReportRuntimeError();
  }
  // Released only after Finalize, whose builtins may still act on the portraits, plates and boxes.
  textBox.reset();
  choice.reset();
  left.reset();
  right.reset();
  leftName.reset();
  rightName.reset();
  machine_.reset();
  engine_.reset();
  blockText_.reset();
  fileText_.reset();
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->SetTaskParam(kPlayerTaskId, 0);
}

void CSTGEventScriptVosk::Start(std::string path, std::shared_ptr<const std::string> fileText,
                                std::shared_ptr<const std::string> blockText, int32_t lineOffset,
                                std::string cachePath) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  // Checked before construction, because the constructor already runs Initialize and sets the
  // player's parameter.
  if (tasks == nullptr || tasks->GetTask(kTaskId) != nullptr) return;
  auto* event = new CSTGEventScriptVosk(std::move(path), std::move(fileText), std::move(blockText), lineOffset,
                                        std::move(cachePath));
  tasks->AddTask(event, kTaskId, kWorkLayer, kRenderLayer);
}

void CSTGEventScriptVosk::DeleteSelf() {
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
}

// The order of the branches is the priority: a box opened by Initialize runs before the opening
// wait counts down. With a wait of 20, twenty frames only count and the script runs in the
// twenty-first. A box or choice that ends uses up its frame, so the script goes on in the next
// one.
void CSTGEventScriptVosk::Work() {
  if (endRequest != 0 || errorFlag_ != 0) {
    DeleteSelf();
    return;
  }
  if (textBox) {
    if (!textBox->Work()) textBox.reset();
  } else if (choice) {
    choice->Work();
    if (choice->IsDone()) choice.reset();
  } else if (wait > 0) {
    --wait;
  } else if (machine_) {
    // A suspended script continues inside the builtin that stopped it; otherwise MainLoop starts
    // again from its top.
    if (machine_->get_stop()) {
      machine_->resume();
    } else {
      machine_->call("MainLoop");
    }
    if (machine_->get_error()) {
      ReportRuntimeError();
      DeleteSelf();
      // Nothing of this object may be used once its task has been deleted.
      return;
    }
  }
  // Portraits, plates and the window animate in each frame that gets here, whichever branch ran
  // above.
  if (left) left->Move();
  if (right) right->Move();
  if (leftName && !leftName->Work()) leftName.reset();
  if (rightName && !rightName->Work()) rightName.reset();
  windowHeight = std::min(windowHeight + 4, stg::event::kWindowFullHeight);
}

void CSTGEventScriptVosk::Render() {
  if (errorFlag_ != 0) return;
  if (left) left->Render();
  if (right) right->Render();
  if (leftName) leftName->Render();
  if (rightName) rightName->Render();
  stg::event::DrawEventWindow(windowHeight);
  // An open box or choice takes the place of the resting lines, so the two are not drawn over each
  // other.
  if (textBox) {
    textBox->Render();
    return;
  }
  if (choice) {
    choice->Render();
    return;
  }
  // An empty second line is passed as null, which marks it as absent.
  stg::event::DrawDialogueLines(&line1, line2.text.empty() ? nullptr : &line2, 0xFFFFFFFFu,
                                stg::event::kSecondGenerationCodeBase);
}

CSTGEventScriptVosk::CharGraphicBase* CSTGEventScriptVosk::Portrait(int32_t position) const {
  if (position == 0) return left.get();
  return right.get();
}

// Keeps a portrait that already exists, with its texture, place and state.
void CSTGEventScriptVosk::MakePortrait(int32_t position) {
  if (position == 0) {
    if (!left) left = std::make_unique<CharGraphicLeft>();
  } else if (!right) {
    right = std::make_unique<CharGraphicRight>();
  }
}

void CSTGEventScriptVosk::DeletePortrait(int32_t position) {
  if (position == 0) {
    left.reset();
  } else {
    right.reset();
  }
}

// Returns the slot itself by reference, so a caller can fill, replace or empty it.
std::unique_ptr<CSTGEventScriptVosk::NamePlate>& CSTGEventScriptVosk::NamePlateOf(int32_t position) {
  return position == 0 ? leftName : rightName;
}

void CSTGEventScriptVosk::StartTextBox(const std::string& text, int32_t mode, int32_t frames) {
  // The new box is built before the assignment destroys the old one, so its constructor still
  // finds the old box in the dialogue.
  textBox = std::make_unique<TextBox>(*this, text, mode, frames);
}

void CSTGEventScriptVosk::StartSelect(const std::string& first, const std::string& second) {
  choice = std::make_unique<Select>(*this, first, second);
}
