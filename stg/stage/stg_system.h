#pragma once
// The stage scene: the play of one script, task 1001 (work layer 0, render layer 7), from the game
// start until the scene is cleared. It owns what outlives one stage: the play field, the stage slots
// and records, scoring, the miss and bomb counters, the continue and debug-key settings, the player
// selection, the replay state, the boss-script path list, the background setting, the common data,
// the compiled-script cache, the loaded-resource list and the scripts' own random generator. Each
// frame it samples the frame rate; it draws the score board; its post-frame pass opens the pause and
// performs the retry. One exists at a time (GetSTGSystem).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"
#include "script/script_value.h"
#include "stg/play_field.h"
#include "stg/stage/loaded_resources.h"
#include "stg/stage/player_select_info.h"
#include "stg/stage/replay_file.h"
#include "stg/stage/script_block_cache.h"
#include "stg/stage/script_path_list.h"
#include "stg/stage/common_data_area_list.h"
#include "stg/stage/stage_debug_window.h"
#include "stg/stage/stage_record.h"
#include "stg/stage/stage_score.h"

class CSTGPlayerBase;

class CSTGSystem : public CTaskWorkSpace {
 public:
  using ScriptPathList = ::ScriptPathList;

  // The stage background chosen by the script header's "#BackGround".
  struct BackGroundSetting {
    int32_t kind = 0;  // 0 default, 1 ice mountain, 256 a user image
    int32_t defaultBackgroundFlag = 0;  // 1 once a default background was made
    std::string imagePath;
    float speedX = 0.0f;
    float speedY = 0.0f;

    // Stores the setting and clears the default-background flag.
    void Set(int32_t kind, const std::string& path, float a, float b);
    // Makes the stage background as task 1002 (3, 0): the script's own when it has a "BackGround"
    // routine, else by kind; an unknown kind makes none.
    void Create(bool scriptHasBackground);
  };

  static constexpr int32_t kTaskId = kStageSceneTaskId;
  static constexpr int32_t kScreenWidth = 640;
  static constexpr int32_t kScreenHeight = 480;

  CSTGSystem();
  ~CSTGSystem() override;

  void Work() override;
  void Render() override;
  // Runs eight times per frame (the post-frame pass's walks); its ticks count calls.
  void PostFrame() override;

  // Setters and getters of the game start, the front end and the builtins.
  void SetClip(int32_t mode);
  void SetScriptPath(const std::string& path) { mainScriptPath_ = path; }
  std::string GetScriptPath() const { return mainScriptPath_; }
  void SetBgmPath(const std::string& path) { bgmPath_ = path; }
  std::string GetBgmPath() const { return bgmPath_; }
  std::string GetScriptPackPath() const { return scriptPackPath_; }
  // Stores the path and registers the archive.
  void SetScriptPackPath(const std::string& path);
  // An archive a script registered; the scene unregisters it at its end.
  void AddScriptArchive(const std::string& path) { scriptArchives_.push_back(path); }
  const std::vector<std::string>& GetScriptArchives() const { return scriptArchives_; }
  void SetPlayLevelText(const std::string& text);
  void SetStageSlots(const std::array<int32_t, kStageSlots>& flags) { stageSlots_ = flags; }
  void SetExpertEx(int32_t allowed, int32_t continues, int32_t lives);
  void SetPlayerSelectInfo(const CPlayerSelectInfo& info) { playerSelect_ = info; }
  CPlayerSelectInfo GetPlayerSelectInfo() const { return playerSelect_; }
  // "sorvan010v", the script's file name and extension, and the title, cut to 511 bytes.
  void SetReplayIdText(const std::string& scriptPath, const std::string& title);
  const std::string& GetReplayId() const { return replayId_; }
  void RaiseError(const std::string& text, const std::string& caption);

  // Scoring.
  void AddScore(int32_t n) { score_.AddScore(n); }
  void AddRate(float d) { score_.AddRate(d); }
  void AddGraze(int32_t n) { score_.AddGraze(n); }
  StageScore& GetScore() { return score_; }
  const StageScore& GetScore() const { return score_; }

  // Stage start, end and replay state.
  // Starts the stage of the first present slot at or after the stage index, in named steps; the
  // stage's random seed is chosen once, by ChooseStageSeed.
  void StartStage();
  // 1 when no present slot follows (the play is over), else 0.
  int32_t EndStage(int32_t cleared);
  void RecordStageEnd();
  // The input, lives, bombs and score values of the current stage's record (playback).
  void RestoreStageStart();
  void BeginReplayRecord();
  void BeginReplayPlayback();
  // 1 written; 0 (after an "error" box naming the path) when it could not be.
  int32_t SaveReplay(const std::string& path, const std::string& name);
  // 1 read; 0 (after an "error" box naming the path, nothing changed or registered) for a damaged file.
  int32_t LoadReplay(const std::string& path);
  const StageRecords& GetStageRecords() const { return stageRecords_; }

  // Compiled-script cache and loaded resources.
  CompiledScriptCache& GetScriptCache() { return cache_; }
  const std::shared_ptr<script::type_registry>& GetTypeRegistry() const { return typeRegistry_; }
  // The play's memory ledger: what its scripts hold, counted (see memory_ledger.h).
  MemoryLedger& GetLedger() const { return *ledger_; }
  // The same, for what keeps its count beyond a call (the sounds its scripts load).
  const std::shared_ptr<MemoryLedger>& GetSharedLedger() const { return ledger_; }
  // Every entry but the player script's file.
  void ClearByteCodeCache();
  void ClearAllByteCodeCache() { cache_.ClearAll(); }
  void AddLoadedResource(int32_t kind, const std::string& path);
  LoadedResourceList& GetLoadedResources() { return loadedResources_; }

  // Shows the debug window, made at the first call; the scene keeps it until it ends.
  void OpenDebugWindow();
  // The debug window's information rows; nothing while it does not exist.
  void DebugSetInfo(int64_t row, const std::string& key, const std::string& text);
  void DebugSetInfoNumber(int64_t row, const std::string& key, double value);
  // The window's log and its resource lists; nothing while it does not exist.
  void DebugLog(const std::string& line);
  void DebugRemoveResource(int32_t kind, const std::string& path);
  void SetDebugWindow(std::unique_ptr<StageDebugWindow> window) { debugWindow_ = std::move(window); }
  StageDebugWindow* GetDebugWindow() const { return debugWindow_.get(); }

  // Common data: the areas, their save files (paths relative to the program directory, already
  // confined) and their replay copies. Saving gives false when the area is missing, its block cannot
  // be made (the reason in *failure when given) or the file cannot be written (the old file is then
  // untouched). Loading finds or lists the area, empties it and gives true only when the whole file
  // was read. Both charge the running script's budget by the bytes of the file, before it is written
  // or read.
  CCommonDataAreaList& GetCommonData() { return commonData_; }
  const CCommonDataAreaList& GetCommonData() const { return commonData_; }
  bool SaveCommonDataArea(const std::string& path, const std::string& name,
                          CCommonDataArea::WriteFailure* failure = nullptr);
  bool LoadCommonDataArea(const std::string& path, const std::string& name);
  // Outside playback: the area's replay copy is taken now; what kept it from being made, if anything.
  CCommonDataArea::WriteFailure StoreCommonDataInReplay(const std::string& name);
  // In playback: the area read back from the replay being played; false without the copy or for a
  // damaged one (the area then empty).
  bool LoadCommonDataFromReplay(const std::string& name);
  // The default area's save file for the main script (its pack's when it was found in one); nothing
  // when that would leave the program directory.
  std::optional<std::string> GetCommonDataSavePath() const;

  // The player the stage start made while it is still task 1006: the continue's end and the stage
  // clear delete that task without the scene knowing.
  CSTGPlayerBase* GetPlayer() const;
  CMersenneTwister& GetScriptRandom() { return scriptRandom_; }
  const CMersenneTwister& GetScriptRandom() const { return scriptRandom_; }
  ScriptPathList& GetScriptPathList() { return pathList_; }
  BackGroundSetting& GetBackGroundSetting() { return background_; }

  // The rules that writers outside the scene keep through these operations.
  // Debug keys work when the script allows them and no replay plays back.
  bool DebugKeysWork() const { return debugKeysAllowed == 1 && playbackFlag != 1; }
  // A used debug key is remembered and ends the replay recording.
  void NoteDebugKeyUsed() {
    usedDebugKeyFlag = 1;
    recordingFlag = 0;
  }
  // The player's misses and bombs raise the play's count and this spell's together; a bomb also
  // loses the spell card's bonus.
  void CountMiss() {
    ++missCount;
    ++missInSpell;
  }
  void CountBomb() {
    spellCardBonusFlag = 0;
    ++bombCount;
    ++bombInSpell;
  }
  // A boss's spell card starts its own misses and bombs from 0.
  void ResetSpellCounters() { missInSpell = bombInSpell = 0; }

  // Plain state, grouped by who writes it; everyone may read it.

  // Written by the scene itself (the frame, the stage start and end, the retry).
  int32_t sceneFrameCounter = 0;
  int32_t stageFrameCounter = 0;
  std::vector<double> fpsSamples;
  int32_t pauseTick = 0;
  int32_t fieldViewportFlag = 0;
  int32_t retryTeardownFlag = 0;
  int32_t fatalErrorFlag = 0;
  int32_t clearedFlag = 0;
  uint32_t stageStartTime = 0;
  int32_t stageIndex = 0;
  uint32_t randomSeed = 0;

  // The replay state: BeginReplayRecord, BeginReplayPlayback and LoadReplay set it. Continuing, a
  // debug key (NoteDebugKeyUsed) and a script that fails clear the recording flag; the stage clear
  // clears the playback flag when it stops the replay's input.
  int32_t recordingFlag = 0;
  int32_t playbackFlag = 0;
  std::string replayPath;

  // Written by the game start from the main script's header.
  int32_t scriptVersion = 0;
  int32_t stageScriptFlag = 0;

  // Written by the builtins, the enemy scripts and the menus (pause, continue); SetExpertEx sets
  // the debug-key, continue and lives settings together.
  int32_t enemyMarkerFlag = 0;
  uint8_t statusVisible = 1;
  int32_t retryRequest = 0;
  int32_t debugKeysAllowed = 1;
  int32_t continued = 0;
  int32_t startingLives = 5;
  int32_t allowedContinues = 256;
  int32_t usedDebugKeyFlag = 0;

  // The miss and bomb counters and the spell-card bonus: the player raises them (CountMiss,
  // CountBomb), the enemy scripts start a spell card's (ResetSpellCounters) and keep the bonus flag.
  int32_t spellCardBonusFlag = 0;
  int32_t missCount = 0;
  int32_t missInSpell = 0;
  int32_t bombCount = 0;
  int32_t bombInSpell = 0;

 private:
  // The stage record of the current index, or null when the index lies past the last slot.
  StageRecord* CurrentRecord();
  // The steps of StartStage, in its order.
  std::optional<int32_t> FirstPresentSlotFrom(int32_t index) const;
  void BeginStageClock();
  // Deletes what the last stage left and clears both slow-downs.
  void DeleteLastStage();
  void ResetPlayForRetry();
  // Recording: the system timer; playback: the stage record's; otherwise the last seed stays.
  void ChooseStageSeed();
  // The application's generator from the random seed, the scripts' own from 0.
  void SeedStageRandom();
  // Task 1009; true when its script has a "BackGround" routine.
  bool MakeStageScript();
  void PlaceStageCamera();
  void MakeManagers();
  // Turns the existing player's work back on or makes the selection's player, and points at it.
  void AttachPlayer();
  void RecordStageStart();
  void PlayBackStageStart();
  // The retry of the post-frame pass.
  void Retry();
  bool PauseIsOpen() const;
  void DrawScoreBoard();
  void DrawPlayerAndBombRows();
  void DrawBossMarker();
  void DrawPlaybackSample();
  void SetDebugRows();
  // Loads an image of the scene's own, remembering it when this load made it.
  void LoadOwnTexture(const std::string& name);
  // Renders a label texture and adopts it, remembering it when the name was free.
  void AdoptText(const std::string& name, const std::string& text, int32_t size, int32_t bold);

  // Read everywhere through stg::GetPlayField().
  stg::PlayField playField_;
  friend stg::PlayField stg::GetPlayField();

  // What the play's scripts hold, counted; its values' registry keeps it as long as they may live.
  std::shared_ptr<MemoryLedger> ledger_ = std::make_shared<MemoryLedger>();
  std::shared_ptr<script::type_registry> typeRegistry_ = std::make_shared<script::type_registry>(ledger_);
  LoadedResourceList loadedResources_;
  StageRecords stageRecords_;
  CPlayerSelectInfo playerSelect_;
  std::string mainScriptPath_;
  std::string replayId_;
  std::unique_ptr<StageDebugWindow> debugWindow_;
  std::string scriptPackPath_;
  std::vector<std::string> scriptArchives_;
  std::string bgmPath_;
  StageScore score_;
  std::array<int32_t, kStageSlots> stageSlots_{};
  ScriptPathList pathList_;
  BackGroundSetting background_;
  // Before the registry is destroyed: the values carry its types.
  CCommonDataAreaList commonData_;
  CompiledScriptCache cache_;
  CSTGPlayerBase* player_ = nullptr;
  CMersenneTwister scriptRandom_{0};
  // Textures this scene's own loads and adoptions made; only these are deleted at its end.
  std::vector<std::string> ownTextures_;
};

// The stage scene while one exists, else null.
CSTGSystem* GetSTGSystem();
// The type registry scripts are compiled against: the scene's, or a fresh one without a scene.
std::shared_ptr<script::type_registry> PlayTypeRegistry();
