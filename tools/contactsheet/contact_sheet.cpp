/*
 * Packs images into rows on one large sheet, and reads those images out of a pack archive.
 * ReadPackImages() yields the list that LayOut() takes; LayOut() first assigns every position,
 * which settles the sheet's height, and only then allocates the pixels and copies.
 */
#include "tools/contactsheet/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <numeric>

#include "framework/file/pack_file.h"
#include "platform/image/image_decoder.h"

namespace contactsheet {

Sheet LayOut(const std::vector<SheetImage>& images) {
  constexpr int m = kCellMargin;
  // Sorting indices leaves the caller's images in place. Placements are pushed in this order, so
  // placements[k] belongs to images[order[k]] in the drawing loop below.
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return images[a].height > images[b].height; });

  int widest = 2048;
  for (const SheetImage& img : images) widest = std::max(widest, img.width);
  Sheet sheet;
  sheet.width = widest + 2 * m;

  // Shelves: a row is as tall as its first (tallest) image; an image that does not fit starts a row.
  int x = 0, y = 0, rowHeight = 0;
  for (size_t i : order) {
    const SheetImage& img = images[i];
    const int cellWidth = img.width + 2 * m, cellHeight = img.height + 2 * m;
    // The x > 0 test stops an empty row from being closed. With a sheet 2054 wide, two images of
    // 1100 need cells of 1106 each, so the second starts a new row.
    if (x > 0 && x + cellWidth > sheet.width) {
      y += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    sheet.placements.push_back({img.name, x + m, y + m, img.width, img.height});
    x += cellWidth;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  // With no images the sheet still gets one row of texels, so its height is never zero.
  sheet.height = std::max(1, y + rowHeight);
  sheet.argb.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);

  // Widening to size_t before multiplying keeps the index of a large sheet from overflowing int.
  auto at = [&](int px, int py) -> uint32_t& { return sheet.argb[static_cast<size_t>(py) * sheet.width + px]; };
  for (size_t k = 0; k < order.size(); ++k) {
    const SheetImage& img = images[order[k]];
    const Placement& p = sheet.placements[k];
    // The frame runs one texel away from the image, so no texel of it is covered.
    const int l = p.x - 2, t = p.y - 2, r = p.x + p.width + 1, b = p.y + p.height + 1;
    for (int fx = l; fx <= r; ++fx) at(fx, t) = at(fx, b) = kFrameColour;
    for (int fy = t; fy <= b; ++fy) at(l, fy) = at(r, fy) = kFrameColour;
    // Each image must hold at least width * height texels, as the copy does not check.
    for (int iy = 0; iy < img.height; ++iy)
      std::copy_n(img.argb.begin() + static_cast<ptrdiff_t>(iy) * img.width, img.width, &at(p.x, p.y + iy));
  }
  return sheet;
}

// `out` is emptied first. After a failed entry it still holds the images read before it, so the
// caller should go by the return value; `error` is written only on failure.
bool ReadPackImages(const std::string& internalPackPath, std::vector<SheetImage>* out, std::string* error) {
  out->clear();
  CPackFile pack;
  if (!pack.Open(internalPackPath, 1)) {
    *error = "cannot open the archive";
    return false;
  }
  for (int i = 0;; ++i) {
    const std::string name = pack.GetEntryName(i);
    // An empty name marks the end of the archive, as no entry count is asked for.
    if (name.empty()) break;
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    // The cast to unsigned char is needed because tolower() is undefined for negative values other
    // than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png") continue;
    if (!pack.LoadEntry(name)) {
      *error = "entry " + name + " does not load";
      return false;
    }
    platform::DecodedImage decoded;
    std::string why;
    if (!platform::DecodeImage(pack.GetData(), pack.GetDataSize(), &decoded, &why)) {
      *error = "entry " + name + " does not decode: " + why;
      return false;
    }
    out->push_back({name, decoded.width, decoded.height, std::move(decoded.argb)});
  }
  return true;
}

}  // namespace contactsheet
