/*
 * Draws from CMersenneTwister and from std::mt19937 seeded alike and expects equal outputs, then
 * checks how GetReal, GetInt, Seed and the state view use that stream. Where the two run in
 * lockstep, one output too many or too few shows up as a mismatch at a later draw. Fixed seeds
 * make the expected values repeatable.
 */
#include "framework/app/mersenne_twister.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace {

TEST(MersenneTwister, RawStreamIsThePublishedGenerator) {
  // 5489 is the default seed of std::mt19937; 0 and 0xFFFFFFFF are the ends of the seed range.
  for (uint32_t seed : {5489u, 0u, 1u, 19650218u, 0xFFFFFFFFu}) {
    CMersenneTwister generator(seed);
    std::mt19937 oracle(seed);
    // Past several regenerations of the 624-word state.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(generator.GetNext(), oracle()) << "seed " << seed << " #" << i;
  }
  // The standard's check value: the 10000th output for the default seed.
  CMersenneTwister generator(5489u);
  uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = generator.GetNext();
  EXPECT_EQ(value, 4123659995u);
}

TEST(MersenneTwister, ReseedingRestartsTheSequence) {
  CMersenneTwister generator(7);
  uint32_t first = generator.GetNext();
  // With the draw above this makes 701, past the 624-word block, so Seed has to reset the read
  // position as well as the words.
  for (int i = 0; i < 700; ++i) generator.GetNext();
  generator.Seed(7);
  EXPECT_EQ(generator.GetNext(), first);
}

TEST(MersenneTwister, GoldenRangeValuesForSeedZero) {
  CMersenneTwister generator(0);
  double real = generator.GetReal(0, 10);
  EXPECT_EQ(std::bit_cast<uint64_t>(real), std::bit_cast<uint64_t>(5.488135024320365)) << real;
  generator.Seed(0);
  EXPECT_EQ(generator.GetInt(1, 6), 4);
}

TEST(MersenneTwister, RealMapUsesTheExactScaleLeftToRight) {
  // The factor is 1/(2^32-1) with the bits 0x3DF0000000100000.
  const double scale = std::bit_cast<double>(uint64_t{0x3DF0000000100000u});
  EXPECT_EQ(scale, 2.3283064370807974e-10);
  CMersenneTwister generator(12345);
  std::mt19937 oracle(12345);
  for (int i = 0; i < 200; ++i) {
    double u = static_cast<double>(oracle());
    // The bounds are passed swapped, yet the map starts at the lower one, -3.25, over a span of
    // 1000003.25. u * scale is rounded before the span multiplies it; another grouping could
    // change the last bit.
    double expected = -3.25 + u * scale * (1e6 - -3.25);
    double got = generator.GetReal(1e6, -3.25);
    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << i;
  }
}

TEST(MersenneTwister, EqualBoundsReturnTheBoundWithoutDrawing) {
  CMersenneTwister generator(99);
  std::mt19937 oracle(99);
  EXPECT_EQ(generator.GetReal(3, 3), 3.0);
  EXPECT_EQ(generator.GetInt(7, 7), 7);
  // Still the oracle's first output, so neither call above took one.
  EXPECT_EQ(generator.GetNext(), oracle());
  generator.GetInt(1, 2);  // any other call draws exactly one value
  oracle();
  generator.GetReal(0, 1);
  oracle();
  EXPECT_EQ(generator.GetNext(), oracle());
}

TEST(MersenneTwister, ArgumentOrderDoesNotMatter) {
  CMersenneTwister forward(2024), backward(2024);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(forward.GetReal(0, 10), backward.GetReal(10, 0));
    ASSERT_EQ(forward.GetInt(-5, 9), backward.GetInt(9, -5));
  }
}

TEST(MersenneTwister, IntegersCoverTheWholeClosedRangeAndNoMore) {
  struct Range { int32_t lo, hi; };
  for (Range r : {Range{1, 6}, Range{-3, 3}, Range{0, 1}}) {
    CMersenneTwister generator(31337);
    std::vector<int> seen(static_cast<size_t>(r.hi - r.lo + 1), 0);
    for (int i = 0; i < 20000; ++i) {
      int32_t v = generator.GetInt(r.lo, r.hi);
      ASSERT_GE(v, r.lo);
      ASSERT_LE(v, r.hi);
      ++seen[static_cast<size_t>(v - r.lo)];
    }
    // For 1 to 6 that is about 3333 hits per value, give or take 333, so a value favoured at
    // either end fails.
    const double expected = 20000.0 / static_cast<double>(seen.size());
    for (int count : seen) EXPECT_NEAR(count, expected, expected * 0.1);
  }
}

TEST(MersenneTwister, StateViewShowsTheSeededWordsAndTheReadPosition) {
  CMersenneTwister generator(0x12345678u);
  const auto& state = generator.GetState();
  EXPECT_EQ(state[0], 0x12345678u);
  EXPECT_EQ(state[1], 1812433253u * (0x12345678u ^ (0x12345678u >> 30)) + 1u);
  // An index equal to the size means no word is left, so the next draw regenerates first.
  EXPECT_EQ(generator.GetIndex(), CMersenneTwister::kStateSize);

  // The first output regenerates all words and reads the first; each output advances by one.
  const auto seeded = state;
  // seeded is a copy while state refers to the live words, so only state changes here.
  generator.GetNext();
  EXPECT_NE(state, seeded);
  EXPECT_EQ(generator.GetIndex(), 1);
  generator.GetReal(0, 1);
  generator.GetInt(3, 3);  // equal bounds read nothing
  EXPECT_EQ(generator.GetIndex(), 2);
}

TEST(MersenneTwister, EqualStreamsHaveEqualStateViews) {
  CMersenneTwister a(77), b(77), c(77);
  for (int i = 0; i < 700; ++i) {
    a.GetNext();
    b.GetInt(1, 6);
  }
  // a and b have drawn 700, which is 624 from the first block and 76 from the second; c stops at
  // 75 in that same second block.
  for (int i = 0; i < 699; ++i) c.GetNext();
  EXPECT_EQ(a.GetState(), b.GetState());
  EXPECT_EQ(a.GetIndex(), b.GetIndex());
  // Same words after the regeneration, one read fewer.
  EXPECT_EQ(a.GetState(), c.GetState());
  EXPECT_NE(a.GetIndex(), c.GetIndex());
}

}  // namespace
