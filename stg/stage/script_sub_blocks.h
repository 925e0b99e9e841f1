#pragma once
// The named blocks of a script file ("script_shot", "script_enemy", "script_event" + name + "{...}"),
// entered in a compiled-script cache entry: enemy blocks compiled with the enemy table, shot blocks
// with the shot table (kept with their compile error, reported by each shot made from them), event
// blocks compiled when used.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "script/script_vosk_base.h"
#include "stg/stage/script_block_cache.h"

// Scans the whole file text of `owner` (its line counting and include expansion are used). A name
// already in `blocks` shows "定义了同名的脚本(%s)。" (caption "ScriptError(Enemy)"), a block without
// its balanced "}" "script(%s)中\n「{...}」没有对应。" (caption "ScriptError"); either, or a failed
// "#include_function" expansion, answers false (the caller sets its error flag and drops the table).
bool RegisterScriptSubBlocks(CSTGScriptVoskBase& owner, const std::shared_ptr<const std::string>& fileText,
                             const std::shared_ptr<script::type_registry>& registry,
                             CompiledScriptCache::Blocks* blocks);
// The same scan over a player file for its "script_spell" blocks, each compiled with the spell table.
bool RegisterSpellBlocks(CSTGScriptVoskBase& owner, const std::shared_ptr<const std::string>& fileText,
                         const std::shared_ptr<script::type_registry>& registry, CompiledScriptCache::Blocks* blocks);

// The main block of a script file: the first token equal to `name` ("script_enemy_main",
// "script_stage_main") whole, its "{...}" and the block's "#include_function" lines expanded, with the
// lines of the file before its "{". A missing token shows "<name>不存在。", an unbalanced block
// "<unbalancedName>中的\n「{...}」没有对应。" (caption "ScriptError"; the name itself unless given);
// nothing then, or after a failed expansion.
struct ScriptMainBlock {
  std::string text;
  int32_t lineOffset = 0;
};
std::optional<ScriptMainBlock> ExtractScriptMainBlock(CSTGScriptVoskBase& owner, const std::string& fileText,
                                                      const std::string& name, const char* unbalancedName = nullptr);
