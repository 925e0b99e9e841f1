// The stage scene's drawing: the score board beside the play field, the boss marker under it and
// the replay's frame-rate sample; it hands the debug window its rows.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "framework/math/int_truncate.h"
#include "platform/codepage.h"
#include "stg/builtin_images.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

// Draws the scene's overlay from the current score, player and boss state. Render switches to the
// whole screen, draws the board, the player and bomb rows, the boss marker and the playback sample
// in that order, then sets the play field's viewport again. The small helpers look up textures and
// services on each call and skip whatever is missing, so an absent image costs only its own
// sprite.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kSpecular = 0xFFFFFF;
constexpr uint32_t kInfoColour = 0xFF80FFFF;
constexpr float kScreenRight = 640.0f;

CTexture* Texture(std::string_view name) {
  CTextureManager* textures = GetTextureManager();
  return textures != nullptr ? textures->FindTexture(name) : nullptr;
}

// A label texture, unscaled and centred on the point.
void DrawLabel(const char* name, float x, float y) {
  if (CTexture* t = Texture(name))
    t->DrawRotated(0, 0, t->GetImageWidth(), t->GetImageHeight(), x, y, 0.5f, 1, 1, 0, 0, 0, kWhite, kSpecular);
}

// A rectangle of an image drawn over the same place of the screen.
void DrawInPlace(CTexture* t, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (t != nullptr) t->DrawRect(left, top, right, bottom, left, top, right, bottom, kWhite, kSpecular);
}

void DrawSprite(CTexture* t, int32_t left, int32_t top, int32_t right, int32_t bottom, float x, float y,
                float sx = 1.0f, float sy = 1.0f, uint32_t colour = kWhite) {
  if (t != nullptr) t->DrawRotated(left, top, right, bottom, x, y, 0.5f, sx, sy, 0, 0, 0, colour, kSpecular);
}

void DrawNumber(float x, float y, int64_t value, int32_t digits) {
  if (stg::SystemServices* services = stg::GetSystemServices())
    services->DrawNumber(x, y, value, 24, digits, 1, kWhite);
}

void DrawText(const std::string& text, int32_t x, int32_t y, int32_t size, uint32_t colour) {
  if (CTextRenderer* renderer = GetTextRenderer()) renderer->DrawText(text, x, y, size, colour, 0, 0, 0, 0);
}

// Icons placed left to right from the first centre stop at the first that lies wholly past the
// screen's right edge: a script may give a player billions of lives or bombs.
bool PastRightEdge(float centreX, float halfWidth) { return centreX - halfWidth >= kScreenRight; }

}  // namespace

void CSTGSystem::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetTextureFilter(kFilterPoint);
  CTaskManager* tasks = stg::GetGameTaskManager();
  CTaskWorkSpace* task = tasks != nullptr ? tasks->GetTask(kPlayerTaskId) : nullptr;
  // Without a player task the whole pass ends here, so the debug rows are not refreshed either.
  if (task == nullptr) return;
  graphics->SetViewport(0, 0, kScreenWidth, kScreenHeight);
  graphics->SetBlendMode(kBlendOpaque);
  graphics->SetTextureFilter(kFilterPoint);
  if (statusVisible != 0) DrawScoreBoard();
  if (statusVisible != 0) DrawPlayerAndBombRows();
  DrawBossMarker();
  DrawPlaybackSample();
  // The board lies outside the field and needed the full screen; whatever draws next gets the
  // field's viewport back.
  graphics->SetViewport(playField_.left, playField_.top, playField_.width, playField_.height);
  SetDebugRows();
}

void CSTGSystem::DrawScoreBoard() {
  DrawLabel("Score", 470, 70);
  DrawNumber(506, 58, score_.score, 10);
  DrawLabel("Graze", 470, 96);
  DrawNumber(506, 84, score_.graze, 0);
  DrawLabel("Point", 470, 122);
  DrawNumber(506, 110, score_.point, 4);
  // A negative normPoint, as Retry sets it, hides the slash and the second number; 0 is still
  // shown.
  if (score_.normPoint >= 0) {
    DrawText("/", 560, 110, 24, kWhite);
    DrawNumber(572, 110, score_.normPoint, 4);
  }
  // The label is aligned by its right edge, 16 pixels inside the screen. The frame image is
  // redrawn beneath it first: a 100 by 20 label covers y 134 to 154 and the 100 pixels left of
  // that edge, and the same rectangle of the frame goes under it.
  if (CTexture* level = Texture("PlayLevel")) {
    int32_t right = kScreenWidth - 16;
    int32_t left = right - level->GetImageWidth();
    int32_t bottom = 134 + level->GetImageHeight();
    DrawInPlace(Texture(stg::kFrameImage), left, 134, right, bottom);
    level->DrawRect(0, 0, level->GetImageWidth(), level->GetImageHeight(), left, 134, right, bottom, kWhite,
                    kSpecular);
  }
  if (score_.rateSystem != 0) {
    DrawText(Format("Rate %.2f/%.2f", score_.rate, score_.maximumRate), playField_.left + 4,
             playField_.top + playField_.height - 16, 12, kInfoColour);
  }
}

// Each row starts by redrawing its strip of the frame, so the label and icons go over fresh frame
// pixels and not over icons drawn earlier.
void CSTGSystem::DrawPlayerAndBombRows() {
  CDirectGraphics* graphics = GetDirectGraphics();
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  CSTGPlayerBase* player = stg::FindPlayer();
  CTexture* frame = Texture(stg::kFrameImage);
  CTexture* system = Texture(stg::kSystemImage);
  stg::BossStatus boss;
  bool lastSpell = false;
  if (stg::EnemyManagerTask* enemies = stg::GetEnemyManagerTask()) lastSpell = enemies->GetBossStatus(&boss) && boss.lastSpell;

  DrawInPlace(frame, 434, 179, 639, 207);
  DrawLabel("Player", 476, 192);
  // The life in play is not shown: 3 lives give two icons, at x 524 and 542, and 1 or fewer give
  // none.
  if (player != nullptr && player->lives >= 2) {
    CTexture* icon = Texture(player->lifeTexture);
    const SourceRect& r = player->lifeRect;
    // Halved once for centre to edge and once for the 0.5 drawing scale, so a 32-wide rectangle
    // gives 8. The absolute value keeps this positive when left and right are swapped.
    float halfWidth = std::fabs(static_cast<float>(r.right - r.left)) * 0.5f * 0.5f;
    for (int64_t k = 0; k < static_cast<int64_t>(player->lives) - 1; ++k) {
      float x = 524.0f + 18.0f * static_cast<float>(k);
      // For that 32-wide icon the seventh sits at x 632 and is drawn; the eighth, at 650, starts
      // at 642 and ends the loop.
      if (PastRightEdge(x, halfWidth)) break;
      DrawSprite(icon, r.left, r.top, r.right, r.bottom, x, 192, 0.5f, 0.5f, 0xC0FFFFFF);
    }
  }
  if (lastSpell) DrawSprite(system, 1, 180, 129, 199, 576, 192);
  DrawInPlace(frame, 434, 216, 639, 244);
  DrawLabel("Bomb", 464, 230);
  if (player != nullptr) {
    // "while k < bombs": the bombs rounded up; NaN draws none.
    for (int64_t k = 0; static_cast<float>(k) < player->bombs; ++k) {
      float x = 512.0f + 20.0f * static_cast<float>(k);
      // The bomb sprite is 16 wide and unscaled, hence 8. The icon at x 632 is the last one drawn,
      // so the row holds at most seven.
      if (PastRightEdge(x, 8.0f)) break;
      DrawSprite(system, 1, 64, 17, 81, x, 230);
    }
    // During a last spell this sprite covers both rows; forbidBomb alone marks only the bomb row.
    if (player->forbidBomb != 0 || lastSpell) DrawSprite(system, 1, 180, 129, 199, 560, 230);
  }
}

void CSTGSystem::DrawBossMarker() {
  if (enemyMarkerFlag != 1) return;
  stg::EnemyManagerTask* enemies = stg::GetEnemyManagerTask();
  stg::BossStatus boss;
  // The marker needs a boss that is present and has life left; the status is read only after
  // GetBossStatus succeeded.
  if (enemies == nullptr || !enemies->GetBossStatus(&boss) || !(boss.life > 0)) return;
  const stg::PlayField& field = playField_;
  // Strictly inside the field: a boss exactly on either edge gets no marker.
  if (!(boss.x > static_cast<float>(field.left) && boss.x < static_cast<float>(field.left + field.width))) return;
  CSTGPlayerBase* player = stg::FindPlayer();
  float playerX = player != nullptr ? player->x : 0.0f;
  // The marker fades as the player lines up with the boss. A distance of 50 gives alpha 150; up to
  // 32 it stays at 96, and from about 83 at 248. Without a player the distance is measured from x
  // 0.
  int32_t alpha = TruncateToInt32(std::fabs(boss.x - playerX) * 3.0);
  alpha = std::clamp(alpha, 96, 248);
  // The alpha goes into the top byte over white, so 150 becomes 0x96FFFFFF.
  DrawSprite(Texture(stg::kSystemImage), 1, 160, 48, 176, boss.x, static_cast<float>(field.top + field.height + 10),
             0.5f, 1.0f, static_cast<uint32_t>(alpha) << 24 | 0xFFFFFF);
}

void CSTGSystem::DrawPlaybackSample() {
  if (playbackFlag != 1 || workCounter_ != 1) return;
  const StageRecord* record = CurrentRecord();
  if (record == nullptr) return;
  CFpsController* fixed = GetFpsController();
  // A missing controller or a target of 0 or less falls back to 60, which keeps the division below
  // valid.
  int32_t target = fixed != nullptr && fixed->GetTargetFps() > 0 ? fixed->GetTargetFps() : 60;
  // One sample covers target frames, the spacing RecordStageEnd uses: frame 150 at 60 reads index
  // 2. An index outside the recorded samples shows 00.
  int32_t n = stageFrameCounter / target;
  int32_t value = n >= 0 && n < static_cast<int32_t>(record->fpsSamples.size()) ? record->fpsSamples[n] : 0;
  const stg::PlayField& field = playField_;
  DrawText(Format("%.2d", value), field.left + field.width - 20, field.top + field.height - 20, 20, kInfoColour);
}
