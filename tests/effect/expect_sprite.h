/*
 * Rebuilds the expected corners with the quad helpers from the arguments in a Sprite, then
 * compares them with the recorded draw in the order the corners were submitted. The blend and
 * filter state is checked by a separate function, so a test that cares about both calls both.
 * Neither keeps anything between calls.
 */
#pragma once
// Comparing a recorded draw with the quad CTexture::DrawRotated makes of the expected arguments, and
// checking the additive, linearly filtered state most effects draw in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/texture.h"
#include "platform/gl/draw_log.h"

namespace effecttest {

// One expected sprite.
struct Sprite {
  int32_t src[4];
  float x, y, z, scale, yaw, pitch, roll;
  uint32_t colour;
};

inline void ExpectSprite(const platform::DrawRecord& d, const CTexture& texture, const Sprite& s,
                         const std::string& where = {}) {
  platform::ScreenVertex want[4];
  quad::BuildCentred(want, texture, s.src[0], s.src[1], s.src[2], s.src[3], s.x, s.y, s.z, s.scale, s.scale, s.yaw,
                     s.pitch, s.roll, s.colour, 0xFFFFFF);
  // The snap has to follow the build, since it moves the finished corners in place.
  quad::SnapToPixelCentres(want);
  EXPECT_EQ(d.texture, texture.GetDeviceTexture()) << where;
  std::vector<platform::ScreenVertex> got = d.ScreenVertices();
  // Guards the indexing below. A fatal failure leaves this function alone, so the calling test
  // runs on.
  ASSERT_EQ(got.size(), 4u) << where;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << where << " corner " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << where << " corner " << i;
    EXPECT_FLOAT_EQ(got[i].z, want[i].z) << where << " corner " << i;
    EXPECT_FLOAT_EQ(got[i].u, want[i].u) << where << " corner " << i;
    EXPECT_FLOAT_EQ(got[i].v, want[i].v) << where << " corner " << i;
    EXPECT_EQ(got[i].diffuse, want[i].diffuse) << where << " corner " << i;
    // The mask clears the top byte of the expected value, so the recorded specular must have zero
    // there.
    EXPECT_EQ(got[i].specular, 0xFFFFFFu & want[i].specular) << where;
  }
}

inline void ExpectAdditiveLinear(const platform::DrawRecord& d, const std::string& where) {
  EXPECT_EQ(d.alphaBlendEnable, 1u) << where;
  EXPECT_EQ(d.srcBlend, platform::D3DBLEND_ONE) << where;
  EXPECT_EQ(d.destBlend, platform::D3DBLEND_ONE) << where;
  EXPECT_EQ(d.magFilter, platform::D3DTEXF_LINEAR) << where;
}

}  // namespace effecttest
