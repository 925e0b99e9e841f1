// The visual generator: while the render pass runs, the application's random numbers come from a
// generator of their own, so the logic's stream does not depend on which frames were drawn.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/app/mersenne_twister.h"

namespace {

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST(AppVisualRandom, BothGeneratorsStartSeededWithZeroAndTheSwitchOff) {
  CGameAppBase app;
  EXPECT_FALSE(app.IsRenderPassRunning());
  {
    CRenderPassScope drawing(&app);
    EXPECT_TRUE(app.IsRenderPassRunning());
    EXPECT_EQ(Bits(app.GetRandReal(0, 10)), Bits(5.488135024320365));
  }
  EXPECT_FALSE(app.IsRenderPassRunning());
  // The application generator was not touched by the draw above.
  EXPECT_EQ(Bits(app.GetRandReal(0, 10)), Bits(5.488135024320365));
}

TEST(AppVisualRandom, DrawsWhileDrawingUseTheSameFormulasOnTheVisualStream) {
  CGameAppBase app;
  app.SeedRand(1);
  app.SeedVisualRand(2);
  CMersenneTwister logic(1), visual(2);
  struct Draw { bool drawing; bool integer; double a, b; };
  const Draw draws[] = {
      {false, false, 0, 1},   {true, false, 0, 1},  {true, true, 1, 6},    {false, true, -3, 3},
      {true, false, 10, -10}, {true, true, 7, 7},   {false, false, 5, 5},  {false, true, 0, 100},
  };
  for (const Draw& d : draws) {
    CMersenneTwister& oracle = d.drawing ? visual : logic;
    std::optional<CRenderPassScope> scope;
    if (d.drawing) scope.emplace(&app);
    if (d.integer) {
      int32_t a = static_cast<int32_t>(d.a), b = static_cast<int32_t>(d.b);
      EXPECT_EQ(app.GetRandInt(a, b), oracle.GetInt(a, b));
    } else {
      EXPECT_EQ(Bits(app.GetRandReal(d.a, d.b)), Bits(oracle.GetReal(d.a, d.b)));
    }
  }
  EXPECT_EQ(app.GetRandGenerator().GetState(), logic.GetState());
  EXPECT_EQ(app.GetRandGenerator().GetIndex(), logic.GetIndex());
  EXPECT_EQ(app.GetVisualRandGenerator().GetState(), visual.GetState());
  EXPECT_EQ(app.GetVisualRandGenerator().GetIndex(), visual.GetIndex());
}

TEST(AppVisualRandom, NestedScopesKeepTheSwitchOnUntilTheOutermostCloses) {
  CGameAppBase app;
  {
    CRenderPassScope frame(&app);
    {
      CRenderPassScope routine(&app);  // a drawing routine inside the render pass
      EXPECT_TRUE(app.IsRenderPassRunning());
    }
    EXPECT_TRUE(app.IsRenderPassRunning());
  }
  EXPECT_FALSE(app.IsRenderPassRunning());
  CRenderPassScope none(nullptr);  // without an application nothing happens
  EXPECT_FALSE(app.IsRenderPassRunning());
}

TEST(AppVisualRandom, DefaultScopeUsesTheApplicationObject) {
  CGameAppBase app;
  CRenderPassScope drawing;
  EXPECT_TRUE(app.IsRenderPassRunning());
}

TEST(AppVisualRandom, StageSeedSeedsBothGeneratorsAndPlainSeedOnlyTheLogic) {
  CGameAppBase app;
  app.GetRandReal(0, 1);
  {
    CRenderPassScope drawing(&app);
    app.GetRandReal(0, 1);
  }
  app.SeedStageRand(4242);
  EXPECT_EQ(app.GetRandGenerator().GetState(), CMersenneTwister(4242).GetState());
  EXPECT_EQ(app.GetVisualRandGenerator().GetState(), CMersenneTwister(4242).GetState());
  EXPECT_EQ(app.GetVisualRandGenerator().GetIndex(), CMersenneTwister::kStateSize);
  app.SeedRand(7);
  EXPECT_EQ(app.GetRandGenerator().GetState(), CMersenneTwister(7).GetState());
  EXPECT_EQ(app.GetVisualRandGenerator().GetState(), CMersenneTwister(4242).GetState());
}

// A frame that draws from the generator in its logic and, on drawn frames only, in its drawing: the
// logic's values are the same whichever frames are drawn.
std::vector<double> LogicStream(int drawEvery) {
  CGameAppBase app;
  app.SeedStageRand(2026);
  std::vector<double> logic;
  for (int frame = 0; frame < 50; ++frame) {
    logic.push_back(app.GetRandReal(0, 1));
    logic.push_back(app.GetRandInt(0, 1000));
    if (frame % drawEvery != 0) continue;
    CRenderPassScope drawing(&app);
    for (int i = 0; i < 3; ++i) app.GetRandReal(-1, 1);
  }
  return logic;
}

TEST(AppVisualRandom, LogicStreamDoesNotDependOnWhichFramesAreDrawn) {
  const std::vector<double> everyFrame = LogicStream(1);
  EXPECT_EQ(LogicStream(3), everyFrame);
  EXPECT_EQ(LogicStream(1000), everyFrame);
}

}  // namespace
