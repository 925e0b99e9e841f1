#pragma once
// How many boxes the scripts of one play can make the user dismiss. Between begin_play_boxes and
// end_play_boxes (the stage scene's life):
// - a failing load (a file missing, unreadable or failing to compile) shows its box once per file,
//   and only the first kLoadFailureBoxes of them;
// - a later failing load, of the same file again or past those, shows none: inside a script's entry
//   it ends that script with the run-time error kRepeatedLoadFailureMessage (a run-time error box)
//   instead, elsewhere the failure goes on as it would, unshown;
// - the first kRunTimeErrorBoxes run-time error boxes are shown, and after them no script box at
//   all: a run-time error ends the play, and the scripts that fail along with it in the same frame
//   say nothing more.
// A load failure while the entry's budget is spent shows nothing either: the entry is about to end
// with its own error. Outside a play every box is shown.
#include <cstdint>
#include <string>

namespace script {

inline constexpr uint32_t kLoadFailureBoxes = 3;
inline constexpr uint32_t kRunTimeErrorBoxes = 3;
// The run-time error that ends a script whose loads keep failing.
inline constexpr char kRepeatedLoadFailureMessage[] = "ファイルの読み込みに何度も失敗しました";

void begin_play_boxes();
void end_play_boxes();

// `file` names the file for the once-per-file rule (the key it resolves to, else its path).
void show_load_failure_box(const std::string& file, const std::string& caption, const std::string& text);
// The same for a box whose text names the file it failed on.
void show_load_failure_box(const std::string& caption, const std::string& text);
void show_run_time_error_box(const std::string& caption, const std::string& text);
// For a run-time error box shown through another path: whether it may be shown (it counts as shown).
bool claim_run_time_error_box();
// Any other box of a script; shown unless a run-time error box closed the play's boxes.
bool script_boxes_closed();

}  // namespace script
