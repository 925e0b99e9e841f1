#include "stg/shot/task_shot.h"

#include <algorithm>
#include <cstdint>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "platform/work_watchdog.h"
#include "script/run_budget.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/builtin_images.h"
#include "stg/play_field.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/shot_data_reader.h"
#include "stg/shot/shot_prefetch.h"
#include "stg/stage/stg_system.h"

namespace {

CSTGTaskShot* g_manager = nullptr;
const std::vector<script::builtin_row>* g_testShotTable = nullptr;

constexpr size_t kIdTableSize = 0xA0000;
constexpr float kClipMargin = 64.0f;
constexpr uint32_t kImageColourKey = 0xFF000000;

bool InCircle(const CSTGShotBase& shot, double cx, double cy, double r) {
  const double dx = static_cast<double>(shot.x) - cx, dy = static_cast<double>(shot.y) - cy;
  return dx * dx + dy * dy <= r * r;
}

bool LoadShotDataInto(const std::string& path, ShotDataTable& table, CSpriteList* alpha, CSpriteList* additive,
                      ShotDataFiles& files) {
  ShotDataImageTarget target;
  target.alphaBatch = alpha;
  target.additiveBatch = additive;
  target.recordCreatedTexture = [](const std::string& name) {
    if (CSTGSystem* scene = GetSTGSystem()) scene->AddLoadedResource(0, name);
  };
  return LoadShotDataFile(path, table, target, &files);
}

}  // namespace

CSTGTaskShot* GetShotManager() { return g_manager; }

CSTGTaskShot::CSTGTaskShot()
    : idTable_(kIdTableSize, nullptr),
      userShotData_(std::make_unique<ShotDataTable>()),
      playerShotData_(std::make_unique<ShotDataTable>()),
      shotDataFiles_(count_.Ledger()) {
  if (g_manager == nullptr) g_manager = this;
  CDirectGraphics* graphics = GetDirectGraphics();
  if (CTextureManager* textures = GetTextureManager())
    ownsShotImage_ = textures->LoadTexture(stg::kShotImage, kImageColourKey, kFormatA8R8G8B8) == 1;
  for (auto& batch : batches_) batch = std::make_unique<CSpriteList>(graphics);
  GetBatch(kBuiltinAlpha)->SetTexture(stg::kShotImage);
  GetBatch(kBuiltinAdditive)->SetTexture(stg::kShotImage);
  SetAutoDeleteClip(kClipMargin, kClipMargin, kClipMargin, kClipMargin);
}

CSTGTaskShot::~CSTGTaskShot() {
  destroying_ = true;
  DeleteAllShots();
  if (ownsShotImage_) {
    if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(stg::kShotImage);
  }
  if (g_manager == this) g_manager = nullptr;
}

void CSTGTaskShot::Work() {
  const stg::WalkGuard guard(liveness_);
  // Shots appended during the walk are reached by it.
  if (!guard.MayContinue()) return;
  for (size_t i = 0; i < shots_.size(); ++i) {
    stg::PrefetchShotAhead(shots_, i);
    CSTGShotBase* shot = shots_[i];
    if (shot == nullptr) continue;
    shot->Work();
    // Checked before the list is read again: the call may have destroyed the manager.
    if (!guard.MayContinue()) return;
  }
  Unlink();
}

void CSTGTaskShot::Render() {
  const stg::WalkGuard guard(liveness_);
  if (!guard.MayContinue()) return;
  // Each batch grows (twofold at a time) to what its shots draw: one for all the listed shots in each
  // of the six would map six times a flood's vertices.
  for (size_t i = 0; i < shots_.size(); ++i) {
    stg::PrefetchShotAhead(shots_, i);
    // Past a line of time or memory the walk stops short (looked at once every 256 shots, a few
    // microseconds of filling), and the batches draw what was filled.
    if ((i & 255) == 0 && platform::WorkOverdue()) break;
    CSTGShotBase* shot = shots_[i];
    if (shot == nullptr) continue;
    shot->Render();
    // Checked before the list is read again: the call may have destroyed the manager.
    if (!guard.MayContinue()) return;
  }
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics != nullptr) {
    graphics->SetBlendMode(kBlendAdd);
    graphics->SetTextureFilter(kFilterLinear);
  }
  for (Batch batch : {kPlayerAdditive, kBuiltinAdditive, kUserAdditive}) GetBatch(batch)->Draw();
  if (graphics != nullptr) {
    graphics->SetBlendMode(kBlendAlpha);
    graphics->SetTextureFilter(kFilterLinear);
  }
  for (Batch batch : {kPlayerAlpha, kBuiltinAlpha, kUserAlpha}) GetBatch(batch)->Draw();
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, 64, 64, 255, 255, 255, 255);
}

int32_t CSTGTaskShot::AllocateId() {
  int32_t id = nextId_;
  while (idTable_[static_cast<size_t>(id)] != nullptr) id = id == kLastId ? kFirstId : id + 1;
  nextId_ = id == kLastId ? kFirstId : id + 1;
  return id;
}

int32_t CSTGTaskShot::AddShot(CSTGShotBase* shot, int32_t side, int32_t owner) {
  script::run_budget::charge_objects(1);
  if (shot == nullptr) return -1;
  // A destructor's script that fires while the manager goes would never be reached again; past the
  // last free id a shot would outlive its id (and nothing would bound the shots).
  if (!HasRoom() || !count_.Keep(*shot)) {
    delete shot;
    return -1;
  }
  const int32_t id = AllocateId();
  idTable_[static_cast<size_t>(id)] = shot;
  ++heldIds_;
  shot->id = id;
  shot->side = side;
  shot->owner = owner;
  shot->listIndex = static_cast<int32_t>(shots_.size());
  shots_.push_back(shot);
  ++listed_;
  return id;
}

CSTGShotBase* CSTGTaskShot::GetById(int32_t id) const {
  if (id < kFirstId || id > kLastId) return nullptr;
  return idTable_[static_cast<size_t>(id)];
}

void CSTGTaskShot::ReleaseId(int32_t id, const CSTGShotBase* shot) {
  if (id < kFirstId || id > kLastId) return;
  CSTGShotBase*& entry = idTable_[static_cast<size_t>(id)];
  if (entry != shot) return;
  entry = nullptr;
  --heldIds_;
}

bool CSTGTaskShot::RemoveShot(CSTGShotBase* shot) {
  if (shot == nullptr || shot->listIndex < 0 || static_cast<size_t>(shot->listIndex) >= shots_.size() ||
      shots_[static_cast<size_t>(shot->listIndex)] != shot)
    return false;
  shots_[static_cast<size_t>(shot->listIndex)] = nullptr;
  --listed_;
  delete shot;
  return true;
}

int32_t CSTGTaskShot::DeleteShotById(int32_t id) { return RemoveShot(GetById(id)) ? 1 : 0; }

int32_t CSTGTaskShot::DeleteAllShots() {
  ChargeWalk();
  // By index: a destroyed shot's script may append shots, which this clear reaches too (no script
  // shot is made meanwhile, so it ends), and the list is left empty.
  ++clearing_;
  for (size_t i = 0; i < shots_.size(); ++i) {
    CSTGShotBase* shot = shots_[i];
    if (shot == nullptr) continue;
    shots_[i] = nullptr;
    --listed_;
    delete shot;
  }
  --clearing_;
  return 1;
}

void CSTGTaskShot::SetShotScriptTableForTesting(const std::vector<script::builtin_row>* rows) {
  g_testShotTable = rows;
}

std::shared_ptr<script::script_engine> CSTGTaskShot::CompileShotScript(
    const std::string& blockText, const std::shared_ptr<script::type_registry>& registry) {
  const stg::BuiltinRows& rows =
      g_testShotTable != nullptr ? *g_testShotTable : stg::BuiltinTable(script::script_kind::shot);
  return CSTGScriptVoskBase::CompileBlock(registry, blockText, rows);
}

void CSTGTaskShot::Unlink() {
  // The walks skip emptied entries, so the list closes up only once they are an eighth of it: the
  // oldest shots leave first, and each close-up moves (and rewrites the index of) nearly every shot.
  if ((shots_.size() - static_cast<size_t>(listed_)) * 8 < shots_.size()) return;
  // Each listed shot's index is its place, so the shots before the first emptied entry stay as they
  // are: only the list is read up to it.
  size_t kept = static_cast<size_t>(std::find(shots_.begin(), shots_.end(), nullptr) - shots_.begin());
  for (size_t i = kept; i < shots_.size(); ++i) {
    CSTGShotBase* shot = shots_[i];
    if (shot == nullptr) continue;
    shot->listIndex = static_cast<int32_t>(kept);
    shots_[kept++] = shot;
  }
  shots_.resize(kept);
}

void CSTGTaskShot::SetAutoDeleteClip(float left, float top, float right, float bottom) {
  const stg::PlayField field = stg::GetPlayField();
  clipLeft = static_cast<float>(field.left) - left;
  clipRight = static_cast<float>(field.left + field.width) + right;
  clipTop = static_cast<float>(field.top) - top;
  clipBottom = static_cast<float>(field.top + field.height) + bottom;
}

void CSTGTaskShot::SetShotColour(float red, float green, float blue) {
  shotColourRed = red;
  shotColourGreen = green;
  shotColourBlue = blue;
}

bool CSTGTaskShot::LoadUserShotData(const std::string& path) {
  return LoadShotDataInto(path, *userShotData_, GetBatch(kUserAlpha), GetBatch(kUserAdditive), shotDataFiles_);
}

bool CSTGTaskShot::LoadPlayerShotData(const std::string& path) {
  return LoadShotDataInto(path, *playerShotData_, GetBatch(kPlayerAlpha), GetBatch(kPlayerAdditive), shotDataFiles_);
}

void CSTGTaskShot::ChargeWalk() const {
  script::run_budget::charge_objects(shots_.size());
}

template <typename Select, typename Change>
void CSTGTaskShot::ForEnemyShots(Select&& select, Change&& change) {
  ChargeWalk();
  // Indexed: a conversion never removes a shot, but the walk must not depend on that.
  for (size_t i = 0; i < shots_.size(); ++i) {
    CSTGShotBase* shot = shots_[i];
    if (shot != nullptr && shot->side == CSTGShotBase::kSideEnemy && select(*shot)) change(*shot);
  }
}

namespace {

auto Every = [](const CSTGShotBase&) { return true; };

void RestartFade(CSTGShotBase& shot) {
  shot.dying = 1;
  shot.fadeTimer = 0;
  shot.fadeAlpha = 255;
}

}  // namespace

int32_t CSTGTaskShot::FadeEnemyShots() {
  ForEnemyShots(Every, RestartFade);
  return 1;
}

int32_t CSTGTaskShot::FadeEnemyShotsOf(int32_t owner) {
  ForEnemyShots([owner](const CSTGShotBase& s) { return s.owner == owner; }, RestartFade);
  return 1;
}

int32_t CSTGTaskShot::EnemyShotsToItems() {
  ForEnemyShots(Every, [](CSTGShotBase& s) { s.ToItem(); });
  return 1;
}

int32_t CSTGTaskShot::EnemyShotsOfToItems(int32_t owner) {
  ForEnemyShots([owner](const CSTGShotBase& s) { return s.owner == owner; }, [](CSTGShotBase& s) { s.ToItem(); });
  return 1;
}

int32_t CSTGTaskShot::DeleteEnemyShotsInCircle(double cx, double cy, double r, int32_t immediate, int32_t force) {
  ForEnemyShots([&](const CSTGShotBase& s) { return s.dying == 0 && InCircle(s, cx, cy, r); },
                [&](CSTGShotBase& s) {
                  s.life -= force == 1 ? 0x1000000 : 256;
                  if (s.life >= 1) return;
                  s.dying = 1;
                  s.fadeAlpha = 255;
                  s.fadeTimer = immediate == 1 ? 59 : 0;
                });
  return 1;
}

int32_t CSTGTaskShot::EnemyShotsToItemsInCircle(double cx, double cy, double r) {
  ForEnemyShots([&](const CSTGShotBase& s) { return InCircle(s, cx, cy, r); }, [](CSTGShotBase& s) { s.ToItem(); });
  return 1;
}

int32_t CSTGTaskShot::EnemyShotsOfToItemsInCircle(double cx, double cy, double r, int32_t owner) {
  ForEnemyShots([&](const CSTGShotBase& s) { return s.owner == owner && InCircle(s, cx, cy, r); },
                [](CSTGShotBase& s) { s.ToItem(); });
  return 1;
}

void CSTGTaskShot::DamageEnemyShots(int32_t n) {
  ForEnemyShots(Every, [n](CSTGShotBase& s) { s.MarkHit(n); });
}

void CSTGTaskShot::DamageEnemyShotsToItems(int32_t n) {
  ForEnemyShots(Every, [n](CSTGShotBase& s) { s.Damage(n, 0); });
}

void CSTGTaskShot::DamageEnemyShotsInCircle(double cx, double cy, double r, int32_t n) {
  ForEnemyShots([&](const CSTGShotBase& s) { return InCircle(s, cx, cy, r); }, [n](CSTGShotBase& s) { s.MarkHit(n); });
}

void CSTGTaskShot::DamageEnemyShotsToItemsInCircle(double cx, double cy, double r, int32_t n) {
  ForEnemyShots([&](const CSTGShotBase& s) { return InCircle(s, cx, cy, r); },
                [n](CSTGShotBase& s) { s.Damage(n, 0); });
}

int32_t CSTGTaskShot::GetEnemyShotCount() const {
  ChargeWalk();
  int32_t n = 0;
  ForEachShot([&n](const CSTGShotBase& s) { n += s.side == CSTGShotBase::kSideEnemy ? 1 : 0; });
  return n;
}

int32_t CSTGTaskShot::GetEnemyShotCountInCircle(int32_t cx, int32_t cy, int32_t r, int32_t graphic) const {
  ChargeWalk();
  int32_t n = 0;
  ForEachShot([&](const CSTGShotBase& s) {
    if (s.side == CSTGShotBase::kSideEnemy && (graphic == kNoShotGraphic || s.graphic == graphic) && InCircle(s, cx, cy, r)) ++n;
  });
  return n;
}

void CSTGTaskShot::ClearIntersected() {
  for (CSTGShotBase* shot : shots_)
    if (shot != nullptr) shot->deleteRequest = 0;
}
