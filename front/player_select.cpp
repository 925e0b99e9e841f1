/*
 * Runs the menu in which a player is chosen for one script. The constructor turns the script's
 * player list into entries, reading each player file's header, and lays them out in pages. Work
 * then moves the cursor, loads the picture of the entry under it and ends the menu, either by
 * handing the choice to the script panel or by going back to it. Render draws that state and also
 * resets the frame counters while the task is not working. The cursor position and the last choice
 * outlive the menu in the system task's select memory.
 */
#include "front/player_select.h"

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/file/file_reader.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/catalogue/scan_rules.h"
#include "front/menu_support.h"
#include "front/player_list.h"
#include "front/scoped_pack.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "stg/player/builtin_player_texts.h"

CSelectPlayer::CSelectPlayer(CScriptInfo played, int32_t /*listMode*/) : script(std::move(played)) {
  CSystem* system = GetSystemTask();
  CGameAppBase* app = GetGameApp();
  // Work leaves the chosen player's archive registered for the play, so the next menu takes it out
  // here, before it reads any player.
  if (system != nullptr && app != nullptr && !system->GetSelectMemory().lastPlayer.packFile.empty())
    app->RemovePackFile(system->GetSelectMemory().lastPlayer.packFile);

  // Without the system task policy 0 applies and no found players are known, so "FREE" gives just
  // the two built-ins.
  const int32_t policy = system != nullptr ? system->GetPlayerPolicy() : 0;
  const std::vector<PlayerScriptEntry> noneFound;
  for (const PlayerChoice& choice : ParsePlayerList(PlayerListText(script.player, script.type, policy),
                                                    system != nullptr ? system->GetPlayerEntries() : noneFound)) {
    switch (choice.kind) {
      case PlayerChoiceKind::Builtin: AddBuiltins(choice.path); break;
      case PlayerChoiceKind::File: AddFile(choice.path); break;
      case PlayerChoiceKind::PackEntries: AddPackEntries(choice.path, choice.packEntries); break;
    }
  }

  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i);
    // With six rows, entry 8 goes to row 2 of page 1 (both from zero), at height 40 + 20 * 2 = 80.
    AddItem(entries[i].menuText, 16, 0, n % rowsPerPage, 280.0f, static_cast<float>(40 + 20 * (n % rowsPerPage)), 1,
            n / rowsPerPage);
  }
  const int32_t count = static_cast<int32_t>(entries.size());
  columnCount = 1;
  rowCount = std::min(rowsPerPage, count);
  // Six entries give 5 / 6 + 1 = 1 page and seven give 6 / 6 + 1 = 2. An empty list still has one
  // page, which keeps the clamp of page below valid.
  pageCount = count < rowsPerPage ? 1 : (count - 1) / rowsPerPage + 1;
  if (system != nullptr) {
    row = system->GetSelectMemory().playerSelectCursor;
    page = system->GetSelectMemory().playerSelectPage;
  }
  // The remembered cursor may come from a longer list, so the page is brought into range first and
  // the row after it. The row is clamped again once rowCount is that of the page itself: with
  // eight entries, a remembered page 1 and row 4 end at row 1, entry 7.
  page = std::clamp(page, 0, pageCount - 1);
  row = std::clamp(row, 0, std::max(rowCount - 1, 0));
  rowCount = CountItemsOnPage(page);
  for (MenuItem& item : items) item.age = 0;
  row = std::clamp(row, 0, std::max(rowCount - 1, 0));
  shownEntry = rowsPerPage * page + row;
}

CSelectPlayer::~CSelectPlayer() {
  if (CTextureManager* textures = GetTextureManager()) {
    for (const std::string& name : ownPictures_) textures->DeleteTexture(name);
    for (const char* shot : {"SHOT1A", "SHOT1B", "SHOT2A", "SHOT2B"}) textures->DeleteTexture(shot);
  }
  if (CSystem* system = GetSystemTask()) {
    system->GetSelectMemory().playerSelectCursor = row;
    system->GetSelectMemory().playerSelectPage = page;
  }
}

// Anything but "SERAN" gives the Tovela pair, so the token must be one of the two names
// ChoiceOfName marks as Builtin. Both entries of a pair share the token as playerFile; builtInType
// tells them apart.
void CSelectPlayer::AddBuiltins(const std::string& token) {
  struct Builtin {
    int32_t type;
    const char* replayName;
    const char* picture;
    const char* menuText;  // UTF-8
  };
  static constexpr Builtin kSeran[2] = {{0, "SeranA", "img\\Select_Player01.png", "甲符　追尾装备"},
                                        {1, "SeranB", "img\\Select_Player01.png", "乙符　速射装备"}};
  static constexpr Builtin kTovela[2] = {{10, "TovelaA", "img\\Select_Player11.png", "丙符　威力重视装备"},
                                         {11, "TovelaB", "img\\Select_Player11.png", "丁符　贯通装备"}};
  for (const Builtin& b : token == "SERAN" ? kSeran : kTovela) {
    CPlayerSelectInfo info;
    info.playerFile = token;
    info.menuText = front::Text(b.menuText);
    info.description = GetBuiltinPlayerDescription(b.type);
    info.picture = b.picture;
    info.replayName = b.replayName;
    info.builtInType = b.type;
    entries.push_back(std::move(info));
  }
}

void CSelectPlayer::AddFile(const std::string& token) {
  // The resolved path is the key of headers_, so different spellings that resolve to the same path
  // share one reading.
  const std::string path = front::ProgramDirectory() + ResolveRelativePath(script.path, token);
  if (const auto known = headers_.find(path); known != headers_.end()) {
    // Known to be missing or to have no player header: no entry, no second read and no second box.
    if (!known->second) return;
    entries.push_back(*known->second);
    // The stored record carries the spelling that was read first; this entry keeps its own.
    entries.back().playerFile = token;
    return;
  }
  CFileReader reader;
  bool read = false;
  // A path outside the program directory is never opened and gets the same box as a missing file.
  if (platform::IsWithinApplicationDirectory(path)) {
    // A script that sits in an archive may name players in that archive, so it is registered while
    // the file loads.
    ScopedPackRegistration pack(script.inPack == 1 ? script.path : std::string());
    read = reader.Load(path) == 1;
  }
  if (!read) {
    // A script's header can name any number of missing players: each one's box once, a few at most.
    missingBoxes_.show(path, platform::SystemToUtf8(front::Text("自机脚本错误")),
                       platform::SystemToUtf8(path + front::Text("\n没找到")));
    headers_.emplace(path, std::nullopt);
    return;
  }
  CPlayerSelectInfo info;
  // Must be set before ParsePlayerHeader, which resolves the "#Image" path against it.
  info.playerFile = token;
  info.builtInType = -1;
  const bool player = ParsePlayerHeader(ScannedText(reader.GetData(), reader.GetSize()), script.path, info);
  headers_.emplace(path, player ? std::optional(info) : std::nullopt);
  if (player) entries.push_back(info);
}

// Unlike AddFile this shows no box: an archive that does not open gives no entries, and a name
// that does not load is passed over. The archive is opened once for all its names.
void CSelectPlayer::AddPackEntries(const std::string& archive, const std::vector<std::string>& names) {
  const std::string path = front::ProgramDirectory() + archive;
  if (!platform::IsWithinApplicationDirectory(path)) return;
  CPackFile pack;
  if (!pack.Open(path, 1)) return;
  for (const std::string& name : names) {
    // The archive's path is part of the key, so entries of the same name in two archives stay
    // apart.
    const std::string key = path + '\n' + name;  // no file name holds a line break
    if (const auto known = headers_.find(key); known != headers_.end()) {
      if (known->second) entries.push_back(*known->second);
      continue;
    }
    if (!pack.LoadEntry(name, kMaxParsedFileSize)) continue;
    CPlayerSelectInfo info;
    info.playerFile = name;
    info.packFile = archive;
    info.builtInType = -1;
    const bool player = ParsePlayerHeader(ScannedText(pack.GetData(), pack.GetDataSize()), script.path, info);
    headers_.emplace(key, player ? std::optional(info) : std::nullopt);
    if (player) entries.push_back(info);
  }
}

int32_t CSelectPlayer::Selected() const { return rowsPerPage * page + row; }

// Replaces the shown picture by that of the given entry. The old one is dropped first, so an index
// out of range, an entry without a picture or a failed load leaves nothing shown. Resetting alpha
// and offset restarts the fade and slide that Work carries on.
void CSelectPlayer::ShowPicture(int32_t entry) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  // Only a picture that this menu loaded is deleted; one that came from elsewhere may still be in
  // use there.
  const auto own = std::find(ownPictures_.begin(), ownPictures_.end(), picture_);
  if (!picture_.empty() && own != ownPictures_.end()) {
    textures->DeleteTexture(picture_);
    ownPictures_.erase(own);
  }
  picture_.clear();
  pictureAlpha = 0;
  pictureOffset = -128.0f;
  if (entry < 0 || entry >= static_cast<int32_t>(entries.size())) return;
  const CPlayerSelectInfo& chosen = entries[static_cast<size_t>(entry)];
  if (chosen.picture.empty() || !platform::IsWithinApplicationDirectory(front::ProgramDirectory() + chosen.picture))
    return;
  // The picture may lie in the player's own archive, which has to be registered while the texture
  // loads.
  ScopedPackRegistration pack(chosen.packFile);
  // A result of 1 makes the texture this menu's to delete. With any other result the picture is
  // still shown if the manager has a texture of that name, but it is not deleted here.
  if (textures->LoadTexture(chosen.picture, 0xFF000000, 21) == 1) ownPictures_.push_back(chosen.picture);
  if (textures->FindTexture(chosen.picture) != nullptr) picture_ = chosen.picture;
}

// One frame of the menu. A decided choice comes first, then the OK key, then cancel, and each of
// them returns before the picture is touched. The paths that delete the task must return at once,
// as no member may be used after that.
void CSelectPlayer::Work() {
  UpdateCursor();
  const int32_t selected = Selected();
  const bool any = !entries.empty() && selected >= 0 && selected < static_cast<int32_t>(entries.size());
  CTaskManager* tasks = front::Tasks();
  // OK sets the counter to 1 and the next two frames raise it to 3, so the hand-over comes on the
  // third frame after the key.
  if (any && decideCounter > 2) {
    frameCount = 0;
    decideCounter = 0;
    front::SetBack2Mode(0);
    const CPlayerSelectInfo chosen = entries[static_cast<size_t>(selected)];
    if (CSystem* system = GetSystemTask()) {
      system->GetSelectMemory().lastPlayer = chosen;
      system->GetSelectMemory().lastPlayerText = script.player;
    }
    // The chosen player's archive belongs to the play from now on.
    ScopedPackRegistration pack(chosen.packFile);
    // Release ends this scope's hold, so the archive stays registered after the return; the panel
    // gets its name along with the start request.
    const std::string registered = pack.Release();
    if (CSelectScriptB* panel = GetScriptPanel()) {
      panel->startRequested = 1;
      panel->choicePackRegistered = registered;
    }
    // The panel works again but its drawing is not switched on here, as it is after a cancel.
    tasks->SetWorkEnable(front::kScriptPanelTask, 1);
    tasks->SetRenderEnable(front::kScriptListTask, 1);
    tasks->DeleteTask(front::kPlayerSelectTask);  // the last act: this menu is gone
    return;
  }
  // frameCount > 4 makes the first five frames ignore OK and cancel. A counter other than 0 means
  // a choice is settling, so a second press does not restart it.
  if (any && decideCounter == 0 && front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4) {
    front::SetBack2Mode(1);
    decideCounter = 1;
    return;
  }
  if (frameCount > 4 && front::CancelReleased()) {
    // A cancel while the choice settles leaves the BACK2 picture behind too.
    if (decideCounter > 0) front::SetBack2Mode(0);
    tasks->SetWorkEnable(front::kScriptPanelTask, 1);
    tasks->SetRenderEnable(front::kScriptPanelTask, 1);
    tasks->SetRenderEnable(front::kScriptListTask, 1);
    tasks->DeleteTask(front::kPlayerSelectTask);
    return;
  }
  // The constructor sets shownEntry to the first selection, so only the test for frame 0 gets the
  // first picture loaded.
  if (any && (selected != shownEntry || frameCount == 0)) ShowPicture(selected);
  UpdateBlink();
  // Each frame closes a sixteenth of the gap to 128: from -128 to -112, then to -97. The fade adds
  // 7 a frame and is full after 37 frames.
  pictureOffset += (128.0f - pictureOffset) * 0.0625f;
  pictureAlpha = std::min(pictureAlpha + 7, 255);
  shownEntry = selected;
  ++frameCount;
  if (decideCounter > 0) ++decideCounter;
}

void CSelectPlayer::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  const bool working = IsWorking();
  if (working) front::DrawMenuPicture(0x80);
  CTextureManager* textures = GetTextureManager();
  // Looked up by name every frame and not kept as a pointer, so a texture deleted elsewhere is
  // simply not drawn.
  if (CTexture* picture = textures != nullptr && !picture_.empty() ? textures->FindTexture(picture_) : nullptr) {
    picture->DrawRotated(1, 1, 511, 511, 128.0f + pictureOffset, 256.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                         (static_cast<uint32_t>(pictureAlpha) << 24) | 0x00FFFFFFu, 0xFFFFFF);
  }
  if (entries.empty()) {
    static const std::string none = front::Text("没有能选择的自机");
    front::DrawLine(none, 32, 8, 20, 64, 64, 255);  // in the usual colour, like every other line
    return;
  }
  // Keeps the index valid even when the cursor stands on a row without an entry.
  const int32_t selected = std::clamp(Selected(), 0, static_cast<int32_t>(entries.size()) - 1);
  const CPlayerSelectInfo& entry = entries[static_cast<size_t>(selected)];
  if (CTextRenderer* text = GetTextRenderer()) {
    // Drawing text into a texture is done again only when the text changes, or when no texture
    // came of it before.
    if (!description_ || descriptionText_ != entry.description) {
      front::SetTextBottom(255, 64, 64);
      description_ = text->RenderToTextureInRect(entry.description, 0, 0, 360, 240, 20, 1, 1, 0, 0);
      descriptionText_ = entry.description;
      // The text colours are shared state, so they go back to the usual ones before the lines
      // below are drawn.
      front::SetUsualTextColour();
    }
    if (description_) {
      const int32_t w = description_->GetWidth();
      const int32_t h = description_->GetHeight();
      description_->DrawRect(0, 0, w, h, 270, 210, 270 + w, 210 + h, 0xFFFFFFFF, 0xFFFFFF);
    }
  }
  if (working) {
    static const std::string heading = front::Text("选择角色攻击方式(%d/%d)");
    front::DrawLine(Format(heading.c_str(), page + 1, pageCount), 32, 8, 20, 64, 64, 255);
  } else {
    // Once the task works again it starts as if new: the picture is loaded afresh and the keys
    // wait their five frames.
    frameCount = 0;
    decideCounter = 0;
  }
  DrawItems();
  DrawCursor();
  const std::string pack = entry.packFile.empty() ? std::string() : Format("[%s] ", entry.packFile.c_str());
  front::DrawLine(pack + ResolveRelativePath(script.path, entry.playerFile), 32, 28, 12, 255, 64, 64);
  static const std::string nextPage = front::Text("←·→         ： Next Page");
  front::DrawLine(nextPage, 16, 448, 12, 64, 255, 255);
}
