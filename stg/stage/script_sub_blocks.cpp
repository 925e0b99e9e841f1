/*
 * Finds the named blocks in a script file's text and turns them into cache records with their
 * expanded source, their line offset and, except for event blocks, the result of compiling them.
 * One scan loop serves enemy and player files; the function passed to it decides which keywords
 * open a block. A duplicate name, unbalanced braces or a failed include expansion stops the scan
 * with false. The main block is looked up separately and comes back as text, not compiled.
 */
#include "stg/stage/script_sub_blocks.h"

#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "script/script_boxes.h"
#include "script/script_text.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/shot/task_shot.h"

namespace {

// One character past a token's end (both bytes of a double-byte character).
size_t PastToken(std::string_view text, size_t position) {
  // Moves on by at least one even at the end of the text, so the scan loops make progress on each
  // turn. A lead byte with a byte behind it counts as one character of 2 bytes; without one it
  // moves by 1.
  if (position >= text.size()) return position + 1;
  return position + (platform::IsDBCSLeadByte(static_cast<unsigned char>(text[position])) &&
                             position + 1 < text.size()
                         ? 2
                         : 1);
}

std::optional<ScriptBlockKind> EnemyFileBlock(const std::string& token) {
  if (token == "script_shot") return ScriptBlockKind::Shot;
  if (token == "script_enemy") return ScriptBlockKind::Enemy;
  if (token == "script_event") return ScriptBlockKind::Event;
  return std::nullopt;
}

std::optional<ScriptBlockKind> PlayerFileBlock(const std::string& token) {
  if (token == "script_spell") return ScriptBlockKind::SpellCard;
  return std::nullopt;
}

std::shared_ptr<script::script_engine> CompileWith(const std::vector<script::builtin_row>& rows,
                                                   const std::shared_ptr<script::type_registry>& registry,
                                                   const std::string& text) {
  return CSTGScriptVoskBase::CompileBlock(registry, text, rows);
}

// Entries added before a failure are still in `blocks` when this answers false, so the caller has
// to drop the table then.
bool ScanSubBlocks(CSTGScriptVoskBase& owner, const std::shared_ptr<const std::string>& fileText,
                   const std::shared_ptr<script::type_registry>& registry, CompiledScriptCache::Blocks* blocks,
                   std::optional<ScriptBlockKind> (*blockKind)(const std::string& token)) {
  // Without a file text there is nothing to register, which counts as success.
  if (!fileText) return true;
  // Scanned up to and including the final zero, so a token at the very end is still ended.
  const std::string_view text(fileText->c_str(), fileText->size() + 1);
  for (size_t at = 0;;) {
    std::optional<ScriptToken> token = ReadScriptToken(text, at);
    if (!token) return true;
    const std::optional<ScriptBlockKind> kind = blockKind(token->token);
    if (!kind) {
      at = PastToken(text, token->position);
      continue;
    }
    std::optional<ScriptToken> name = ReadScriptToken(text, PastToken(text, token->position));
    // A keyword with no token behind it ends the scan without an error.
    if (!name) return true;
    const std::string nameUtf8 = platform::SystemToUtf8(name->token);
    // The kinds share one table, so a shot block and an enemy block of the same name collide too.
    // The raw token is the key; the UTF-8 form serves only the messages.
    if (blocks->count(name->token) != 0) {
      script::show_load_failure_box("ScriptError(Enemy)", "定义了同名的脚本(" + nameUtf8 + ")。");
      return false;
    }
    std::optional<BracketBlock> block = ExtractBracketBlock(text.substr(name->position), "{", "}");
    if (!block) {
      script::show_load_failure_box("ScriptError", "script(" + nameUtf8 + ")中\n「{...}」没有对应。");
      return false;
    }
    std::optional<std::string> expanded = owner.ExpandIncludeFunction(
        "#include_function", block->text.c_str(), static_cast<int32_t>(block->text.size()));
    if (!expanded) return false;
    // Reached only after the checks above, so a block that failed them leaves no record in the
    // table.
    auto record = std::make_shared<CSTGScriptBlockRecord>();
    record->kind = *kind;
    record->fileText = fileText;
    record->sourceText = std::make_shared<const std::string>(std::move(*expanded));
    // Taken from the unexpanded file text, because an expanded include can change the number of
    // lines.
    record->lineOffset = owner.CountLines(fileText->c_str() + fileText->find('{', name->position));
    if (*kind == ScriptBlockKind::Enemy) {
      record->registry = registry;
      record->engine = CompileWith(stg::EnemyScriptTable(), registry, *record->sourceText);
    } else if (*kind == ScriptBlockKind::SpellCard) {
      record->registry = registry;
      record->engine = CompileWith(stg::ScriptTable(script::script_kind::spell), registry, *record->sourceText);
    } else if (*kind == ScriptBlockKind::Shot) {
      // Stored whatever the compile result: each shot made from the block reports its error.
      record->registry = registry;
      record->engine = CSTGTaskShot::CompileShotScript(*record->sourceText, registry);
    }
    blocks->emplace(name->token, std::move(record));
    // The block's position counts from the name, where the searched substring began: with the name
    // at 40 and a block position of 25 the scan goes on at 65.
    at = name->position + block->position;
  }
}

}  // namespace

bool RegisterScriptSubBlocks(CSTGScriptVoskBase& owner, const std::shared_ptr<const std::string>& fileText,
                             const std::shared_ptr<script::type_registry>& registry,
                             CompiledScriptCache::Blocks* blocks) {
  return ScanSubBlocks(owner, fileText, registry, blocks, &EnemyFileBlock);
}

bool RegisterSpellBlocks(CSTGScriptVoskBase& owner, const std::shared_ptr<const std::string>& fileText,
                         const std::shared_ptr<script::type_registry>& registry, CompiledScriptCache::Blocks* blocks) {
  return ScanSubBlocks(owner, fileText, registry, blocks, &PlayerFileBlock);
}

std::optional<ScriptMainBlock> ExtractScriptMainBlock(CSTGScriptVoskBase& owner, const std::string& fileText,
                                                      const std::string& name, const char* unbalancedName) {
  const std::string_view text(fileText.c_str(), fileText.size() + 1);
  std::optional<ScriptToken> token;
  for (size_t at = 0;;) {
    token = ReadScriptToken(text, at);
    // The first token equal to `name` is used; later ones are not looked at.
    if (!token || token->token == name) break;
    at = PastToken(text, token->position);
  }
  if (!token) {
    script::show_load_failure_box("ScriptError", name + "不存在。");
    return std::nullopt;
  }
  std::optional<BracketBlock> block = ExtractBracketBlock(text.substr(token->position), "{", "}");
  if (!block) {
    script::show_load_failure_box("ScriptError",
                                  (unbalancedName != nullptr ? unbalancedName : name) + std::string("中的\n「{...}」没有对应。"));
    return std::nullopt;
  }
  std::optional<std::string> expanded = owner.ExpandIncludeFunction(
      "#include_function", block->text.c_str(), static_cast<int32_t>(block->text.size()));
  if (!expanded) return std::nullopt;
  ScriptMainBlock main;
  main.text = std::move(*expanded);
  // Searched in the original text, starting a token's length before the recorded position, so the
  // offset refers to the file and not to the expanded block.
  main.lineOffset = owner.CountLines(fileText.c_str() + fileText.find('{', token->position - token->token.size()));
  return main;
}
