#pragma once
// All text on screen: a text is rasterised (white, lit or not per texel) into a texture, plain or with
// a vertical colour gradient that restarts on every line, then drawn as a quad or kept by the caller.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gl/d3d_types.h"

class CDirectGraphics;
class CTexture;

class CTextRenderer {
 public:
  explicit CTextRenderer(CDirectGraphics* graphics);
  ~CTextRenderer();

  void SetColor(int32_t gradient, int32_t bottomRed, int32_t bottomGreen, int32_t bottomBlue, int32_t topRed,
                int32_t topGreen, int32_t topBlue);
  // Renders one line and draws it at (x, y) at once, source = destination size. The line's texture is
  // kept for the next draw of the same text, size, face, style and gradient colours (the vertex colour
  // is the draw's own), least recently drawn lines going first beyond a bound in bytes.
  void DrawText(const std::string& text, int32_t x, int32_t y, int32_t size, platform::D3DCOLOR color, int32_t face,
                int32_t bold, int32_t italic, int32_t underline);
  // A new texture holding one line (null when none could be made); image size = text size.
  std::unique_ptr<CTexture> RenderToTexture(const std::string& text, int32_t size, int32_t face, int32_t bold,
                                            int32_t italic, int32_t underline);
  // The same, word-wrapped to the rectangle's width.
  std::unique_ptr<CTexture> RenderToTextureInRect(const std::string& text, int32_t left, int32_t top, int32_t right,
                                                  int32_t bottom, int32_t size, int32_t face, int32_t bold,
                                                  int32_t italic, int32_t underline);

  // Texel of row m of a line for the current colours (ARGB, expanded from 4 bits per channel).
  uint32_t GradientTexel(int32_t row, int32_t lineHeight) const;
  // The kept line textures: their texel bytes, their number, and the bound (16 MiB unless set
  // otherwise; a lower bound drops lines at once).
  size_t GetLineCacheBytes() const { return lineBytes_; }
  size_t GetLineCacheCount() const { return lines_.size(); }
  void SetLineCacheBudget(size_t bytes);

 private:
  std::unique_ptr<CTexture> Render(std::string_view text, bool wrapped, int32_t width, int32_t size, int32_t face,
                                   int32_t bold, int32_t italic, int32_t underline);

  struct Line {
    std::string key;
    std::unique_ptr<CTexture> texture;
    size_t bytes = 0;
  };
  std::string LineKey(std::string_view text, int32_t size, int32_t face, int32_t bold, int32_t italic,
                      int32_t underline) const;
  void TrimLines();

  CDirectGraphics* graphics_;
  int32_t gradient_ = 0;
  int32_t colors_[6] = {0, 0, 0, 0, 0, 0};  // bottom r, g, b, top r, g, b
  std::list<Line> lines_;  // most recently drawn first
  std::unordered_map<std::string, std::list<Line>::iterator> lineIndex_;
  size_t lineBytes_ = 0;
  size_t lineBudget_ = size_t{16} << 20;
};

CTextRenderer* GetTextRenderer();
