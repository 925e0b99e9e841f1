#pragma once
// Checking what a menu's Render drew, quad by quad and in order: the pictures by their texture names,
// every text by its texels (it must hold exactly what the text renderer makes of that text at that
// size and in that gradient), and each quad's screen and source rectangles, vertex colour, depth and
// blend. Also the pixels of the presented picture, for what a user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "tests/support/drawn_quads.h"

namespace fronttest {

struct Rgb {
  int r, g, b;
  auto operator<=>(const Rgb&) const = default;
};
// Bottom colours of the white-topped text gradients the menus use.
constexpr Rgb kUsual{64, 64, 255}, kRed{255, 64, 64}, kGrey{64, 64, 64}, kCyan{64, 255, 255}, kMagenta{255, 64, 255},
              kWhite{255, 255, 255};

// A text as the text renderer makes it: one line, or wrapped to a width (wrapWidth > 0).
struct TextLook {
  std::string text;  // system code page
  int size = 16;
  Rgb bottom = kUsual;
  bool bold = true;
  int wrapWidth = 0;
  auto operator<=>(const TextLook&) const = default;
};

// One quad a menu should draw.
struct Expected {
  std::string what;     // for messages
  std::string picture;  // a texture of the manager, by name; empty: the text `look`
  TextLook look;
  int left = 0, top = 0, right = 0, bottom = 0;
  int srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;
  uint32_t colour = 0xFFFFFFFF;
  float z = 1.0f;
  int blend = 1;  // 0 blending off, 1 alpha, 2 additive
  bool alphaTest = true;
  int filter = -1;  // kPoint, kLinear, or -1 when the quad's filtering is not checked
};
constexpr int kPoint = 0, kLinear = 1, kAnyFilter = -1;

// The front end's usual colour, as the menus leave the text renderer.
inline void SetUsualColour() { GetTextRenderer()->SetColor(1, 64, 64, 255, 255, 255, 255); }

class MenuDrawing {
 public:
  platform::GraphicsDevice& device() { return *GetDirectGraphics()->GetDevice(); }

  // A picture of the texture manager on a screen rectangle, from a source rectangle; blend 0 has the
  // alpha test off too.
  Expected Picture(const std::string& name, std::array<int, 4> rect, std::array<int, 4> source, uint32_t colour,
                   float z, int filter, int blend = 1) {
    Expected e;
    e.what = name;
    e.picture = name;
    std::tie(e.left, e.top, e.right, e.bottom) = std::tuple(rect[0], rect[1], rect[2], rect[3]);
    std::tie(e.srcLeft, e.srcTop, e.srcRight, e.srcBottom) = std::tuple(source[0], source[1], source[2], source[3]);
    e.colour = colour;
    e.z = z;
    e.filter = filter;
    e.blend = blend;
    e.alphaTest = blend != 0;
    return e;
  }
  // A line drawn at once (its image size, one to one) with its top-left corner at (x, y).
  Expected Line(const TextLook& look, int x, int y, uint32_t colour = 0xFFFFFFFF, int blend = 1) {
    const Reference& r = Of(look);
    return Text(look, x, y, r.imageWidth, r.imageHeight, colour, blend);
  }
  // A text texture drawn whole at its texture size (menu items, the panel's texts), `narrower` pixels
  // narrower on the screen than the texture.
  Expected Texture(const TextLook& look, int x, int y, uint32_t colour, int blend = 1, int narrower = 0) {
    const Reference& r = Of(look);
    Expected e = Text(look, x, y, r.width, r.height, colour, blend);
    e.right -= narrower;
    return e;
  }

  // Expects the quads drawn to be the expected ones, in order.
  void Check(const std::vector<testsupport::DrawnQuad>& drawn, const std::vector<Expected>& expected) {
    const size_t n = std::min(drawn.size(), expected.size());
    for (size_t i = 0; i < n; ++i) CheckOne(i, drawn[i], expected[i]);
    if (drawn.size() != expected.size()) {
      std::string list;
      for (size_t i = 0; i < drawn.size(); ++i)
        list += "\n  " + std::to_string(i) + ": " + drawn[i].Describe() + (i < expected.size() ? "  [" + expected[i].what + "]" : "");
      for (size_t i = drawn.size(); i < expected.size(); ++i) list += "\n  missing " + expected[i].what;
      ADD_FAILURE() << drawn.size() << " quads drawn, " << expected.size() << " expected:" << list;
    }
  }

  // Whether the text renderer is at the usual colour (a fresh rendering matches one made in it).
  ::testing::AssertionResult UsualColourIsBack() {
    CTextRenderer* text = GetTextRenderer();
    std::unique_ptr<CTexture> now = text->RenderToTexture("Hg", 16, 1, 1, 0, 0);
    const std::vector<uint32_t> got = TexelsOf(*now);
    SetUsualColour();
    std::unique_ptr<CTexture> usual = text->RenderToTexture("Hg", 16, 1, 1, 0, 0);
    if (got == TexelsOf(*usual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the text colour was not set back to white over (64, 64, 255)";
  }

 private:
  struct Reference {
    std::unique_ptr<CTexture> texture;
    int width = 0, height = 0, imageWidth = 0, imageHeight = 0;
    std::vector<uint32_t> texels;
  };

  std::vector<uint32_t> TexelsOf(const CTexture& texture) {
    return testsupport::ReadTexels(device(), texture.GetDeviceTexture(), texture.GetWidth(), texture.GetHeight());
  }

  const Reference& Of(const TextLook& look) {
    auto it = references_.find(look);
    if (it != references_.end()) return it->second;
    CTextRenderer* text = GetTextRenderer();
    text->SetColor(1, look.bottom.r, look.bottom.g, look.bottom.b, 255, 255, 255);
    Reference r;
    r.texture = look.wrapWidth > 0
                    ? text->RenderToTextureInRect(look.text, 0, 0, look.wrapWidth, 240, look.size, 1, look.bold, 0, 0)
                    : text->RenderToTexture(look.text, look.size, 1, look.bold ? 1 : 0, 0, 0);
    SetUsualColour();
    if (r.texture) {
      r.width = r.texture->GetWidth(), r.height = r.texture->GetHeight();
      r.imageWidth = r.texture->GetImageWidth(), r.imageHeight = r.texture->GetImageHeight();
    }
    return references_.emplace(look, std::move(r)).first->second;
  }

  Expected Text(const TextLook& look, int x, int y, int w, int h, uint32_t colour, int blend) {
    Expected e;
    e.what = "\"" + look.text + "\" size " + std::to_string(look.size);
    e.look = look;
    e.left = x, e.top = y, e.right = x + w, e.bottom = y + h;
    e.srcRight = w, e.srcBottom = h;
    e.colour = colour;
    e.blend = blend;
    return e;
  }

  void CheckOne(size_t i, const testsupport::DrawnQuad& d, const Expected& e) {
    const std::string at = "quad " + std::to_string(i) + " (" + e.what + "): " + d.Describe();
    if (!e.picture.empty()) {
      CTexture* picture = GetTextureManager()->FindTexture(e.picture);
      EXPECT_TRUE(picture != nullptr && d.texture == picture->GetDeviceTexture()) << at << " is not " << e.picture;
    } else {
      Reference& r = const_cast<Reference&>(Of(e.look));
      if (r.texels.empty() && r.texture) r.texels = TexelsOf(*r.texture);
      const bool same = r.texture && d.textureWidth == r.width && d.textureHeight == r.height &&
                        testsupport::ReadTexels(device(), d.texture, d.textureWidth, d.textureHeight) == r.texels;
      EXPECT_TRUE(same) << at << " does not hold the text in the bottom colour (" << e.look.bottom.r << ", "
                        << e.look.bottom.g << ", " << e.look.bottom.b << ")" << (e.look.bold ? ", bold" : ", not bold");
    }
    EXPECT_EQ(std::tuple(d.left, d.top, d.right, d.bottom), std::tuple(e.left, e.top, e.right, e.bottom)) << at;
    EXPECT_EQ(std::tuple(d.srcLeft, d.srcTop, d.srcRight, d.srcBottom),
              std::tuple(e.srcLeft, e.srcTop, e.srcRight, e.srcBottom))
        << at;
    EXPECT_EQ(d.colour, e.colour) << at;
    EXPECT_FLOAT_EQ(d.z, e.z) << at;
    EXPECT_EQ(d.blend, e.blend) << at;
    EXPECT_EQ(d.alphaTest, e.alphaTest) << at;
    if (e.filter != kAnyFilter) {
      EXPECT_EQ(d.linear, e.filter == kLinear) << at;
    }
  }

  std::map<TextLook, Reference> references_;
};

// Pixels of the presented picture (640 x 480 ARGB words).
struct Picture {
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * 640 + x]; }
  static int Red(uint32_t c) { return (c >> 16) & 0xFF; }
  static int Green(uint32_t c) { return (c >> 8) & 0xFF; }
  static int Blue(uint32_t c) { return c & 0xFF; }
  // The brightest green (text is white at its top) or blue channel inside a rectangle.
  int BrightestGreen(int left, int top, int right, int bottom) const { return Brightest(8, left, top, right, bottom); }
  int BrightestBlue(int left, int top, int right, int bottom) const { return Brightest(0, left, top, right, bottom); }
  int Brightest(int shift, int left, int top, int right, int bottom) const {
    int best = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) best = std::max(best, static_cast<int>((At(x, y) >> shift) & 0xFF));
    return best;
  }
  // Pixels inside a rectangle that differ from a colour by more than `by` in some channel.
  int CountDiffering(int left, int top, int right, int bottom, uint32_t colour, int by = 24) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint32_t c = At(x, y);
        if (std::abs(Red(c) - Red(colour)) > by || std::abs(Green(c) - Green(colour)) > by ||
            std::abs(Blue(c) - Blue(colour)) > by)
          ++n;
      }
    return n;
  }
};

}  // namespace fronttest
