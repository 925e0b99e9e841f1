#pragma once
// The first-generation dialogue: a script_event block of a first-generation enemy script, run by the
// first-generation interpreter from the enemy file's text as task 1012 (work layer 0, render layer
// 6). It has the same window, portraits and text layout as the second generation, with statements
// instead of builtins and without name plates, choices or resting lines. The stage script stands
// still while it lives, and the player is kept out of harm (task 1006's parameter 2).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"
#include "script/firstgen/game_script_base.h"
#include "stg/event/event_portrait.h"

class CSTGEventScript : public CTScriptBase, public CTaskWorkSpace {
 public:
  static constexpr int32_t kTaskId = kEventScriptTaskId;
  static constexpr int32_t kOpeningWait = 20;

  class TextBox;
  using CharGraphicBase = stg::event::EventPortrait;
  class CharGraphicLeft;
  class CharGraphicRight;

  // Stops the stage script, loads the text (the block's routines are looked up from its start) and
  // runs "@Initialize". A text that does not load leaves the failed flag set, and the first Work
  // ends the dialogue.
  CSTGEventScript(std::string path, std::string_view text, int32_t blockStart, int32_t blockEnd);
  ~CSTGEventScript() override;

  // What the first-generation Event statement starts: the block of the enemy file's text as task
  // 1012, then every enemy shot fades. Nothing at all while any dialogue runs.
  static void Start(std::string_view text, int32_t blockStart, int32_t blockEnd);
  // The running first-generation dialogue's step; 0 without one.
  static int32_t GetStep();

  int32_t CallStatement(CallRecord record) override;
  void Work() override;
  void Render() override;

  // The side's portrait: "LEFT" (blanks removed) is the left one, any other text the right one.
  CharGraphicBase* Portrait(bool leftSide) const;
  // An argument's text with each variable token turned back into the variable's name.
  std::string DecodeText(std::string_view text) const;

  int32_t windowHeight = 0;
  int32_t step = 0;
  std::unique_ptr<TextBox> textBox;
  std::unique_ptr<CharGraphicLeft> left;
  std::unique_ptr<CharGraphicRight> right;

 private:
  bool IsLeftSide(std::string_view text) const;
  size_t blockStart_;
};
