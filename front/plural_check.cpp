#include "front/plural_check.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "framework/file/string_util.h"
#include "front/game_start.h"
#include "front/menu_support.h"
#include "platform/codepage.h"
#include "platform/native_file.h"
#include "script/script_text.h"
#include "stg/stage/script_path_list.h"

namespace {

// Leading blanks, a sign, then digits (no digits: 0); saturating.
int32_t LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (text[i] - '0'), 1LL << 31);
  n = negative ? -n : n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

std::optional<std::string> ReadStepFile(const GameStartRequest& request, const std::string& directory,
                                        const std::string& path) {
  if (!platform::IsWithinApplicationDirectory(path)) return std::nullopt;
  if (request.inPack == 1) {
    CPackFile pack;
    if (!pack.Open(directory + request.path, 1) || !pack.LoadEntry(path)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize());
  }
  CFile file;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.Open(path, 1) || !file.ReadWhole(&data, &size)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

void ShowScriptError(const std::string& text) { front::ShowBox("ScriptError", text); }

}  // namespace

bool ReadBossWeight(std::string_view text, int32_t* weight) {
  size_t from = text.find("enemy_script_main");
  if (from == std::string_view::npos) from = 0;
  const size_t at = text.find("SetLife", from);
  if (at == std::string_view::npos) return false;
  const size_t open = text.find('(', at);
  *weight = open == std::string_view::npos ? 0 : LeadingInteger(text.substr(open + 1));
  return true;
}

bool CheckPluralPaths(const GameStartRequest& request, ScriptPathList& list) {
  CGameAppBase* app = GetGameApp();
  const std::string directory = app != nullptr ? app->GetCurrentDirectory() : std::string();
  const std::optional<std::string> main = ReadMainScriptText(request);
  if (!main) return true;
  const std::string_view text = *main;
  size_t position = text.find("#ScriptPath");
  if (position == std::string_view::npos) return true;
  int32_t group = 0;
  while (position < text.size()) {
    std::optional<ScriptToken> token = ReadScriptToken(text, position);
    if (!token) break;
    if (token->token == "#ScriptPath") {
      std::optional<BracketBlock> block = ExtractBracketBlock(text.substr(token->position), "[", "]");
      if (!block) break;
      position = token->position + block->position;
      const std::string& value = block->text;
      const std::string path = value.find(".\\") != std::string::npos
                                   ? ResolveRelativePath(directory + request.path, value)
                                   : directory + value;
      const std::optional<std::string> boss = ReadStepFile(request, directory, path);
      if (!boss) {
        ShowScriptError(front::Text("Script文件\n") + path + front::Text("\n没有找到"));
        return false;
      }
      int32_t weight = 0;
      if (!ReadBossWeight(*boss, &weight)) {
        ShowScriptError(front::Text("SetLife未找到\n") + path);
        return false;
      }
      list.Add(group, weight, path);
    } else if (token->token == "#ScriptNextStep") {
      ++group;
      position = token->position;
    } else if (token->token == "#EndScriptPathData") {
      break;
    } else {
      // Any other token goes with the character after it (both bytes of a double-byte one).
      size_t next = token->position;
      if (next < text.size()) next += platform::IsDBCSLeadByte(static_cast<unsigned char>(text[next])) ? 2 : 1;
      if (next <= position) next = position + 1;
      position = next;
    }
  }
  return true;
}
