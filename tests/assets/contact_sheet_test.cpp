// The contact sheet over the real sorvan.dat: every image entry placed exactly once, no two cells
// overlapping, and the sheet's texels equal the images' own.
#include "tools/contactsheet/contact_sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "framework/file/pack_file.h"
#include "tests/assets/asset_files.h"

namespace assettest {
namespace {

TEST(ContactSheet, EveryPackImageOnceWithItsOwnTexels) {
  const std::string pack = (GameDir() / "sorvan.dat").string();
  std::vector<contactsheet::SheetImage> images;
  std::string error;
  ASSERT_TRUE(contactsheet::ReadPackImages(pack, &images, &error)) << error;
  std::set<std::string> pngEntries;
  CPackFile archive;
  ASSERT_EQ(archive.Open(pack, 1), 1);
  for (int i = 0; !archive.GetEntryName(i).empty(); ++i) {
    const std::string n = archive.GetEntryName(i);
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) pngEntries.insert(n);
  }
  ASSERT_EQ(pngEntries.size(), 29u);
  ASSERT_EQ(images.size(), pngEntries.size());

  const contactsheet::Sheet sheet = contactsheet::LayOut(images);
  ASSERT_EQ(sheet.argb.size(), static_cast<size_t>(sheet.width) * sheet.height);
  std::map<std::string, const contactsheet::Placement*> placed;
  for (const contactsheet::Placement& p : sheet.placements)
    EXPECT_TRUE(placed.emplace(p.name, &p).second) << p.name << " placed twice";
  std::set<std::string> names;
  for (const auto& [n, _] : placed) names.insert(n);
  EXPECT_EQ(names, pngEntries);

  // Cells (image plus its frame) lie on the sheet and never overlap.
  const int m = contactsheet::kCellMargin;
  for (const contactsheet::Placement& a : sheet.placements) {
    EXPECT_GE(a.x - m, 0) << a.name;
    EXPECT_GE(a.y - m, 0) << a.name;
    EXPECT_LE(a.x + a.width + m, sheet.width) << a.name;
    EXPECT_LE(a.y + a.height + m, sheet.height) << a.name;
    for (const contactsheet::Placement& b : sheet.placements) {
      if (&a == &b) continue;
      const bool apart = a.x + a.width + m <= b.x - m || b.x + b.width + m <= a.x - m ||
                         a.y + a.height + m <= b.y - m || b.y + b.height + m <= a.y - m;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
  }

  // The texels are the images' own (alpha included): corners, centre and a spread of samples,
  // checked against an independent decode of the staged file.
  for (const contactsheet::SheetImage& img : images) {
    SCOPED_TRACE(img.name);
    const contactsheet::Placement& p = *placed.at(img.name);
    ASSERT_EQ(p.width, img.width);
    ASSERT_EQ(p.height, img.height);
    Rgba8Image ref;
    ASSERT_TRUE(DecodePng(ReadBytes(StagingDir() / img.name), &ref));
    ASSERT_EQ(ref.width, img.width);
    ASSERT_EQ(ref.height, img.height);
    std::vector<std::pair<int, int>> spots = {{0, 0}, {img.width - 1, 0}, {0, img.height - 1},
                                              {img.width - 1, img.height - 1}, {img.width / 2, img.height / 2}};
    for (int k = 1; k < 40; ++k) spots.push_back({(k * 7919) % img.width, (k * 104729) % img.height});
    for (auto [x, y] : spots) {
      const uint8_t* q = ref.at(x, y);
      const uint32_t want = static_cast<uint32_t>(q[3]) << 24 | q[0] << 16 | q[1] << 8 | q[2];
      const uint32_t got = sheet.argb[static_cast<size_t>(p.y + y) * sheet.width + p.x + x];
      ASSERT_EQ(got, want) << "texel " << x << "," << y;
    }
    // The frame surrounds the cell one texel away from the image.
    EXPECT_EQ(sheet.argb[static_cast<size_t>(p.y - 2) * sheet.width + p.x], contactsheet::kFrameColour);
    EXPECT_EQ(sheet.argb[static_cast<size_t>(p.y - 1) * sheet.width + p.x], 0u);
  }
}

TEST(ContactSheet, MissingOrDamagedArchiveIsAnError) {
  std::vector<contactsheet::SheetImage> images;
  std::string error;
  EXPECT_FALSE(contactsheet::ReadPackImages((GameDir() / "no_such.dat").string(), &images, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace assettest
