#pragma once
// Base of every menu: items (each a line of text rendered once into a texture of its own) arranged in
// pages or in a grid, a cursor moved by the four arrow keys with key repeat, a pulsing highlight on
// the cursor item, and items that slide and fade in when their page is shown. The base neither works
// nor draws by itself: a menu's Work calls UpdateCursor and UpdateBlink and counts its frames, its
// Render calls DrawItems and DrawCursor.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/task/task_work_space.h"

struct MenuItem {
  std::string text;
  int32_t age = 0;          // frames shown on the current page
  std::string textureName;  // the menu's own prefix, then "%s:%d:%d:%d" of text, column, row, page
  int32_t fontSize = 0;
  int32_t column = 0;
  int32_t row = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::array<int32_t, 4> sourceRect{};  // left, top, right, bottom
  std::array<int32_t, 4> destRect{};
  int32_t style = 0;  // 0 plain, 1 side slide, 2 cross slide
  int32_t page = 0;
};

class CMenuBase : public CTaskWorkSpace {
 public:
  CMenuBase();
  // Deletes every item texture.
  ~CMenuBase() override;

  virtual void Reset();
  virtual void UpdateBlink();
  virtual void DrawItems();
  virtual void DrawCursor();

  // Reads the arrow keys (0 left, 1 right, 2 up, 3 down) and moves the cursor (pageCount 1: over the
  // grid) or the page. 1 when any of the four fired this frame.
  int32_t UpdateCursor();
  // Renders the text with the menu's text options in the text renderer's current colours and appends
  // the item. A rendering that cannot be registered is dropped and its item draws nothing.
  void AddItem(const std::string& text, int32_t fontSize, int32_t column, int32_t row, float x, float y,
               int32_t style, int32_t page);
  // Appends the item without a texture (empty textureName, empty rectangles): a menu of many pages
  // renders an item with RenderItemTexture when its page is first drawn.
  MenuItem& AddUnrenderedItem(const std::string& text, int32_t fontSize, int32_t column, int32_t row, float x,
                              float y, int32_t style, int32_t page);
  void SetLayout(int32_t columns, int32_t rows) {
    columnCount = columns;
    rowCount = rows;
  }
  void SetTextOptions(int32_t face, int32_t bold, int32_t italic, int32_t underline) {
    fontFace = face;
    fontBold = bold;
    fontItalic = italic;
    fontUnderline = underline;
  }

  // Items on a page, and the row clamped into the current rowCount (-1 stays for an empty page).
  int32_t CountItemsOnPage(int32_t onPage) const;
  void ClampRow();
  // The texture name of an item of this menu at the cell (unique to this menu for the run).
  std::string ItemTextureName(const std::string& text, int32_t column, int32_t row, int32_t page) const;
  // Renders an item's texture again under its name (after the textures were released).
  void RenderItemTexture(MenuItem& item);
  // Deletes every item texture (the items stay).
  void DeleteItemTextures();
  // Whether the menu works (its work counter is above 0).
  bool IsWorking() const { return GetWorkCounter() > 0; }

  const std::vector<MenuItem>& GetItems() const { return items; }

  int32_t page = 0;
  int32_t pageCount = 1;  // 1: grid navigation
  int32_t frameCount = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t highlightAlpha = 0;
  int32_t highlightStep = 8;
  int32_t columnCount = 0;
  int32_t rowCount = 0;
  int32_t fontFace = 1;
  int32_t fontBold = 1;
  int32_t fontItalic = 0;
  int32_t fontUnderline = 0;
  std::array<int32_t, 4> keyHoldCount{};
  std::array<int32_t, 4> keyFired{};
  std::vector<MenuItem> items;

 private:
  std::string namePrefix_;
};
