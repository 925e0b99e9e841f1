#include "script/script_vosk_base.h"

#include <cstring>
#include <set>
#include <string_view>

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "platform/program_directory.h"
#include "script/prependable_text.h"
#include "script/script_boxes.h"
#include "script/script_services.h"
#include "script/script_text.h"

namespace {

bool lead_byte(char c) { return platform::IsDBCSLeadByte(static_cast<unsigned char>(c)); }

// Length of the character at i: a lead byte with a byte after it makes a double-byte character.
size_t char_length(std::string_view s, size_t i) { return lead_byte(s[i]) && i + 1 < s.size() ? 2 : 1; }

void include_error_box(const std::string& text_utf8) { script::show_load_failure_box("ScriptError", text_utf8); }

struct FileNameOrder {
  bool operator()(const std::string& a, const std::string& b) const { return platform::CompareFileNames(a, b) < 0; }
};

}  // namespace

std::string CSTGScriptVoskBase::ProgramDirectory() {
  if (CGameAppBase* app = GetGameApp()) return app->GetCurrentDirectory();
  return platform::ApplicationDirectory();
}

CSTGScriptVoskBase::~CSTGScriptVoskBase() {
  for (int32_t id : effectIds_) script::delete_script_effect(id);
}

int32_t CSTGScriptVoskBase::CountLines(const char* position) const {
  if (!fileText_ || !position) return 0;
  int32_t lines = 0;
  const char* end = fileText_->data() + fileText_->size();
  for (const char* p = fileText_->data(); p < end && *p && p <= position;) {
    if (lead_byte(*p) && p + 1 < end && p[1]) {
      p += 2;
      continue;
    }
    if (*p == '\n') ++lines;
    ++p;
  }
  return lines;
}

void CSTGScriptVoskBase::ShowScriptError(int32_t line, const std::string& message, bool runTime) {
  const char* p = blockText_ ? blockText_->c_str() : "";
  for (int32_t passed = 0; *p && passed < line - 1;) {
    if (lead_byte(*p) && p[1]) {
      p += 2;
      continue;
    }
    if (*p == '\n') ++passed;
    ++p;
  }
  std::string excerpt(p, strnlen(p, 126));
  // Messages are UTF-8; the script's own text and path are in the system code page.
  std::string text = message + "(" + std::to_string(lineOffset_ + line) + "行目)\n↓\n" +
                     platform::SystemToUtf8(excerpt) + "\n～～～";
  std::string caption = "ScriptError「" + platform::SystemToUtf8(path_) + "」";
  // A compile error is its file failing to load.
  if (runTime)
    script::show_run_time_error_box(caption, text);
  else
    script::show_load_failure_box(caption, text);
}

std::shared_ptr<script::script_engine> CSTGScriptVoskBase::CompileBlock(
    const std::shared_ptr<script::type_registry>& registry, const std::string& text,
    const std::vector<script::builtin_row>& rows) {
  return std::make_shared<script::script_engine>(registry, text.c_str(), static_cast<int>(rows.size()), rows.data());
}

bool CSTGScriptVoskBase::MakeMachine(uint64_t stepLimit) {
  if (!engine_) {
    errorFlag_ = 1;
    return false;
  }
  if (engine_->get_error()) {
    ReportCompileError();
    errorFlag_ = 1;
    return false;
  }
  machine_ = std::make_unique<script::script_machine>(engine_);
  if (machine_->get_error()) {
    ReportRuntimeError();
    return false;
  }
  // Builtins read the owner back as this base and cast it to their table's class.
  machine_->set_owner(this);
  if (stepLimit != 0) machine_->set_step_limit(stepLimit);
  return true;
}

bool CSTGScriptVoskBase::RunTopLevel(const char* event) {
  machine_->run();
  if (!machine_->get_error() && event != nullptr) machine_->call(event);
  if (!machine_->get_error()) return true;
  ReportRuntimeError();
  return false;
}

bool CSTGScriptVoskBase::CallRoutine(const std::string& name) {
  if (!machine_ || !machine_->has_event(name)) return true;
  machine_->call(name);
  if (!machine_->get_error()) return true;
  ReportRuntimeError();
  return false;
}

bool CSTGScriptVoskBase::CallDrawingRoutine(const std::string& name) {
  CRenderPassScope drawing;
  return CallRoutine(name);
}

void CSTGScriptVoskBase::ReportCompileError() {
  if (!engine_) return;
  ShowScriptError(engine_->get_error_line(), engine_->get_error_message(), false);
}

void CSTGScriptVoskBase::ReportRuntimeError() {
  if (!machine_) return;
  ShowScriptError(machine_->get_current_line(), machine_->get_error_message(), true);
  errorFlag_ = 1;
}

std::optional<std::string> CSTGScriptVoskBase::ExpandIncludeFunction(const char* keyword, const char* text,
                                                                     int32_t length) {
  // The scanned text goes to `out` and is never read again; a file's text goes in front of the rest,
  // so the work grows with the result, not with the result times the directives.
  const size_t given = text ? strnlen(text, length > 0 ? static_cast<size_t>(length) : 0) : 0;
  PrependableText rest(std::string_view(text ? text : "", given));
  std::string out;
  // Files by their path below the program directory, compared as the resolver matches names, so
  // script\inc.txt and Script\.\INC.txt are one file.
  std::set<std::string, FileNameOrder> included;
  size_t pos = 0;
  // Where the read that found the last directive had passed a comment, a read from the start of the
  // text would reach the text put in its place straight after that comment and take a run there.
  bool runOnly = false;
  for (;;) {
    const std::string_view r = rest.View();
    std::optional<ScriptToken> token = runOnly ? ReadScriptRun(r, pos) : ReadScriptToken(r, pos);
    if (!token) {
      rest.TakeUpTo(r.size(), out);
      return out;
    }
    const size_t tokenStart = token->position - token->token.size();
    if (token->token != keyword) {
      pos = token->position + char_length(r, token->position);
      runOnly = false;
      continue;
    }
    runOnly = runOnly || r.find_first_not_of(" \t\n", pos) != tokenStart;
    // From the keyword to the second double quote, stepping over comments and double-byte characters.
    size_t open = std::string::npos, close = std::string::npos;
    for (size_t j = tokenStart; j < r.size();) {
      if (lead_byte(r[j]) && j + 1 < r.size()) {
        j += 2;
      } else if (r.compare(j, 2, "//") == 0) {
        j = r.find('\n', j);
        if (j == std::string::npos) break;
      } else if (r.compare(j, 2, "/*") == 0) {
        size_t end = r.find("*/", j + 2);
        if (end == std::string::npos) break;
        j = end + 2;
      } else if (r[j] == '"') {
        if (open == std::string::npos) {
          open = j++;
        } else {
          close = j;
          break;
        }
      } else {
        ++j;
      }
    }
    if (close == std::string::npos) {
      include_error_box("#include_function非法");
      return std::nullopt;
    }
    const size_t directiveEnd = close + 1;
    const std::string name(r.substr(open + 1, close - open - 1));
    // A name with ".\\" is beside the script, any other in the program directory.
    const std::string path =
        name.find(".\\") != std::string::npos ? ResolveRelativePath(path_, name) : ProgramDirectory() + name;
    // A name taken from a script may not lead outside the program directory.
    const std::optional<std::string> below = platform::ConfinePath(path);
    std::string content;
    if (!below || !included.count(*below)) {
      std::optional<std::string> file;
      if (below) file = script::load_script_file(path);
      if (!file) {
        include_error_box(path.size() >= 256 ? std::string("#include_function引入的文件没找到")
                                             : "#include_function引入的文件[" + platform::SystemToUtf8(path) + "]没找到");
        return std::nullopt;
      }
      content.assign(file->c_str(), strnlen(file->c_str(), file->size()));
      included.insert(*below);
    }
    // A file already in is not put in again: its directive is deleted where the scan found it.
    const size_t resultSize = out.size() + (tokenStart - rest.Start()) + content.size() + (r.size() - directiveEnd);
    if (resultSize > kMaxIncludeExpansionBytes) {
      include_error_box("#include_function展开后的文本超过" + std::to_string(kMaxIncludeExpansionBytes) + "字节");
      return std::nullopt;
    }
    rest.TakeUpTo(tokenStart, out);
    rest.ReplaceFront(directiveEnd, content);
    pos = rest.Start();
  }
}
