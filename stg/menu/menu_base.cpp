/*
 * Keeps each menu line as a ready texture, so that drawing a frame costs no text rendering.
 * AddItem and RenderItemTexture register the texture under a name built from the menu's prefix and
 * the item's cell, and drawing and deletion find it again by that name. UpdateCursor moves column,
 * row or page, and DrawCursor lights the item that matches all three. UpdateBlink advances the
 * ages from which DrawItems works out slide and fade, and a page change sets them back to zero.
 */
#include "stg/menu/menu_base.h"

#include <algorithm>
#include <memory>

#include "framework/file/string_util.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/math/int_truncate.h"

namespace {

// Every menu names its item textures with a prefix of its own, so two menus holding the same text
// in the same cell never share (and never delete) each other's texture.
std::string NextMenuPrefix() {
  static uint32_t next = 0;
  return Format("menu%u:", ++next);
}

// Wraps a cursor coordinate into [0, count): below 0 gives the last, at or past the count gives 0.
int32_t Wrap(int32_t value, int32_t count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

}  // namespace

CMenuBase::CMenuBase() : namePrefix_(NextMenuPrefix()) {
  if (CAutoFpsController* pacer = GetAutoFpsController()) pacer->ResetTiming();
}

// The textures belong to the texture manager and not to the items, so they have to be deleted by
// name while the items still exist.
CMenuBase::~CMenuBase() { DeleteItemTextures(); }

// Leaves the items and the layout alone. It puts the text options back to their defaults, so
// options of a menu's own must be set after it and before AddItem, which renders with them at
// once.
void CMenuBase::Reset() {
  column = 0;
  row = 0;
  highlightAlpha = 0;
  frameCount = 0;
  page = 0;
  highlightStep = 8;
  pageCount = 1;
  SetTextOptions(1, 1, 0, 0);
  keyHoldCount.fill(0);
  keyFired.fill(0);
}

void CMenuBase::UpdateBlink() {
  for (MenuItem& item : items) {
    if (item.page == page) ++item.age;
  }
}

// With the prefix "menu1:", the text "A" at column 0, row 1, page 0 is named "menu1:A:0:1:0".
std::string CMenuBase::ItemTextureName(const std::string& text, int32_t itemColumn, int32_t itemRow,
                                       int32_t itemPage) const {
  // Separated, so no two cells give one name: the prefix ends at its ':' and the three numbers are
  // the last three ':'-separated fields, whatever the text holds.
  return namePrefix_ + text + Format(":%d:%d:%d", itemColumn, itemRow, itemPage);
}

void CMenuBase::RenderItemTexture(MenuItem& item) {
  item.textureName = ItemTextureName(item.text, item.column, item.row, item.page);
  CTextRenderer* text = GetTextRenderer();
  CTextureManager* textures = GetTextureManager();
  int32_t w = 0;
  int32_t h = 0;
  if (text != nullptr && textures != nullptr) {
    std::unique_ptr<CTexture> rendered =
        text->RenderToTexture(item.text, item.fontSize, fontFace, fontBold, fontItalic, fontUnderline);
    if (rendered) {
      // The size is read before AddTexture is handed the pointer. Without a rendering both stay 0
      // and the rectangles are empty.
      w = rendered->GetWidth();
      h = rendered->GetHeight();
      // Refused (the name is taken): the rendering is freed here and the item draws nothing of it.
      textures->AddTexture(item.textureName, rendered);
    }
  }
  item.sourceRect = {0, 0, w, h};
  item.destRect = {TruncateToInt32(item.x), TruncateToInt32(item.y), TruncateToInt32(item.x + static_cast<float>(w)),
                   TruncateToInt32(item.y + static_cast<float>(h))};
}

void CMenuBase::AddItem(const std::string& text, int32_t fontSize, int32_t itemColumn, int32_t itemRow, float x,
                        float y, int32_t style, int32_t itemPage) {
  RenderItemTexture(AddUnrenderedItem(text, fontSize, itemColumn, itemRow, x, y, style, itemPage));
}

// The reference points into the items vector, so it holds only until the next item is added.
// AddItem uses it at once.
MenuItem& CMenuBase::AddUnrenderedItem(const std::string& text, int32_t fontSize, int32_t itemColumn,
                                       int32_t itemRow, float x, float y, int32_t style, int32_t itemPage) {
  MenuItem& item = items.emplace_back();
  item.text = text;
  item.fontSize = fontSize;
  item.column = itemColumn;
  item.row = itemRow;
  item.x = x;
  item.y = y;
  item.style = style;
  item.page = itemPage;
  return item;
}

void CMenuBase::DeleteItemTextures() {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  for (const MenuItem& item : items) {
    // An item that was not rendered yet has an empty name and nothing to delete.
    if (!item.textureName.empty()) textures->DeleteTexture(item.textureName);
  }
}

int32_t CMenuBase::CountItemsOnPage(int32_t onPage) const {
  return static_cast<int32_t>(
      std::count_if(items.begin(), items.end(), [onPage](const MenuItem& item) { return item.page == onPage; }));
}

// The order of the two tests matters. With 3 rows, 5 becomes 2 and -1 becomes 0; with no rows the
// first test gives -1 and the second leaves it, so no item matches the cursor.
void CMenuBase::ClampRow() {
  if (row >= rowCount) row = rowCount - 1;
  if (row < 0 && rowCount > 0) row = 0;
}

// Turns the key states into fired flags first and moves afterwards. Left wins over right and up
// over down when both fire. The answer tells that a key fired, not that the cursor moved: in a
// single column, left wraps back to column 0 and still answers 1.
int32_t CMenuBase::UpdateCursor() {
  CDirectInput* input = GetDirectInput();
  bool anyHeld = false;
  for (int32_t k = 0; k < 4; ++k) {
    keyFired[k] = 0;
    const int32_t state = input != nullptr ? input->GetVirtualKeyState(k) : KEY_FREE;
    if (state == KEY_PUSH) {
      keyHoldCount[k] = 0;
      keyFired[k] = 1;
      anyHeld = true;
    } else if (state == KEY_HOLD) {
      ++keyHoldCount[k];
      // The push fires at once, then the repeat starts at the 19th held frame and fires on every
      // fifth one after it (19, 24, 29), since 15 to 18 fail one of the two tests.
      if (keyHoldCount[k] > 15 && keyHoldCount[k] % 5 == 4) keyFired[k] = 1;
      anyHeld = true;
    }
  }
  // The cursor item stays at full brightness while an arrow key is down, and pulses again after
  // the release.
  if (anyHeld) highlightAlpha = 255;

  const bool left = keyFired[0] != 0;
  const bool right = keyFired[1] != 0;
  const bool up = keyFired[2] != 0;
  const bool down = keyFired[3] != 0;
  if (pageCount == 1) {
    if (left) {
      column = Wrap(column - 1, columnCount);
    } else if (right) {
      column = Wrap(column + 1, columnCount);
    }
  } else if (left || right) {
    page = Wrap(page + (left ? -1 : 1), pageCount);
    // Age 0 makes the new page's items slide and fade in from the start. Pages may hold different
    // numbers of items, so the row count is taken again and the row lowered to fit before up or
    // down is applied below.
    for (MenuItem& item : items) item.age = 0;
    rowCount = CountItemsOnPage(page);
    if (row > rowCount - 1) row = rowCount - 1;
  }
  if (up) {
    row = Wrap(row - 1, rowCount);
  } else if (down) {
    row = Wrap(row + 1, rowCount);
  }
  return left || right || up || down ? 1 : 0;
}

void CMenuBase::DrawItems() {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  const bool working = IsWorking();
  for (const MenuItem& item : items) {
    if (item.page != page) continue;
    CTexture* texture = textures->FindTexture(item.textureName);
    if (texture == nullptr) continue;
    const auto& s = item.sourceRect;
    std::array<int32_t, 4> d = item.destRect;
    uint32_t colour = 0xFFFFFFFF;
    if (item.style == 0) {
      colour = working ? 0xFFFFFFFFu : 0x80FFFFFFu;
    } else {
      // The slide starts 36 pixels away at age 0 and ends at age 18. The alpha grows by 8 a frame
      // up to 192 at age 24, so an item is in place before it has finished fading in. A held menu
      // caps the alpha at 128.
      const int32_t offset = std::max(0, (18 - item.age) * 2);
      int32_t alpha = std::min(item.age * 8, 192);
      if (!working) alpha = std::min(alpha, 128);
      alpha = std::max(alpha, 0);
      colour = (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
      int32_t dx = 0;
      int32_t dy = 0;
      const int32_t cell = item.column + item.row;
      if (item.style == 1) {
        dx = (cell % 2 == 0) ? -offset : offset;
      } else {
        // The double remainder keeps the case in 0..3 for a negative cell as well: -1 gives 3.
        switch (((cell % 4) + 4) % 4) {
          case 0: dx = offset; break;
          case 1: dy = offset; break;
          case 2: dx = -offset; break;
          default: dy = -offset; break;
        }
      }
      d = {d[0] + dx, d[1] + dy, d[2] + dx, d[3] + dy};
    }
    texture->DrawRect(s[0], s[1], s[2], s[3], d[0], d[1], d[2], d[3], colour, 0xFFFFFF);
  }
}

void CMenuBase::DrawCursor() {
  const MenuItem* cursor = nullptr;
  for (const MenuItem& item : items) {
    if (item.page == page && item.column == column && item.row == row) {
      cursor = &item;
      break;
    }
  }
  if (cursor == nullptr) return;
  // The item is drawn a second time, added onto what DrawItems drew, so DrawCursor has to come
  // after it. The blend mode stays additive on return. The rectangle is the item's final one,
  // without the slide offset.
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAdd);
  CTextureManager* textures = GetTextureManager();
  if (CTexture* texture = textures != nullptr ? textures->FindTexture(cursor->textureName) : nullptr) {
    const uint32_t m = static_cast<uint32_t>(highlightAlpha);
    // The pulse value is copied into red, green and blue, so 128 gives 0xFF808080, which is also
    // the steady grey of a held menu.
    const uint32_t colour = IsWorking() ? (0xFF000000u | (m << 16) | (m << 8) | m) : 0xFF808080u;
    const auto& s = cursor->sourceRect;
    const auto& d = cursor->destRect;
    texture->DrawRect(s[0], s[1], s[2], s[3], d[0], d[1], d[2], d[3], colour, 0xFFFFFF);
  }
  // With a step of 8 the value climbs 0, 8, up to 248, stops at 255, and then falls 247, 239, down
  // to 7 and 0. Each end turns the step round.
  highlightAlpha += highlightStep;
  if (highlightAlpha > 255) {
    highlightAlpha = 255;
    highlightStep = -highlightStep;
  } else if (highlightAlpha < 0) {
    highlightAlpha = 0;
    highlightStep = -highlightStep;
  }
}
