// The player script's construction: reading the player file (from disk or a registered archive),
// its "#include_script" lines, the main block and its compilation, the cache entry with the file's
// spell blocks, the top level and "Initialize"; and its destruction.
#include <optional>
#include <string>
#include <utility>

#include "framework/file/file_reader.h"
#include "framework/file/string_util.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "script/script_boxes.h"
#include "script/script_services.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/player/player_script.h"
#include "stg/stage/script_block_cache.h"
#include "stg/stage/script_sub_blocks.h"
#include "stg/stage/retry_teardown.h"
#include "stg/stage/stg_system.h"

namespace {

uint64_t g_stepLimit = 0;

constexpr const char* kMainBlockName = "script_player_main";
// The unbalanced main block is reported under the enemy's block name.
constexpr const char* kUnbalancedName = "script_enemy_main";
constexpr float kStartBombs = 3.0f;
constexpr float kStartFastSpeed = 4.0f;
constexpr float kStartSlowSpeed = 1.6f;


}  // namespace

void CSTGPlayerScriptVosk::SetStepLimitForTesting(uint64_t steps) { g_stepLimit = steps; }

CSTGPlayerScriptVosk::CSTGPlayerScriptVosk(const std::string& path) {
  bombs = kStartBombs;
  initialBombs = static_cast<int32_t>(kStartBombs);
  rebirthFrames = 15;
  maxRebirthFrames = 15;
  fastSpeed = kStartFastSpeed;
  slowSpeed = kStartSlowSpeed;
  state = kNormal;
  MoveToStartPosition();
  path_ = path;
  cachePath_ = path;
  if (!Load(path)) return;
  if (MakeMachine(g_stepLimit)) RunTopLevel("Initialize");
}

CSTGPlayerScriptVosk::~CSTGPlayerScriptVosk() {
  if (errorFlag_ == 0 && GetSTGSystem() != nullptr && !stg::InRetryTeardown()) Call("Finalize");
  machine_.reset();
}

bool CSTGPlayerScriptVosk::ReadFile(const std::string& path) {
  CFileReader reader;
  if (reader.Load(path) == 0) {
    script::show_load_failure_box("ScriptError", "文件未找到\n(" + platform::SystemToUtf8(path) + ")");
    errorFlag_ = 1;
    return false;
  }
  if (reader.IsFromPack() != 0) {
    // Inside an archive: shown under the archive's directory, kept by archive and entry.
    const std::string pack = reader.GetPackPath();
    const std::string entry = GetFileNameWithExt(path);
    path_ = pack.substr(0, platform::FileNameOffset(pack)) + entry;
    cachePath_ = ScriptCacheKey(pack, entry);
  }
  const std::string text(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize());
  std::optional<std::string> expanded =
      ExpandIncludeFunction("#include_script", text.c_str(), static_cast<int32_t>(text.size()));
  if (!expanded) {
    errorFlag_ = 1;
    return false;
  }
  fileText_ = std::make_shared<const std::string>(std::move(*expanded));
  return true;
}

bool CSTGPlayerScriptVosk::Load(const std::string& path) {
  if (!ReadFile(path)) return false;
  std::optional<ScriptMainBlock> block = ExtractScriptMainBlock(*this, *fileText_, kMainBlockName, kUnbalancedName);
  if (!block) {
    errorFlag_ = 1;
    return false;
  }
  blockText_ = std::make_shared<const std::string>(std::move(block->text));
  lineOffset_ = block->lineOffset;
  registry_ = PlayTypeRegistry();
  engine_ = CompileBlock(registry_, *blockText_, stg::ScriptTable(script::script_kind::player));
  CSTGSystem* scene = GetSTGSystem();
  // An entry that exists already is used as it is: its spell blocks are not read again.
  if (scene == nullptr || scene->GetScriptCache().Contains(cachePath_)) return true;
  CompiledScriptCache::Blocks blocks;
  auto main = std::make_shared<CSTGScriptBlockRecord>();
  main->kind = ScriptBlockKind::PlayerMain;
  main->fileText = fileText_;
  main->sourceText = blockText_;
  main->lineOffset = lineOffset_;
  main->engine = engine_;
  main->registry = registry_;
  blocks.emplace("", std::move(main));
  if (!RegisterSpellBlocks(*this, fileText_, registry_, &blocks)) {
    errorFlag_ = 1;
    return false;
  }
  scene->GetScriptCache().Store(cachePath_, std::move(blocks));
  return true;
}

bool CSTGPlayerScriptVosk::Call(const char* event) {
  if (machine_ && g_stepLimit != 0) machine_->set_step_limit(g_stepLimit);
  return CallRoutine(event);
}
