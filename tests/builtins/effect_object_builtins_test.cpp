// The ObjEffect_ rows reaching script meshes (and a mesh drawn under headless Mesa and read back), the
// ObjSpell_ damage shapes with the real collision registry, and Collision_Obj_Obj over bullets and
// lasers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "tests/builtins/object_world.h"
#include "tests/support/headless_graphics.h"

namespace builtintest {
namespace {

using script::script_kind;

// Fixture that gives the object world a headless graphics device and a texture manager holding one
// small red image, which the effect rows look up by name.
class EffectRowsTest : public ObjectWorld {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    graphics_ = testsupport::MakeHeadlessGraphics();
    // A skip here leaves SetUp at once and the test body does not run, but TearDown still does, so
    // it has to cope with both pointers being null.
    if (graphics_ == nullptr) GTEST_SKIP() << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_.get(), 1);
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    AddPixels("img\\red.png", 4, 2, 0xFFFF0000);
  }
  void TearDown() override {
    // The order matters: objects first, then the texture manager, then the device that the manager
    // and its textures were built on.
    RemakeObjects();  // no mesh keeps a texture past its manager
    textures_.reset();
    graphics_.reset();
    ObjectWorld::TearDown();
  }
  // Registers a texture of one solid colour under a script-visible name. The ASSERTs only leave
  // this helper, so a failure is recorded while the caller goes on.
  void AddPixels(const std::string& name, int w, int h, uint32_t argb) {
    const std::vector<uint32_t> texels(static_cast<size_t>(w * h), argb);
    auto entry = std::make_unique<CTexture>(graphics_.get());
    ASSERT_EQ(entry->CreateFromPixels(w, h, texels.data(), w, h), 1);
    ASSERT_EQ(textures_->AddTexture(name, entry), 1);
  }
  // Reads one pixel of the default target and drops its alpha, so opaque red 0xFFFF0000 comes back
  // as 0xFF0000. The fallback 0xDEADBEEF has bits above the mask, so a failed read can never equal
  // a real colour.
  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> p;
    EXPECT_TRUE(graphics_->GetDevice()->ReadPixels(nullptr, x, y, 1, 1, &p));
    return p.empty() ? 0xDEADBEEF : p[0] & 0xFFFFFF;
  }

  // Declared before the texture manager so that, with members destroyed in reverse order, the
  // device still goes last if TearDown did not release them.
  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CTextureManager> textures_;
};

// Compares the vertex arrays byte for byte, so even 0.0 and -0.0 count as different. The empty
// check keeps memcmp from being given the null data pointer an empty vector may have.
bool SameVertices(const CSTGObjEffect& a, const CSTGObjEffect& b) {
  const auto& va = a.GetVertices();
  const auto& vb = b.GetVertices();
  return va.size() == vb.size() && (va.empty() || std::memcmp(va.data(), vb.data(), va.size() * sizeof va[0]) == 0);
}

// Makes the same changes twice, once by direct calls on a twin and once through the script rows,
// then compares the results. The expected vertices therefore need not be spelled out here.
TEST_F(EffectRowsTest, SettersReachEffectAndSpellObjectsAsTheirOwnCallsDo) {
  for (const char* name : {"effect", "spell"}) {
    SCOPED_TRACE(name);
    // The twin is a plain local that is not registered with the object manager; it serves only as
    // the reference for the vertices.
    CSTGObjEffect twin;
    ASSERT_NE(twin.SetTexture("img\\red.png"), nullptr);
    twin.CreateVertex(3);
    twin.SetVertexXY(0, 10, 20);
    twin.SetVertexUV(1, 2, 1);
    // 300 lies outside a colour byte on purpose: whatever the direct call makes of it, the row has
    // to make the same.
    twin.SetVertexColor(2, 128, 255, 64, 300);
    // Growing from 3 to 4 vertices comes after the edits, so the comparison also covers what a
    // resize does to vertices already set and to the new one.
    twin.ResizeVertexCount(4);
    // Twelve calls give twelve answers. The twin has no counterpart to the call on vertex 7, so
    // the later comparison also shows that this call changed no vertex although it answered true.
    EXPECT_EQ(RunOn("Out(ObjEffect_SetTexture(%, \"img\\red.png\"));"
                    "Out(ObjEffect_CreateVertex(%, 3));"
                    "Out(ObjEffect_SetVertexXY(%, 0, 10, 20));"
                    "Out(ObjEffect_SetVertexUV(%, 1, 2, 1));"
                    "Out(ObjEffect_SetVertexColor(%, 2, 128, 255, 64, 300));"
                    "Out(ObjEffect_SetVertexXY(%, 7, 1, 1));"  // no such vertex: found all the same
                    "Out(ObjEffect_ResizeVertexCount(%, 4));"
                    "Out(ObjEffect_SetRenderState(%, ADD));"
                    "Out(ObjEffect_SetPrimitiveType(%, PRIMITIVE_TRIANGLESTRIP));"
                    "Out(ObjEffect_SetScale(%, 2, 0.5));"
                    "Out(ObjEffect_SetAngle(%, 10, 20, 30));"
                    "Out(ObjEffect_SetLayer(%, 5));",
                    name),
              "true true true true true true true true true true true true");
    const auto* effect = Get<CSTGObjEffect>(name);
    EXPECT_TRUE(SameVertices(*effect, twin));
    EXPECT_NE(effect->GetTexture(), nullptr);
    // The script constant ADD arrives in the object as the number 2.
    EXPECT_EQ(effect->renderState, 2);
    EXPECT_EQ(effect->primitiveType, CSTGObjEffect::kTriangleStrip);
    EXPECT_EQ(std::vector<float>({effect->scaleX, effect->scaleY, effect->angleX, effect->angleY, effect->angleZ}),
              std::vector<float>({2.0f, 0.5f, 10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(effect->GetRenderLayer(), 5);
  }
  // A missing texture name: false, and the object keeps none.
  EXPECT_EQ(RunOn("Out(ObjEffect_SetTexture(%, \"img\\none.png\"));", "effect"), "false");
  // The loop above left this object with the red texture, so null here means that a failed lookup
  // also drops the texture held before.
  EXPECT_EQ(Get<CSTGObjEffect>("effect")->GetTexture(), nullptr);
}

// Each row must answer false, without a script error, when the id belongs to another class of
// object or to none at all.
TEST_F(EffectRowsTest, IdsOfOtherClassesAndOfNothingAreNotFound) {
  const char* rows =
      "Out(ObjEffect_SetTexture(%, \"img\\red.png\")); Out(ObjEffect_SetRenderState(%, ADD));"
      "Out(ObjEffect_SetPrimitiveType(%, 5)); Out(ObjEffect_SetScale(%, 2, 2)); Out(ObjEffect_SetAngle(%, 1, 2, 3));"
      "Out(ObjEffect_SetLayer(%, 5)); Out(ObjEffect_CreateVertex(%, 3)); Out(ObjEffect_ResizeVertexCount(%, 3));"
      "Out(ObjEffect_SetVertexXY(%, 0, 1, 1)); Out(ObjEffect_SetVertexUV(%, 0, 1, 1));"
      "Out(ObjEffect_SetVertexColor(%, 0, 1, 1, 1, 1));";
  // One false for each of the eleven calls in the script above.
  const std::string none = "false false false false false false false false false false false";
  for (const char* name : {"shotEnemy", "laser", "explosion", "boss", "nothing", "all", "beyond"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RunOn(rows, name), none);
  }
  // The explosion is the telling case, because it shares the effect base class and has a layer of
  // its own. A row that accepted that base would have moved it to layer 5.
  EXPECT_EQ(Get<CSTGEffectBase>("explosion")->GetRenderLayer(), CSTGEffectBase::kDefaultLayer);
}

// Follows a mesh from script calls to pixels. Scaling by 2 about the object's position (0, 0)
// moves the quad from 100..140 to 200..280 on both axes, and the three probes are picked from
// those numbers.
TEST_F(EffectRowsTest, AMeshBuiltByTheRowsIsDrawnScaledWithItsTexture) {
  // Two triangles over (100, 100)-(140, 140) around the object at (0, 0), scaled by 2.
  EXPECT_EQ(RunOn("ObjEffect_SetTexture(%, \"img\\red.png\"); ObjEffect_CreateVertex(%, 4);"
                  "ObjEffect_SetPrimitiveType(%, PRIMITIVE_TRIANGLESTRIP); ObjEffect_SetRenderState(%, ALPHA);"
                  "ObjEffect_SetVertexXY(%, 0, 100, 100); ObjEffect_SetVertexXY(%, 1, 140, 100);"
                  "ObjEffect_SetVertexXY(%, 2, 100, 140); ObjEffect_SetVertexXY(%, 3, 140, 140);"
                  "ObjEffect_SetVertexUV(%, 1, 4, 0); ObjEffect_SetVertexUV(%, 2, 0, 2); ObjEffect_SetVertexUV(%, 3, 4, 2);"
                  "ObjEffect_SetVertexColor(%, 3, 255, 255, 255, 255);"
                  "Out(ObjEffect_SetScale(%, 2, 2));",
                  "effect"),
            "true");
  // Opaque black is the background, so a pixel the mesh did not touch reads as 0.
  graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  effects_->RenderLayer(CSTGEffectBase::kDefaultLayer);
  EXPECT_EQ(Pixel(240, 240), 0xFF0000u);  // inside the scaled quad
  EXPECT_EQ(Pixel(120, 120), 0x000000u);  // where the unscaled quad would be
  // To the right of the scaled quad, whose edge is at x = 280.
  EXPECT_EQ(Pixel(300, 240), 0x000000u);
  // Layer 9 is never drawn.
  RunOn("ObjEffect_SetLayer(%, 9);", "effect");
  // Without this second clear the red from the first drawing would still be in the target and the
  // last check would fail.
  graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  // Draws layers 0 to 8 one after another; a mesh on layer 9 must show up in none of them.
  for (int32_t layer = 0; layer < 9; ++layer) effects_->RenderLayer(layer);
  EXPECT_EQ(Pixel(240, 240), 0x000000u);
}

class SpellRowsTest : public ObjectWorld {};

// Checks the records the two rows leave in the collision registry: the argument order, the flag
// and the owner. Then checks that calls on unsuitable ids leave no record.
TEST_F(SpellRowsTest, ShapesAreRegisteredForTheSpellObjectOnly) {
  EXPECT_EQ(RunOn("Out(ObjSpell_SetIntersecrionCircle(%, 10, 20, 30, 2.5, true));", "spell", script_kind::spell),
            "true");
  EXPECT_EQ(RunOn("Out(ObjSpell_SetIntersecrionLine(%, 1, 2, 3, 4, 5, 1.5, false));", "spell", script_kind::spell),
            "true");
  // An ASSERT, because the records are read by index next. They stand in call order: the circle
  // first, then the line.
  ASSERT_EQ(hit_->GetDamageCount(), 2u);
  const CSTGHitRecord& circle = hit_->GetDamage(0);
  EXPECT_EQ(circle.shape, CSTGHitRecord::kCircle);
  EXPECT_EQ(std::vector<float>({circle.x, circle.y, circle.r}), std::vector<float>({10, 20, 30}));
  EXPECT_EQ(circle.damage, 2.5);
  EXPECT_EQ(circle.hitsEnemyBullets, 1);
  EXPECT_EQ(circle.ownerId, Id("spell"));
  const CSTGHitRecord& line = hit_->GetDamage(1);
  EXPECT_EQ(line.shape, CSTGHitRecord::kSegment);
  EXPECT_EQ(std::vector<float>({line.x1, line.y1, line.x2, line.y2, line.halfWidth}),
            std::vector<float>({1, 2, 3, 4, 5}));
  EXPECT_EQ(line.damage, 1.5);
  EXPECT_EQ(line.hitsEnemyBullets, 0);
  EXPECT_EQ(line.ownerId, Id("spell"));

  // The plain effect object is in the list although it takes the same ObjEffect_ rows as the spell
  // object; damage shapes are refused to it.
  for (const char* name : {"effect", "shotSpell", "nothing", "beyond"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RunOn("Out(ObjSpell_SetIntersecrionCircle(%, 1, 1, 1, 1, true));"
                    "Out(ObjSpell_SetIntersecrionLine(%, 1, 1, 2, 2, 1, 1, true));",
                    name, script_kind::spell),
              "false false");
  }
  // Still the two records from above, so the refused calls registered nothing.
  EXPECT_EQ(hit_->GetDamageCount(), 2u);
  // With the registry gone even the valid spell object gets false. This has to stay last, since
  // nothing after it could look at the records.
  hit_.reset();
  EXPECT_EQ(RunOn("Out(ObjSpell_SetIntersecrionCircle(%, 1, 1, 1, 1, true));", "spell", script_kind::spell), "false");
}

// Runs a damage circle through a real collision pass against one enemy and two bullets, once with
// the bullet flag set and once without.
TEST_F(SpellRowsTest, ACircleHurtsAnEnemyOnceAndWearsBulletsOnlyWhenAsked) {
  for (const bool hitsShots : {true, false}) {
    SCOPED_TRACE(hitsShots);
    // Starts each round with fresh objects, so damage and the intersected state from the first
    // round cannot leak into the second.
    RemakeObjects();
    enemytest::ProbeEnemy* enemy = Get<enemytest::ProbeEnemy>("enemy");
    enemy->x = 200.0f;
    enemy->y = 300.0f;
    enemy->life = 100.0;
    // The circle will be at (200, 300) with radius 10. This bullet is 15 away, inside the reach of
    // 10 + 8 = 18, while the other is 30 away and must stay untouched in both rounds.
    auto* near = new CSTGObjShot();
    near->x = 200.0f;
    near->y = 315.0f;  // within the circle's radius + 8
    near->life = 100;
    auto* far = new CSTGObjShot();
    far->x = 200.0f;
    far->y = 330.0f;
    far->life = 100;
    shots_->AddShot(near, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    shots_->AddShot(far, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    // The enemy's body is registered by hand, at the very centre of the damage circle, so the pass
    // has something to test the spell against.
    hit_->AddBodyCircle(enemy->x, enemy->y, 16.0f, 1, enemy->GetId(), manager_->RefOf(enemy));
    const std::string flag = hitsShots ? "true" : "false";
    // The intersected state is asked for before the circle is added. It is still false then,
    // because no collision pass has run.
    EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%)); ObjSpell_SetIntersecrionCircle(%, 200, 300, 10, 7, " + flag + ");",
                    "spell", script_kind::spell),
              "false");
    hit_->Work();
    // 100 - 7 = 93; a second hit in the same pass would give 86.
    EXPECT_EQ(enemy->life, 93.0);  // once in the pass
    // The bullet loses 10, not the circle's damage of 7, and only when the flag was true.
    EXPECT_EQ(near->life, hitsShots ? 90 : 100);
    EXPECT_EQ(far->life, 100);
    EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%));", "spell", script_kind::spell), "true");
    // Ending the frame discards the damage shapes, yet the spell object goes on reporting the hit,
    // as the next script call shows.
    hit_->PostFrame();
    EXPECT_EQ(hit_->GetDamageCount(), 0u);
    EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%));", "spell", script_kind::spell), "true");
  }
}

// The helpers are public because the case lambdas receive the test as a CollisionRowTest&, and
// through that base type the derived test class could not reach protected members.
class CollisionRowTest : public ObjectWorld {
 public:
  // A 16 x 16 bullet (or the rectangle given) at (x, y).
  int32_t Bullet(float x, float y, int32_t delay = 0, SourceRect rect = {0, 0, 16, 16}) {
    auto* shot = new CSTGObjShot();
    shot->x = x;
    shot->y = y;
    shot->delay = delay;
    shot->rect = rect;
    // Returns the object id that the script row will be given, not the pointer.
    return shots_->AddShot(shot, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  }
  // Adds a laser starting at (x, y) and reaching length along angle, in degrees. The default
  // growth of 1 is a fully grown laser; the cases pass 0.5 for one still growing.
  int32_t Laser(float x, float y, float angle, float length, float width, float growth = 1.0f, int32_t delay = 0) {
    auto* laser = new CSTGObjLaser();
    laser->x = x;
    laser->y = y;
    laser->angle = angle;
    laser->length = length;
    laser->width = width;
    laser->growth = growth;
    laser->delay = delay;
    return shots_->AddShot(laser, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  }
  void StopCollidingWithObjects(int32_t id) { shots_->GetById(id)->hitsObjects = 0; }
  // Asks the row through a script, with both ids written in as literals, so ids of nothing such as
  // -1 work too. If the script never reaches Out, at(0) throws and the test fails.
  std::string Collide(int32_t a, int32_t b) {
    return Describe(Run("@MainLoop { Out(Collision_Obj_Obj(" + std::to_string(a) + ", " + std::to_string(b) +
                        ")); }")
                        .at(0));
  }
};

// A table of pairs that mostly differ from a colliding pair in one respect, to show which
// condition turns the answer false.
TEST_F(CollisionRowTest, PairsOfBulletsAndLasers) {
  struct Case {
    const char* what;
    // Builds the pair only when its case runs. The world is not remade between cases, but the row
    // is asked about these two ids alone.
    std::function<std::pair<int32_t, int32_t>(CollisionRowTest&)> make;
    const char* result;
  };
  using C = CollisionRowTest;
  // Distances bracket the limit: default bullets touch at 10 and not at 12, and so do a bullet and
  // a grown laser of width 16. At growth 0.5 the same laser no longer reaches the bullet 10 away.
  const Case cases[] = {
      {"bullets 10 apart", [](C& t) { return std::pair{t.Bullet(0, 0), t.Bullet(10, 0)}; }, "true"},
      {"bullets 12 apart", [](C& t) { return std::pair{t.Bullet(0, 0), t.Bullet(12, 0)}; }, "false"},
      {"first delayed", [](C& t) { return std::pair{t.Bullet(0, 0, 1), t.Bullet(10, 0)}; }, "false"},
      {"second delayed", [](C& t) { return std::pair{t.Bullet(0, 0), t.Bullet(10, 0, 1)}; }, "false"},
      {"first not colliding",
       [](C& t) {
         // The flag counts on the first argument only; the next case clears it on the second and
         // still expects a collision.
         const int32_t a = t.Bullet(0, 0);
         t.StopCollidingWithObjects(a);
         return std::pair{a, t.Bullet(10, 0)};
       },
       "false"},
      {"only the second not colliding",
       [](C& t) {
         // Made first so that its flag can be cleared, but still passed as the second argument.
         const int32_t b = t.Bullet(10, 0);
         t.StopCollidingWithObjects(b);
         return std::pair{t.Bullet(0, 0), b};
       },
       "true"},
      {"crossing lasers", [](C& t) { return std::pair{t.Laser(0, 50, 0, 100, 4), t.Laser(50, 0, 90, 100, 4)}; },
       "true"},
      {"parallel lasers 20 apart", [](C& t) { return std::pair{t.Laser(0, 0, 0, 100, 16), t.Laser(0, 20, 0, 100, 16)}; },
       "false"},
      {"delayed laser", [](C& t) { return std::pair{t.Laser(0, 50, 0, 100, 4), t.Laser(50, 0, 90, 100, 4, 1, 2)}; },
       "false"},
      {"bullet, grown laser", [](C& t) { return std::pair{t.Bullet(50, 10), t.Laser(0, 0, 0, 100, 16)}; }, "true"},
      {"grown laser, bullet", [](C& t) { return std::pair{t.Laser(0, 0, 0, 100, 16), t.Bullet(50, 10)}; }, "true"},
      {"bullet beside the laser", [](C& t) { return std::pair{t.Bullet(50, 12), t.Laser(0, 0, 0, 100, 16)}; }, "false"},
      {"bullet, growing laser", [](C& t) { return std::pair{t.Bullet(50, 10), t.Laser(0, 0, 0, 100, 16, 0.5f)}; },
       "false"},
      {"growing laser, bullet", [](C& t) { return std::pair{t.Laser(0, 0, 0, 100, 16, 0.5f), t.Bullet(50, 10)}; },
       "false"},
      {"enemy and bullet", [](C& t) { return std::pair{t.Id("enemy"), t.Bullet(0, 0)}; }, "false"},
      {"bullet and enemy", [](C& t) { return std::pair{t.Bullet(0, 0), t.Id("boss")}; }, "false"},
      {"curving lasers", [](C& t) { return std::pair{t.Id("curving"), t.Id("laser203")}; }, "false"},
      {"effects", [](C& t) { return std::pair{t.Id("effect"), t.Id("spell")}; }, "false"},
      {"nothing and a bullet", [](C& t) { return std::pair{-1, t.Bullet(0, 0)}; }, "false"},
      {"a bullet and nothing", [](C& t) { return std::pair{t.Bullet(0, 0), 256}; }, "false"},
      {"extreme rectangles",
       [](C& t) {
         // The first rectangle spans more than an int32_t can hold, and the second has its
         // horizontal edges swapped. Both bullets share one position and must still give an
         // answer.
         return std::pair{t.Bullet(0, 0, 0, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}),
                          t.Bullet(0, 0, 0, {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX})};
       },
       "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [a, b] = c.make(*this);
    EXPECT_EQ(Collide(a, b), c.result);
  }
}

}  // namespace
}  // namespace builtintest
