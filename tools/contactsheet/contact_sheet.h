#pragma once
// Every image of a pack archive on one sheet, so a person can look at all the art at once: the
// images are copied texel for texel (alpha kept) into rows of framed cells, without labels.
#include <cstdint>
#include <string>
#include <vector>

namespace contactsheet {

struct SheetImage {
  std::string name;  // the pack entry name
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row 0 the top row
};

struct Placement {
  std::string name;
  int x = 0, y = 0;  // where texel (0, 0) of the image lies on the sheet
  int width = 0, height = 0;
};

struct Sheet {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // transparent between the cells, with a grey frame round each image
  std::vector<Placement> placements;
};

// Space between an image and the next cell; the frame line runs in the middle of it.
constexpr int kCellMargin = 3;
constexpr uint32_t kFrameColour = 0xFF707078u;

// Rows of cells, tallest images first, wide enough for the widest image (at least 2048 texels).
// Deterministic: images of equal height keep their order.
Sheet LayOut(const std::vector<SheetImage>& images);

// Every entry of the archive whose name ends in ".png" (any letter case), read with the engine's
// pack reader and decoded with its image decoder, in archive order. False with a reason when the
// archive cannot be opened or an entry does not load or decode.
bool ReadPackImages(const std::string& internalPackPath, std::vector<SheetImage>* out, std::string* error);

}  // namespace contactsheet
