#include "script/script_vosk_base.h"

#include <cstring>

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "platform/codepage.h"
#include "platform/native_file.h"
#include "script/script_services.h"
#include "script/script_text.h"

namespace {

bool lead_byte(char c) { return platform::IsDBCSLeadByte(static_cast<unsigned char>(c)); }

// Length of the character at i: a lead byte with a byte after it makes a double-byte character.
size_t char_length(const std::string& s, size_t i) { return lead_byte(s[i]) && i + 1 < s.size() ? 2 : 1; }

void include_error_box(const std::string& text_utf8) { script::show_script_message_box("ScriptError", text_utf8); }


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

void CSTGScriptVoskBase::ShowScriptError(int32_t line, const std::string& message) {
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
  script::show_script_message_box(caption, text);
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
  ShowScriptError(engine_->get_error_line(), engine_->get_error_message());
}

void CSTGScriptVoskBase::ReportRuntimeError() {
  if (!machine_) return;
  ShowScriptError(machine_->get_current_line(), machine_->get_error_message());
  errorFlag_ = 1;
}

std::optional<std::string> CSTGScriptVoskBase::ExpandIncludeFunction(const char* keyword, const char* text,
                                                                     int32_t length) {
  std::string r(text ? text : "", text ? strnlen(text, length > 0 ? static_cast<size_t>(length) : 0) : 0);
  std::vector<std::string> included;
  size_t pos = 0;
  for (;;) {
    std::optional<ScriptToken> token = ReadScriptToken(r, pos);
    if (!token) return r;
    if (token->token != keyword) {
      pos = token->position + char_length(r, token->position);
      continue;
    }
    const size_t tokenStart = token->position - token->token.size();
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
    const std::string directive = r.substr(tokenStart, close + 1 - tokenStart);
    const std::string name = r.substr(open + 1, close - open - 1);
    bool seen = false;
    for (const std::string& n : included) seen = seen || n == name;
    if (seen) {
      r = ReplaceAll(r, directive, "");
      pos = 0;
      continue;
    }
    // A name with ".\\" is beside the script, any other in the program directory.
    const std::string path =
        name.find(".\\") != std::string::npos ? ResolveRelativePath(path_, name) : ProgramDirectory() + name;
    // A name taken from a script may not lead outside the program directory.
    std::optional<std::string> file;
    if (platform::IsWithinApplicationDirectory(path)) file = script::load_script_file(path);
    if (!file) {
      include_error_box(path.size() >= 256 ? std::string("#include_function引入的文件没找到")
                                           : "#include_function引入的文件[" + platform::SystemToUtf8(path) + "]没找到");
      return std::nullopt;
    }
    std::string content(file->c_str(), strnlen(file->c_str(), file->size()));
    // Insert where the scan found the directive, not at an earlier copy of its text (say, in a comment).
    r.replace(tokenStart, directive.size(), content);
    included.push_back(name);
    pos = 0;
  }
}
