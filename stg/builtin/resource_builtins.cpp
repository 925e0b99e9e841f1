#include "stg/builtin/resource_builtins.h"

#include <string>

#include "framework/audio/direct_sound.h"
#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "stg/builtin/builtin_values.h"
#include "stg/stage/loaded_resources.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ArgText;
using builtin::ReturnFlag;
using script::script_machine;
using script::script_value;

constexpr uint32_t kOpaqueColourKey = 0xFF000000;
constexpr int32_t kFormatA8R8G8B8 = 21;

// A log line: the fixed words (UTF-8 here) in the system code page around the script's own path,
// which is never part of a format.
void Log(CSTGSystem* scene, const char* words, const std::string& path) {
  scene->DebugLog(platform::Utf8ToSystem(words) + "[" + path + "]");
}

script_value* LoadGraphic(script_value* r, script_machine*, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  CTextureManager* textures = GetTextureManager();
  if (scene == nullptr || textures == nullptr) return r;
  const std::string path = ArgText(a[0]);
  if (platform::IsWithinApplicationDirectory(path) &&
      textures->LoadTexture(path, kOpaqueColourKey, kFormatA8R8G8B8, scene->ShareLedger()) == 1) {
    scene->AddLoadedResource(LoadedResourceList::kTexture, path);
    Log(scene, "读取了Texture", path);
  } else {
    Log(scene, "Texture读取失败", path);
  }
  return r;
}

// Only a texture the stage's own loads created is deleted (and then logged and unlisted).
script_value* DeleteGraphic(script_value* r, script_machine*, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || GetTextureManager() == nullptr) return r;
  const std::string path = ArgText(a[0]);
  if (scene->GetLoadedResources().DeleteOwnedTexture(path) == 1) {
    Log(scene, "テクスチャを削除しました", path);
    scene->DebugRemoveResource(LoadedResourceList::kTexture, path);
  }
  return r;
}

script_value* CreateRenderTarget(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  CTextureManager* textures = GetTextureManager();
  if (scene == nullptr || textures == nullptr) return r;
  const std::string name = ArgText(a[0]);
  // The manager also answers 1 for an existing render target of the same size: only a target this
  // call made becomes the stage's. One that could never fit the play's ledger answers false; one
  // that fits alone but not beside what the play holds ends the script (the ledger's refusal).
  const bool existed = textures->IsTextureLoaded(name) != 0;
  if (textures->CreateRenderTarget(name, ArgInt(a[1]), ArgInt(a[2]), scene->ShareLedger()) != 1)
    return ReturnFlag(r, m, false);
  if (!existed) scene->AddLoadedResource(LoadedResourceList::kTexture, name);
  return ReturnFlag(r, m, true);
}

// The sound's load, counted in the play's ledger; recorded when it created the sound (1 then). An
// escaping path loads nothing.
int LoadSound(CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
  const int created = platform::IsWithinApplicationDirectory(path) ? sounds->Load(path, scene->ShareLedger()) : 0;
  if (created == 1) scene->AddLoadedResource(LoadedResourceList::kSound, path);
  return created;
}

template <typename Body>
script_value* WithSound(script_value* r, script_value* a, Body&& body) {
  CSTGSystem* scene = GetSTGSystem();
  CDirectSound* sounds = GetDirectSound();
  if (scene != nullptr && sounds != nullptr) body(scene, sounds, ArgText(a[0]));
  return r;
}

script_value* LoadMusic(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    Log(scene, LoadSound(scene, sounds, path) == 1 ? "读取了BGM" : "BGM读取失败", path);
  });
}

// Loads when needed and plays looping from the start, whatever the load answered (a name loaded by
// someone else is played, not recorded); the line is logged either way. An escaping path does nothing.
script_value* PlayMusic(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    if (!platform::IsWithinApplicationDirectory(path)) return;
    LoadSound(scene, sounds, path);
    Log(scene, "读取了BGM", path);
    sounds->Play(path, -1, 0, 0);
  });
}

// The sound starts at the sound manager's next update.
script_value* PlaySE(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    if (!platform::IsWithinApplicationDirectory(path)) return;
    if (LoadSound(scene, sounds, path) == 1) Log(scene, "读取了SE", path);
    sounds->QueuePlay(path, 0, 0, 0, 0);
  });
}

script_value* LoadSE(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    Log(scene, LoadSound(scene, sounds, path) == 1 ? "读取了SE" : "SE读取失败", path);
  });
}

void DeleteSound(CSTGSystem* scene, CDirectSound* sounds, const std::string& path, const char* deleted) {
  if (sounds->Delete(path) != 1) return;
  Log(scene, deleted, path);
  scene->DebugRemoveResource(LoadedResourceList::kSound, path);
}

script_value* DeleteMusic(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    DeleteSound(scene, sounds, path, "删除了BGM");
  });
}

script_value* DeleteSE(script_value* r, script_machine*, int, script_value* a) {
  return WithSound(r, a, [](CSTGSystem* scene, CDirectSound* sounds, const std::string& path) {
    DeleteSound(scene, sounds, path, "删除了SE");
  });
}

}  // namespace

const SharedRows& ResourceRows() {
  static const SharedRows rows = {
      {{"LoadGraphic", LoadGraphic, 1}, kAllTables},
      {{"DeleteGraphic", DeleteGraphic, 1}, kAllTables},
      {{"LoadMusic", LoadMusic, 1}, kAllTables},
      {{"PlayMusic", PlayMusic, 1}, kAllTables},
      {{"DeleteMusic", DeleteMusic, 1}, kAllTables},
      {{"LoadSE", LoadSE, 1}, kAllTables},
      {{"PlaySE", PlaySE, 1}, kAllTables},
      {{"DeleteSE", DeleteSE, 1}, kAllTables},
      {{"CreateRenderTarget", CreateRenderTarget, 3}, kEnemyTable | kPlayerTable | kShotTable | kStageTable},
  };
  return rows;
}

}  // namespace stg
