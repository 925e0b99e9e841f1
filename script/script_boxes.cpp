/*
 * Decides whether a script's failure gets a message box or only a line in the status log, using
 * one record shared by the whole program. Opening or ending a play replaces that record, so counts
 * and flags never carry over. The show functions read it first, and those that show a box once
 * then mark it.
 */
#include "script/script_boxes.h"

#include "framework/app/error_log.h"
#include "framework/file/load_failure_report.h"
#include "script/run_budget.h"
#include "script/script_services.h"

namespace script {

namespace {

struct PlayBoxes {
  bool playing = false;
  bool closed = false;  // a run-time error box was shown
  bool frameErrorShown = false;
  load_failure_count loadFailures;
};

PlayBoxes& Boxes() {
  static PlayBoxes boxes;
  return boxes;
}

}  // namespace

bool load_failure_count::may_show(const std::string& file) {
  // The limit is tested first, so a file past it is not remembered. With a limit of 3, failures of
  // a, a, b, c, d show a, b and c.
  if (shown_ >= kLoadFailureBoxes || !files_.insert(file).second) return false;
  ++shown_;
  return true;
}

void load_failure_boxes::show(const std::string& file, const std::string& caption, const std::string& text) {
  if (count_.may_show(file)) show_script_message_box(caption, text);
  else log_held_back_box(caption, text);
}

void log_held_back_box(const std::string& caption, const std::string& text) {
  if (CError* log = GetErrorLog()) log->Log("%s: %s", caption.c_str(), text.c_str());
}

void begin_play_boxes() {
  LoadFailureReport::SetShower([](const std::string& file, const std::string& caption, const std::string& text) {
    show_load_failure_box(file, caption, text);
  });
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
  // The count comes last: a box held back for the first two reasons uses up neither the file's
  // turn nor one of the places.
  if (boxes.closed || run_budget::spent() || !boxes.loadFailures.may_show(file)) {
    log_held_back_box(caption, text);
    return;
  }
  show_script_message_box(caption, text);
}

void show_load_failure_box(const std::string& caption, const std::string& text) {
  // With no file given, caption and text together serve as the key, so the same message twice
  // counts as one file.
  show_load_failure_box(caption + '\n' + text, caption, text);
}

void show_run_time_error_box(const std::string& caption, const std::string& text) {
  PlayBoxes& boxes = Boxes();
  if (boxes.closed) {
    log_held_back_box(caption, text);
    return;
  }
  show_script_message_box(caption, text);
  // Outside a play the flag must stay false, or it would hold back the next error's box.
  if (boxes.playing) boxes.closed = true;
}

void show_frame_error_box(const std::string& caption, const std::string& text) {
  PlayBoxes& boxes = Boxes();
  if (boxes.playing && (boxes.closed || boxes.frameErrorShown)) {
    log_held_back_box(caption, text);
    return;
  }
  boxes.frameErrorShown = boxes.playing;
  show_script_message_box(caption, text);
}

}  // namespace script
