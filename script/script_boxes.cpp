#include "script/script_boxes.h"

#include <set>

#include "script/run_budget.h"
#include "script/script_services.h"

namespace script {

namespace {

struct PlayBoxes {
  bool playing = false;
  uint32_t runTimeErrors = 0;
  bool closed = false;  // the play's run-time error boxes were all shown
  uint32_t loadFailures = 0;
  std::set<std::string> failedFiles;
};

PlayBoxes& Boxes() {
  static PlayBoxes boxes;
  return boxes;
}

}  // namespace

void begin_play_boxes() {
  Boxes() = PlayBoxes{};
  Boxes().playing = true;
}
void end_play_boxes() { Boxes() = PlayBoxes{}; }

bool script_boxes_closed() { return Boxes().closed; }

void show_load_failure_box(const std::string& file, const std::string& caption, const std::string& text) {
  PlayBoxes& boxes = Boxes();
  if (!boxes.playing) {
    show_script_message_box(caption, text);
    return;
  }
  if (boxes.closed || run_budget::spent()) return;
  if (boxes.loadFailures >= kLoadFailureBoxes || !boxes.failedFiles.insert(file).second) {
    run_budget::fail(kRepeatedLoadFailureMessage);
    return;
  }
  ++boxes.loadFailures;
  show_script_message_box(caption, text);
}

void show_load_failure_box(const std::string& caption, const std::string& text) {
  show_load_failure_box(caption + '\n' + text, caption, text);
}

bool claim_run_time_error_box() {
  PlayBoxes& boxes = Boxes();
  if (boxes.closed) return false;
  if (boxes.playing && ++boxes.runTimeErrors >= kRunTimeErrorBoxes) boxes.closed = true;
  return true;
}

void show_run_time_error_box(const std::string& caption, const std::string& text) {
  if (script_boxes_closed()) return;
  show_script_message_box(caption, text);  // before the claim, which may close the play's boxes
  (void)claim_run_time_error_box();
}

}  // namespace script
