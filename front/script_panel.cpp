/*
 * Shows the script under the list's cursor and, once it has the focus, offers normal play and the
 * script's replays. The constructor renders the texts and loads the picture; BuildReplayList fills
 * the items when the list passes the focus. OK in Work only begins a short wait, after which
 * either the player select opens or StartGame runs. A started game suspends the list and deletes
 * the panel; a failed start gives the focus back to the list.
 */
#include "front/script_panel.h"

#include <algorithm>
#include <memory>

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/game_start.h"
#include "front/menu_support.h"
#include "front/player_select.h"
#include "front/scoped_pack.h"
#include "front/system_task.h"
#include "platform/directory_listing.h"
#include "platform/path_confinement.h"

namespace {

// Panels all register under these same names, so two cannot exist side by side: destroying one
// removes the other's textures.
constexpr const char* kNameTexture = "ScriptName";
constexpr const char* kTypeTexture = "ScriptType";
constexpr const char* kTextTexture = "ScriptText";

void Register(const char* name, std::unique_ptr<CTexture> rendered) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr || !rendered) return;
  textures->DeleteTexture(name);
  textures->AddTexture(name, rendered);
}

void DrawOwnSize(const char* name, int32_t x, int32_t y, int32_t widthLess = 0) {
  CTextureManager* textures = GetTextureManager();
  CTexture* texture = textures != nullptr ? textures->FindTexture(name) : nullptr;
  if (texture == nullptr) return;
  const int32_t w = texture->GetWidth();
  const int32_t h = texture->GetHeight();
  // Only the target rectangle loses widthLess, so the picture is squeezed, not cut: a width of 320
  // with 8 less fills 312 pixels.
  texture->DrawRect(0, 0, w, h, x, y, x + w - widthLess, y + h, 0xFFFFFFFF, 0xFFFFFF);
}

const char* TypeName(int32_t type) {
  switch (type) {
    case 1: return "(Plural)";
    case 2: return "(Stage)";
    default: return "(Single)";
  }
}

}  // namespace

CSelectScriptB* GetScriptPanel() {
  CTaskManager* tasks = front::Tasks();
  return tasks != nullptr ? dynamic_cast<CSelectScriptB*>(tasks->GetTask(front::kScriptPanelTask)) : nullptr;
}

void DeleteScriptPanel() {
  if (CTaskManager* tasks = front::Tasks()) tasks->DeleteTask(front::kScriptPanelTask);
}

CSelectScriptB::CSelectScriptB(CScriptInfo script, int32_t listMode) : mode(listMode), info(std::move(script)) {
  const std::string directory = front::ProgramDirectory();
  CTextureManager* textures = GetTextureManager();
  // A picture named by the header must lie inside the program directory.
  if (textures != nullptr && !info.image.empty() && platform::IsWithinApplicationDirectory(directory + info.image)) {
    // The script's archive is registered just for this load and is released at the end of the
    // block, unless it was registered before.
    ScopedPackRegistration pack(info.inPack == 1 ? info.path : std::string());
    ownImage_ = textures->LoadTexture(info.image, 0xFF000000, 21) == 1;
  }
  CTextRenderer* text = GetTextRenderer();
  if (text != nullptr) {
    // Seven is the length of "script\": "script\a\b.txt" is shown as "a\b.txt", and a path of
    // seven characters or fewer as nothing.
    const std::string shortPath = info.path.size() > 7 ? info.path.substr(7) : std::string();
    const std::string name =
        info.inPack == 1 ? Format("[%s] %s", shortPath.c_str(), info.packEntry.c_str()) : shortPath;
    front::SetTextBottom(255, 64, 64);
    Register(kNameTexture, text->RenderToTexture(name, 16, 1, 1, 0, 0));
    front::SetTextBottom(255, 64, 255);
    Register(kTypeTexture, text->RenderToTexture(TypeName(info.type), 16, 1, 1, 0, 0));
    front::SetUsualTextColour();
    Register(kTextTexture, text->RenderToTextureInRect(info.text, 0, 0, 320, 240, 18, 1, 1, 0, 0));
  }
}

CSelectScriptB::~CSelectScriptB() {
  if (CTextureManager* textures = GetTextureManager()) {
    textures->DeleteTexture(kTypeTexture);
    textures->DeleteTexture(kNameTexture);
    textures->DeleteTexture(kTextTexture);
    if (ownImage_) textures->DeleteTexture(info.image);
  }
}

void CSelectScriptB::BuildReplayList() {
  DeleteItemTextures();
  items.clear();
  replays.clear();
  perPage = 10;
  columnCount = 1;
  rowCount = 1;
  const std::string directory = front::ProgramDirectory();
  // For a packed script the entry inside the archive, not the archive itself, gives the replay id
  // and the numbered file names.
  const std::string& scriptFile = info.inPack == 1 ? info.packEntry : info.path;
  const std::string id = MakeReplayId(scriptFile, info.title);
  for (int32_t slot = 0; slot < 10; ++slot) {
    std::optional<ReplayListEntry> entry = ReadReplayEntry(directory + NumberedReplayPath(scriptFile, slot), id);
    // Slots without a fitting replay are skipped, so a line's place does not tell its slot; the
    // label does.
    if (!entry) continue;
    entry->label = Format("No.%.2d", slot);
    replays.push_back(std::move(*entry));
  }
  const size_t numbered = replays.size();
  // The folder holds the numbered files too; comparing full paths with the entries of the first
  // pass keeps those from being listed twice.
  for (const platform::DirectoryEntry& file : platform::ListDirectory("replay\\")) {
    if (file.name == "." || file.name == "..") continue;
    const std::string full = directory + "replay\\" + file.name;
    const bool isNumbered = std::any_of(replays.begin(), replays.begin() + static_cast<std::ptrdiff_t>(numbered),
                                        [&](const ReplayListEntry& e) { return e.filePath == full; });
    if (isNumbered) continue;
    std::optional<ReplayListEntry> entry = ReadReplayEntry(full, id);
    if (!entry) continue;
    entry->label = "User";
    replays.push_back(std::move(*entry));
  }
  static const std::string normalPlay = front::Text("通常Play");
  AddItem(normalPlay, 16, 0, 0, 24.0f, 256.0f, 2, 0);
  // In Random mode (3) normal play is the only line, whatever replays were found.
  if (mode != 3) {
    for (size_t i = 0; i < replays.size(); ++i) {
      const int32_t l = static_cast<int32_t>(i) + 1;
      AddItem(FormatReplayLine(Format("%5s", replays[i].label.c_str()), replays[i]), 16, 0, l % perPage, 24.0f,
              static_cast<float>(256 + 18 * (l % perPage)), 2, l / perPage);
    }
  }
  const int32_t n = static_cast<int32_t>(items.size());
  rowCount = std::min(perPage, n);
  pageCount = n / perPage + 1;
  if (page < 0 || page >= pageCount) page = 0;
  rowCount = CountItemsOnPage(page);
  ClampRow();
}

void CSelectScriptB::Work() {
  UpdateCursor();
  ResetPacers();
  CTaskManager* tasks = front::Tasks();
  // OK sets the counter to 1 and the next two frames raise it to 3, so the choice is carried out
  // on the third frame after the push.
  if (leaveCounter > 2) {
    if (toPlayerSelect == 1) {
      tasks->AddTask(new CSelectPlayer(info, mode), front::kPlayerSelectTask, 3, 3);
      // The panel is hidden, not deleted, because startRequested on it is what starts the game
      // after the player select. The counters go to 0 so that it does not leave again as soon as
      // its work resumes.
      tasks->SetWorkEnable(front::kScriptPanelTask, 0);
      tasks->SetRenderEnable(front::kScriptPanelTask, 0);
      tasks->SetRenderEnable(front::kScriptListTask, 0);
      leaveCounter = 0;
      frameCount = 0;
      front::AddFadeOut(20);
      front::SetBack2Mode(0);
      return;
    }
    StartGame(chosenLine_);
    return;
  }
  if (startRequested == 1) {
    StartGame(0);
    return;
  }
  // A counter above 0 means a choice is already waiting, so a second OK cannot change it.
  if (leaveCounter == 0 && front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4 && rowCount > 0) {
    const int64_t line = static_cast<int64_t>(perPage) * page + row;
    if (row >= 0 && line >= 0 && line < static_cast<int64_t>(items.size())) {
      chosenLine_ = static_cast<int32_t>(line);
      front::SetBack2Mode(1);
      leaveCounter = 1;
      CSystem* system = GetSystemTask();
      bool skip = false;
      if (system != nullptr) {
        const int32_t option = system->GetPlayerSelectSkipOption();
        const int32_t skipKey = front::KeyState(front::kKeySkip);
        // Option 0 skips the player select while the key is held, option 1 while it is free; with
        // another value the select is not skipped.
        skip = (option == 0 && skipKey == KEY_HOLD) || (option == 1 && skipKey == KEY_FREE);
        const std::string& remembered = system->GetSelectMemory().lastPlayerText;
        // Skipping starts with the last player, so the remembered text has to equal this script's;
        // NULL counts as no match.
        if (remembered == "NULL" || remembered != info.player) skip = false;
      }
      toPlayerSelect = chosenLine_ == 0 && !skip ? 1 : 0;
      return;
    }
  }
  if (frameCount > 4 && front::CancelReleased()) {
    tasks->SetWorkEnable(front::kScriptListTask, 1);
    tasks->SetWorkEnable(front::kScriptPanelTask, 0);
    leaveCounter = 0;
    frameCount = 0;
    // A cancel during the frames after OK leaves the BACK2 picture behind too.
    front::SetBack2Mode(0);
    return;
  }
  UpdateBlink();
  ++frameCount;
  if (leaveCounter > 0) ++leaveCounter;
}

void CSelectScriptB::StartGame(int32_t line) {
  GameStartRequest request = GameStartRequestFor(info);
  if (CSystem* system = GetSystemTask()) request.player = system->GetSelectMemory().lastPlayer;
  request.playerSelectRan = startRequested == 1;
  if (line > 0 && static_cast<size_t>(line) <= replays.size()) request.replayPath = replays[line - 1].filePath;
  // The :: is needed: without it the name would find this member function.
  if (!::StartGame(request)) {
    RestoreAfterFailedStart();
    return;
  }
  CTaskManager* tasks = front::Tasks();
  // The list is kept for the return. Suspending it frees its textures and resets its frame count,
  // which makes its next Work show a new panel in place of the one deleted below.
  if (CTaskWorkSpace* list = tasks->GetTask(front::kScriptListTask)) list->OnSuspend();
  tasks->SetRenderEnable(front::kScriptListTask, 0);
  frameCount = 0;
  leaveCounter = 0;
  tasks->DeleteTask(front::kScriptPanelTask);  // the last act: this panel is gone
}

void CSelectScriptB::RestoreAfterFailedStart() {
  CTaskManager* tasks = front::Tasks();
  front::SetBack2Mode(0);
  // Left at 1, it would start the game again on the panel's next working frame.
  startRequested = 0;
  tasks->SetWorkEnable(front::kScriptListTask, 1);
  tasks->SetWorkEnable(front::kScriptPanelTask, 0);
  // On the direct way the panel never stopped drawing.
  if (GetRenderCounter() == 0) tasks->SetRenderEnable(front::kScriptPanelTask, 1);
  leaveCounter = 0;
  frameCount = 0;
  // Clearing the name after the archive is unregistered keeps a later failure from removing it a
  // second time.
  if (!choicePackRegistered.empty()) {
    if (CGameAppBase* app = GetGameApp()) app->RemovePackFile(choicePackRegistered);
    choicePackRegistered.clear();
  }
}

void CSelectScriptB::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterPoint);
  const bool working = IsWorking();
  // Random mode (3) draws neither picture nor texts, so the pick is not revealed.
  if (mode != 3) {
    CTextureManager* textures = GetTextureManager();
    CTexture* image = textures != nullptr && !info.image.empty() ? textures->FindTexture(info.image) : nullptr;
    platform::GraphicsDevice* device = graphics->GetDevice();
    if (image != nullptr && device != nullptr) {
      // Blending and the alpha test are off so that the picture is drawn opaque; both have to be
      // on again for the texts and items that follow.
      device->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
      device->SetRenderState(platform::D3DRS_ALPHATESTENABLE, 0);
      image->DrawRotated(0, 0, 191, 223, 480.0f, 360.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                         working ? 0xFF404040u : 0xFFFFFFFFu, 0xFFFFFF);
      device->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
      device->SetRenderState(platform::D3DRS_ALPHATESTENABLE, 1);
    }
    if (!working) {
      DrawOwnSize(kNameTexture, 16, 256);
      DrawOwnSize(kTypeTexture, 32, 272);
      DrawOwnSize(kTextTexture, 24, 300, 8);
    }
  }
  if (!working) return;
  DrawItems();
  DrawCursor();
  CSystem* system = GetSystemTask();
  // The hints match the test in Work: options 0 and 1 swap what OK alone and OK with skip do, and
  // another value shows no hint.
  const int32_t option = system != nullptr ? system->GetPlayerSelectSkipOption() : 0;
  static const std::string select0 = front::Text("确认        ： 选择自机");
  static const std::string skip0 = front::Text("确认 + Skip ： 跳过自机选择");
  static const std::string select1 = front::Text("确认        ： 跳过自己选择");
  static const std::string skip1 = front::Text("确认 + Skip ： 选择自机");
  if (option == 0) {
    front::DrawLine(select0, 16, 448, 12, 64, 255, 255);
    front::DrawLine(skip0, 16, 462, 12, 64, 255, 255);
  } else if (option == 1) {
    front::DrawLine(select1, 16, 448, 12, 64, 255, 255);
    front::DrawLine(skip1, 16, 462, 12, 64, 255, 255);
  }
}
