#pragma once
// The second-generation dialogue: a script_event block of an enemy or stage script file, compiled
// against the event table and run as task 1012 (work layer 0, render layer 6). It opens a text window
// at the bottom of the play field, shows portraits, name plates, pages of text and a choice as its
// builtins ask, and keeps the player out of harm (task 1006's parameter 2) while it lives. Each frame
// exactly one of its text box, its choice, its wait or its script advances.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"
#include "script/script_vosk_base.h"
#include "stg/event/event_portrait.h"
#include "stg/event/event_text_layout.h"

class CSTGEventScriptVosk : public CTaskWorkSpace, public CSTGScriptVoskBase {
 public:
  static constexpr int32_t kTaskId = kEventScriptTaskId;
  static constexpr int32_t kWorkLayer = 0;
  static constexpr int32_t kRenderLayer = 6;
  static constexpr int32_t kOpeningWait = 20;

  using TextLine = stg::event::TextLine;
  class TextBox;
  class Select;
  class NamePlate;
  using CharGraphicBase = stg::event::EventPortrait;
  class CharGraphicLeft;
  class CharGraphicRight;

  // Builds the dialogue and runs its top level and "Initialize". The path is the caller's script
  // path (shown in error captions); without a file text the file at the path is read (a file that
  // cannot be read ends the dialogue at its first Work, silently). The block text is compiled.
  CSTGEventScriptVosk(std::string path, std::shared_ptr<const std::string> fileText,
                      std::shared_ptr<const std::string> blockText, int32_t lineOffset, std::string cachePath);
  ~CSTGEventScriptVosk() override;

  // Constructs the dialogue and adds it as task 1012.
  static void Start(std::string path, std::shared_ptr<const std::string> fileText,
                    std::shared_ptr<const std::string> blockText, int32_t lineOffset, std::string cachePath);

  void Work() override;
  void Render() override;

  // The side's portrait (position 0 the left, any other the right), or null.
  CharGraphicBase* Portrait(int32_t position) const;
  void MakePortrait(int32_t position);
  void DeletePortrait(int32_t position);
  // The side's name plate slot.
  std::unique_ptr<NamePlate>& NamePlateOf(int32_t position);
  // Starts a box or a choice, replacing one that exists.
  void StartTextBox(const std::string& text, int32_t mode, int32_t frames);
  void StartSelect(const std::string& first, const std::string& second);

  script::script_machine* GetMachine() const { return machine_.get(); }
  const std::shared_ptr<script::script_engine>& GetEngine() const { return engine_; }

  int32_t windowHeight = 0;
  int32_t wait = 0;
  int32_t step = 0;
  int32_t choiceResult = 0;
  int32_t endRequest = 0;
  TextLine line1;
  TextLine line2;
  std::unique_ptr<TextBox> textBox;
  std::unique_ptr<Select> choice;
  std::unique_ptr<CharGraphicLeft> left;
  std::unique_ptr<CharGraphicRight> right;
  std::unique_ptr<NamePlate> leftName;
  std::unique_ptr<NamePlate> rightName;

 private:
  // Steps 2-6 of the construction; false where it stopped.
  bool Build();
  // Deletes task 1012 (this dialogue) from the game's task list.
  static void DeleteSelf();
};
