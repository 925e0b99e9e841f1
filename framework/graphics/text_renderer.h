#pragma once
// All text on screen: a text is rasterised (white, lit or not per texel) into a texture, plain or with
// a vertical colour gradient that restarts on every line, then drawn as a quad or kept by the caller.
//
// A line drawn at once is laid out and rendered by what lands inside the viewport, in pixels: the
// characters before it only advance the pen, those after it are never looked at, and its texture
// holds the part that shows (the whole line when all of it does). Lines are kept for their next draw
// in two sets, each least recently drawn first out beyond a bound in bytes: the program's own (menus,
// panels, the engine's texts), counted nowhere, and the lines a play's scripts draw with DrawText,
// counted in that play's ledger. A play's line is charged when one of its scripts' draws makes it and
// given back when it leaves the play's set, which only that play's own draws decide, or at the play's
// end (ReleasePlayLines): what the program draws never moves a play's count.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/app/memory_ledger.h"
#include "platform/gl/d3d_types.h"

class CDirectGraphics;
class CTexture;

class CTextRenderer {
 public:
  explicit CTextRenderer(CDirectGraphics* graphics);
  ~CTextRenderer();
  CTextRenderer(const CTextRenderer&) = delete;
  CTextRenderer& operator=(const CTextRenderer&) = delete;

  void SetColor(int32_t gradient, int32_t bottomRed, int32_t bottomGreen, int32_t bottomBlue, int32_t topRed,
                int32_t topGreen, int32_t topBlue);
  // Renders one line and draws it at (x, y) at once, source = destination size; the vertex colour is
  // the draw's own. A play's script passes its play's ledger: the line is then kept in the play's set.
  void DrawText(const std::string& text, int32_t x, int32_t y, int32_t size, platform::D3DCOLOR color, int32_t face,
                int32_t bold, int32_t italic, int32_t underline, const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  // A new texture holding one line (null when none could be made); image size = text size. With a
  // ledger the texture carries its texels' charge (null when the ledger refuses it).
  std::unique_ptr<CTexture> RenderToTexture(const std::string& text, int32_t size, int32_t face, int32_t bold,
                                            int32_t italic, int32_t underline,
                                            const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  // The same, word-wrapped to the rectangle's width.
  std::unique_ptr<CTexture> RenderToTextureInRect(const std::string& text, int32_t left, int32_t top, int32_t right,
                                                  int32_t bottom, int32_t size, int32_t face, int32_t bold,
                                                  int32_t italic, int32_t underline,
                                                  const std::shared_ptr<MemoryLedger>& ledger = nullptr);

  // Texel of row m of a line for the current colours (ARGB, expanded from 4 bits per channel).
  uint32_t GradientTexel(int32_t row, int32_t lineHeight) const;
  // The kept line textures of both sets: their texel bytes, their number; the bound of each set (16
  // MiB unless set otherwise; a lower bound drops lines at once).
  size_t GetLineCacheBytes() const { return programLines_.Bytes() + playLines_.Bytes(); }
  size_t GetLineCacheCount() const { return programLines_.Count() + playLines_.Count(); }
  void SetLineCacheBudget(size_t bytes);
  // The lines kept for the play counted in `ledger` go, their charge given back: the play's end.
  void ReleasePlayLines(const MemoryLedger* ledger);

 private:
  // Kept lines by key, most recently drawn first, within a bound in bytes; with a ledger, each line
  // charged to it while kept.
  class LineSet {
   public:
    LineSet();
    ~LineSet();
    CTexture* Find(const std::string& key);
    // Keeps the texture (null: not kept, it stays the caller's: larger than the bound, or refused by
    // the ledger, whose refusal ends the script).
    CTexture* Keep(std::string key, std::unique_ptr<CTexture>& texture);
    void SetBudget(size_t bytes);
    void Clear();
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return lines_.size(); }
    size_t Budget() const { return budget_; }
    const std::shared_ptr<MemoryLedger>& Ledger() const { return ledger_; }
    void SetLedger(std::shared_ptr<MemoryLedger> ledger) { ledger_ = std::move(ledger); }

   private:
    struct Line;
    void Trim();
    std::list<Line> lines_;
    std::unordered_map<std::string, std::list<Line>::iterator> index_;
    size_t bytes_ = 0;
    size_t budget_ = size_t{16} << 20;
    std::shared_ptr<MemoryLedger> ledger_;
  };

  std::unique_ptr<CTexture> Render(std::string_view text, bool wrapped, int32_t width, int32_t size, int32_t face,
                                   int32_t bold, int32_t italic, int32_t underline,
                                   const std::shared_ptr<MemoryLedger>& ledger);

  CDirectGraphics* graphics_;
  int32_t gradient_ = 0;
  int32_t colors_[6] = {0, 0, 0, 0, 0, 0};  // bottom r, g, b, top r, g, b
  LineSet programLines_;
  LineSet playLines_;
};

CTextRenderer* GetTextRenderer();
