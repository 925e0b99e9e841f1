#pragma once
// How many boxes the scripts of one play can make the user dismiss. Between begin_play_boxes and
// end_play_boxes (the stage scene's life):
// - a failing load (a file missing, unreadable or failing to compile) shows its box once per file,
//   and only the first kLoadFailureBoxes of them;
// - a later failing load, of the same file again or past those, shows none, and the failure goes on
//   as it would (the script gets its failure; a loop of them ends by the entry's budget, which loads
//   are charged to);
// - once a run-time error box has been shown, no script box is shown for the rest of the play: the
//   error ends the play (or its script), and the scripts that fail along with it say nothing more;
// - an error that reached the frame itself (front/talvern_app.cpp) shows its box once.
// A load failure while the entry's budget is spent shows nothing either: the entry is about to end
// with its own error. Every box held back goes to the status log with its text (framework/app/
// error_log.h). Outside a play every box is shown. Boxes never change what a script does, so plays
// and their replays stay alike.
#include <cstdint>
#include <set>
#include <string>

namespace script {

inline constexpr uint32_t kLoadFailureBoxes = 3;

// The once-per-file count of failing loads' boxes: whether a failure of `file` may show its box (its
// first, among the first kLoadFailureBoxes files); every call counts it as shown.
class load_failure_count {
 public:
  bool may_show(const std::string& file);

 private:
  uint32_t shown_ = 0;
  std::set<std::string> files_;
};

// Boxes of failing loads outside a play that a script can make many of at once (the files its header
// names): each file's box once, the first kLoadFailureBoxes files only, for as long as the object lives.
class load_failure_boxes {
 public:
  void show(const std::string& file, const std::string& caption, const std::string& text);

 private:
  load_failure_count count_;
};

// Sets the box rule for the loads of the layers below (see load_failure_report.h) and opens the play's
// boxes.
void begin_play_boxes();
void end_play_boxes();

// `file` names the file for the once-per-file rule (the key it resolves to, else its path).
void show_load_failure_box(const std::string& file, const std::string& caption, const std::string& text);
// The same for a box whose text names the file it failed on.
void show_load_failure_box(const std::string& caption, const std::string& text);
void show_run_time_error_box(const std::string& caption, const std::string& text);
// The box of an error that reached the frame: in a play the first only, unless a run-time error box
// closed the play's boxes.
void show_frame_error_box(const std::string& caption, const std::string& text);
// What a box held back says, into the status log.
void log_held_back_box(const std::string& caption, const std::string& text);
// Any other box of a script; shown unless a run-time error box closed the play's boxes.
bool script_boxes_closed();

}  // namespace script
