// Items: their values by kind and height, their movement, taking them, and their drawing.
#include <cmath>

#include "framework/graphics/texture.h"
#include "front/program_task_creators.h"
#include "platform/image/bmp_writer.h"
#include "platform/gl/draw_log.h"
#include "stg/builtin_images.h"
#include "tests/item/item_world.h"
#include "tests/support/raised_work_alarm.h"

namespace itemtest {
namespace {

using platform::ScreenVertex;

// The value falls in a straight line from 10000 at the line to 0 at top + height. With the bottom
// at 464 and the line at 160, y 312 gives 152 / 304 of 10000, or 5000, and y 236 gives 228 / 304,
// or 7500. A line at or below the bottom would make the span zero or negative, so that case gives
// the full 10000.
TEST(ItemValue, PointItemsAreWorthTheirHeightBetweenTheLineAndTheFieldBottom) {
  struct Case {
    float y;
    int32_t line, top, height, value;
  } const cases[] = {
      {160, 160, 16, 448, 10000},    // on the line
      {20, 160, 16, 448, 10000},     // above it
      {312, 160, 16, 448, 5000},     // halfway to the bottom (16 + 448)
      {464, 160, 16, 448, 0},        // on the bottom
      {472, 160, 16, 448, 0},        // below the bottom: never less than 0
      {470, 464, 16, 448, 10000},    // a line on the bottom leaves no span
      {500, 480, 16, 448, 10000},    // and one below it neither
      {236, 160, 16, 448, 7500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " line " << c.line);
    EXPECT_EQ(CSTGItem_Score::ValueByHeight(c.y, c.line, c.top, c.height), c.value);
  }
}

TEST_F(ItemWorld, TakingEachKindGivesItsReward) {
  struct Case {
    const char* name;
    int32_t kind;
    // For a point item 0 means that the value is worked out from the height; any value set
    // beforehand, such as 300, is used in its place.
    int32_t storedValue;  // a bonus item's value, or a point item's set value
    // The rate of 2 set below counts only when this is 1, and only for point items here: 5000
    // becomes 10000, while the bonus of 310 is paid unchanged.
    uint8_t rateSystem;
    float playerY;  // the item sits on the player
    int64_t score;
    // Only the point item taken on the line, at its full height value, has its blue lowered to
    // 128; the others keep 255.
    int32_t point, shown, blue, lives;
    float bombs;
    int32_t sound;
    bool deletedAtOnce;
  } const cases[] = {
      {"1UP", CSTGItemBase::kKind1UP, 0, 1, 300, 0, 0, 0, 255, 3, 2.5f, 11, true},
      {"bomb with 2.5 bombs", CSTGItemBase::kKindBomb, 0, 1, 300, 0, 0, 0, 255, 2, 3.0f, 12, true},
      {"point on the line, rate 2", CSTGItemBase::kKindScore, 0, 1, 160, 20000, 1, 20000, 128, 2, 2.5f, 12, false},
      {"point halfway, rate 2", CSTGItemBase::kKindScore, 0, 1, 312, 10000, 1, 10000, 255, 2, 2.5f, 12, false},
      {"point halfway, no rate system", CSTGItemBase::kKindScore, 0, 0, 312, 5000, 1, 5000, 255, 2, 2.5f, 12, false},
      {"point with a set value", CSTGItemBase::kKindScore, 300, 0, 312, 300, 1, 300, 255, 2, 2.5f, 12, false},
      {"bonus: no rate", CSTGItemBase::kKindBonus, 310, 1, 300, 310, 0, 310, 255, 2, 2.5f, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The score block is shared by all cases, so it is reset before the rate is set; otherwise
    // points would add up from case to case.
    Score() = StageScore{};
    Score().rate = 2.0f;
    Score().rateSystem = c.rateSystem;
    services_->sounds.clear();
    CSTGPlayerBase* player = AddPlayer(200, c.playerY);
    player->lives = 2;
    player->bombs = 2.5f;
    CSTGItemBase* item = nullptr;
    switch (c.kind) {
      case CSTGItemBase::kKind1UP: item = new CSTGItem_1UP(200, 0); break;
      case CSTGItemBase::kKindBomb: item = new CSTGItem_Bomb(200, 0); break;
      case CSTGItemBase::kKindScore: item = new CSTGItem_Score(200, 0); break;
      default: item = new CSTGItem_Bonus(200, 0, c.storedValue); break;
    }
    if (c.kind == CSTGItemBase::kKindScore) item->value = c.storedValue;
    // Placed so that its first step (up by 2.95, or 8 towards the player) ends on the player.
    item->y = c.playerY + (c.kind == CSTGItemBase::kKindBonus ? -8.0f : 2.95f);
    const int32_t id = items_->AddItem(item);
    items_->Work();
    EXPECT_EQ(Score().score, c.score);
    EXPECT_EQ(Score().point, c.point);
    EXPECT_EQ(player->lives, c.lives);
    EXPECT_EQ(player->bombs, c.bombs);
    EXPECT_EQ(services_->sounds, std::vector<int32_t>{c.sound});
    // The manager owns added items. A 1UP or bomb is gone after Work, so this branch goes by id
    // and must not read the item pointer; point and bonus items stay to show their value.
    if (c.deletedAtOnce) {
      EXPECT_EQ(items_->GetItemCount(), 0);
      EXPECT_EQ(items_->DeleteById(id), 0);
    } else {
      ASSERT_EQ(items_->GetItemCount(), 1);
      EXPECT_EQ(item->collected, 1);
      EXPECT_EQ(item->value, c.shown);
      EXPECT_EQ(item->blue, c.blue);
      EXPECT_EQ(items_->DeleteById(id), 1);
    }
    items_->Work();  // unlinks the emptied entry
    services_->tasks.DeleteTask(1006);
  }
}

TEST_F(ItemWorld, ItemsRiseThenFallAndFlyToThePlayerWhenCollecting) {
  // No player: nothing is taken, and a collecting item aims straight down.
  auto* item = Add(new CSTGItem_Score(100, 300));
  EXPECT_EQ(item->speed, 3.0f);
  // Angles are in degrees with y growing downwards: 270 is up, 90 down and 0 right.
  EXPECT_EQ(item->angle, 270.0f);
  items_->Work();
  EXPECT_FLOAT_EQ(item->speed, 2.95f);
  EXPECT_FLOAT_EQ(item->y, 300 - 2.95f);
  // One Work has already run, so the loop starts at 1 and ends with 60 steps done.
  for (int frame = 1; frame < 60; ++frame) items_->Work();
  EXPECT_EQ(item->age, 60);
  EXPECT_NEAR(item->speed, 0.0f, 1e-5f) << "3.0 less 60 steps of 0.05";
  items_->Work();
  // The next step makes the turn, and speed must then be exactly 0, with no rounding left over
  // from the 60 subtractions.
  EXPECT_EQ(item->speed, 0.0f);
  EXPECT_EQ(item->angle, 90.0f) << "turned downwards at age 60";
  items_->Work();
  EXPECT_FLOAT_EQ(item->speed, 0.05f);
  // With the step before, this makes 61 gains of 0.05, or 3.05 without a cap; 2.5 is reached after
  // 50.
  for (int frame = 0; frame < 60; ++frame) items_->Work();
  EXPECT_EQ(item->speed, 2.5f) << "the fall speeds up to 2.5 only";

  items_->CollectAllItems(12345);
  const float before = item->y;
  items_->Work();
  EXPECT_EQ(item->speed, 8.0f);
  EXPECT_EQ(item->angle, 90.0f);
  EXPECT_FLOAT_EQ(item->y, before + 8.0f);

  // A bonus item flies to the player from the frame it is made.
  AddPlayer(400, 200);
  auto* bonus = Add(new CSTGItem_Bonus(100, 200, 100));
  EXPECT_EQ(bonus->collecting, 1);
  items_->Work();
  EXPECT_EQ(bonus->angle, 0.0f);
  // The player is level with the item and to its right, so the whole step of 8 goes into x: 100
  // becomes 108.
  EXPECT_FLOAT_EQ(bonus->x, 108.0f);
}

TEST_F(ItemWorld, ItemsLeaveBelowTheScreenAndAreTakenWithinTwentyFourPixels) {
  struct Case {
    float dx;  // from the player, along x; the item does not move this frame
    float y;
    // A taken point item is still kept, as it goes on to show its value, so the two flags are
    // checked apart.
    bool taken, kept;
  } const cases[] = {
      {23.9f, 300, true, true}, {24.0f, 300, false, true}, {-23.9f, 300, true, true},
      {200, 530, false, true},  {200, 531, false, false},  // below 530 it is deleted untaken
  };
  CSTGPlayerBase* player = AddPlayer(200, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.y);
    Score() = StageScore{};
    auto* item = new CSTGItem_Score(0, 0);
    item->x = player->x + c.dx;
    item->y = c.y;
    // A rising item loses 0.05 before it moves, so this start speed keeps it exactly where the
    // case puts it.
    item->speed = 0.05f;  // the step leaves it at speed 0
    const int32_t id = items_->AddItem(item);
    items_->Work();
    EXPECT_EQ(Score().point, c.taken ? 1 : 0);
    EXPECT_EQ(items_->GetItemCount(), c.kept ? 1 : 0);
    // The result is ignored because the item may already be gone; the Work after it clears the
    // entry before the next case.
    items_->DeleteById(id);
    items_->Work();
  }
}

TEST_F(ItemWorld, ATakenValueRisesAndFadesForThirtyFrames) {
  AddPlayer(200, 300);
  // Starts 8 above the player, one collecting step away, so the first Work takes it.
  auto* item = Add(new CSTGItem_Bonus(200, 292, 100));
  items_->Work();
  ASSERT_EQ(item->collected, 1);
  const float y = item->y;
  for (int frame = 1; frame <= 30; ++frame) items_->Work();
  ASSERT_EQ(items_->GetItemCount(), 1) << "fade time 30 still shows";
  EXPECT_FLOAT_EQ(item->y, y - 30.0f);
  // Each frame lifts the value by 1 and takes 8 from alpha. After 30 frames alpha is 15, and the
  // item is removed on the next Work, before alpha could fall below 0.
  EXPECT_EQ(item->alpha, 255 - 30 * 8);
  EXPECT_EQ(services_->sounds.size(), 1u) << "taken once";
  items_->Work();
  EXPECT_EQ(items_->GetItemCount(), 0);
}

TEST_F(ItemWorld, IdsRunFromZeroAndTheManagerDeletesOnlyTheImageItLoaded) {
  EXPECT_EQ(items_->AddItem(new CSTGItem_1UP(10, 10)), 0);
  EXPECT_EQ(items_->AddItem(new CSTGItem_Bomb(10, 10)), 1);
  EXPECT_EQ(items_->DeleteById(0), 1);
  EXPECT_EQ(items_->DeleteById(0), 0);
  EXPECT_EQ(items_->AddItem(new CSTGItem_Score(10, 10)), 2) << "ids are not reused";
  std::vector<int32_t> ids;
  // No Work has run since id 0 was deleted, yet the walk lists just 1 and 2: a deleted item is
  // passed over even before its entry is unlinked.
  items_->ForEachItem([&ids](const CSTGItemBase& item) { ids.push_back(item.id); });
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(items_->DeleteById(7), 0);
  // Bullets turned into items reach it as bonus items.
  stg::GetItemManagerTask()->AddBonusItem(5, 6, 310);
  std::vector<int32_t> kinds;
  items_->ForEachItem([&kinds](const CSTGItemBase& item) { kinds.push_back(item.kind); });
  EXPECT_EQ(kinds, (std::vector<int32_t>{CSTGItemBase::kKindBomb, CSTGItemBase::kKindScore,
                                         CSTGItemBase::kKindBonus}));
  items_->DeleteAllItems();
  EXPECT_EQ(items_->GetItemCount(), 0);
  services_->tasks.DeleteTask(CSTGItemManager::kTaskId);
  EXPECT_EQ(GetItemManager(), nullptr);
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kItemImage), 1) << "the manager's load did not make it";

  // A manager whose load made the image deletes it at its end; the program's factory makes one.
  manager_->DeleteTexture(stg::kItemImage);
  const std::vector<uint32_t> argb(16, 0xFFFF0000);
  const std::vector<uint8_t> bmp = platform::EncodeBmp24(4, 4, argb.data());
  // The file holds BMP bytes under a .png name, so the load has to go by content and not by
  // extension.
  dir_->dir().Write("img/Item.png", std::vector<unsigned char>(bmp.begin(), bmp.end()));
  std::unique_ptr<CTaskWorkSpace> made(MakeProgramTaskCreators().itemManager());
  EXPECT_NE(dynamic_cast<CSTGItemManager*>(made.get()), nullptr);
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kItemImage), 1);
  // Destroying the manager is what releases the image.
  made.reset();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kItemImage), 0);
  AddPixels(stg::kItemImage, 4, 4, argb);  // what the world's teardown deletes
}

class ItemDrawing : public ItemWorld {
 protected:
  void SetUp() override {
    ItemWorld::SetUp();
    // Clearing after the base set-up drops any draws made there, so the log holds just what the
    // test renders.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
  }
  void TearDown() override {
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    ItemWorld::TearDown();
  }
  // The vertices of the one draw call made with the texture of that name.
  std::vector<ScreenVertex> DrawnWith(const char* name) const {
    const CTexture* texture = manager_->GetTexture(name);
    // Returns the first matching draw, so it relies on all quads of one texture going out in a
    // single call. An empty result means that nothing was drawn with it or that no such texture
    // exists.
    for (const platform::DrawRecord& r : device()->GetDrawLog())
      if (texture != nullptr && r.texture == texture->GetDeviceTexture() && r.primitiveCount > 0)
        return r.ScreenVertices();
    return {};
  }
};

TEST_F(ItemDrawing, SpritesMarkersAndValueDigits) {
  Add(new CSTGItem_Bomb(100, 200));                   // a sprite in the field
  Add(new CSTGItem_Score(150, 10));                    // above the field top (16): its marker
  Add(new CSTGItem_Bonus(170, 10, 100));               // above the field: not drawn
  auto* taken = Add(new CSTGItem_Score(300, 250));     // collected: its value in digits
  taken->collected = 1;
  taken->value = 5070;
  // 0x1A0 keeps 0xA0 as alpha; with blue 128, or 0x80, the digits' colour is 0xA0FFFF80.
  taken->alpha = 0x1A0;  // the colour bytes keep their low 8 bits
  taken->blue = 128;
  items_->Render();

  const std::vector<ScreenVertex> sprites = DrawnWith(stg::kItemImage);
  ASSERT_EQ(sprites.size(), 12u) << "two quads: the bomb and the marker";
  const CTexture& image = *manager_->GetTexture(stg::kItemImage);
  ScreenVertex expected[2][4];
  quad::BuildCentred(expected[0], image, 20, 1, 35, 16, 100, 200, 1.0f, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  // The marker keeps the item's x of 150 but is centred at y 21, 5 below the field top of 16, not
  // at the item's own y of 10.
  quad::BuildCentred(expected[1], image, 112, 1, 126, 11, 150, 21, 1.0f, 1, 1, 0, 0, 0, 0xFF2B10FF, 0xFFFFFF);
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    const ScreenVertex& first = sprites[q * 6];  // corner 0 of each quad
    const ScreenVertex& last = sprites[q * 6 + 3];  // corner 3
    EXPECT_EQ(first.x, expected[q][0].x);
    EXPECT_EQ(first.y, expected[q][0].y);
    EXPECT_EQ(first.z, 1.0f);
    EXPECT_EQ(first.u, expected[q][0].u);
    EXPECT_EQ(last.x, expected[q][3].x);
    EXPECT_EQ(last.v, expected[q][3].v);
    EXPECT_EQ(first.diffuse, expected[q][0].diffuse);
  }

  const std::vector<ScreenVertex> digits = DrawnWith(stg::kFontImage);
  ASSERT_EQ(digits.size(), 24u) << "four digits";
  // The digits of 5070 from left to right; the inner and the last zero are drawn too.
  const int values[4] = {5, 0, 7, 0};
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    const ScreenVertex& first = digits[d * 6];
    const ScreenVertex& last = digits[d * 6 + 3];
    // The item's position is the top left corner of the first digit, not the centre of the number.
    // Each digit is 7 wide and 14 high, and its image cells are 36 texels apart.
    EXPECT_EQ(first.x, 300.0f + 7 * d);
    EXPECT_EQ(first.y, 250.0f);
    EXPECT_EQ(last.x, 307.0f + 7 * d);
    EXPECT_EQ(last.y, 264.0f);
    EXPECT_EQ(first.u, float(36 * values[d]) / kFontWidth);
    EXPECT_EQ(last.u, float(36 * values[d] + 35) / kFontWidth);
    EXPECT_EQ(first.diffuse, 0xA0FFFF80u);
  }
  std::vector<const platform::DeviceTexture*> order;
  for (const platform::DrawRecord& r : device()->GetDrawLog()) {
    if (r.primitiveCount == 0) continue;
    order.push_back(r.texture);
    EXPECT_EQ(r.srcBlend, uint32_t{platform::D3DBLEND_SRCALPHA});
    EXPECT_EQ(r.magFilter, uint32_t{platform::D3DTEXF_LINEAR});
  }
  EXPECT_EQ(order, (std::vector<const platform::DeviceTexture*>{
                       manager_->GetTexture(stg::kItemImage)->GetDeviceTexture(),
                       manager_->GetTexture(stg::kFontImage)->GetDeviceTexture()}))
      << "the items, then the digits over them";
}

TEST_F(ItemDrawing, TheWatchdogsFlagStopsTheDrawingWalkForTheFrame) {
  // All 300 lie inside the field, x 100 to 199 and y 200, so without the flag each would give a
  // quad.
  for (int i = 0; i < 300; ++i) Add(new CSTGItem_Bomb(100 + i % 100, 200));
  {
    testsupport::RaisedWorkAlarm alarm;
    items_->Render();
    EXPECT_TRUE(DrawnWith(stg::kItemImage).empty()) << "no item drawn";
  }
  // The alarm has gone out of scope and the same items are drawn in full, so the stopped walk left
  // them in the list.
  items_->Render();
  EXPECT_EQ(DrawnWith(stg::kItemImage).size(), 300u * 6);
}

}  // namespace
}  // namespace itemtest
