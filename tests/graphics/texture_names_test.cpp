// Textures by name among many: each name finds its own texture after others come and go, a taken
// name is refused, a deleted one may be used again, and the list keeps the order of adding.
#include <string>
#include <vector>

#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

TEST_F(GraphicsTest, ManyNamesEachFindTheirOwnTextureAsOthersComeAndGo) {
  const size_t before = manager_->GetTextures().size();
  std::vector<CTexture*> added;
  for (int i = 0; i < 300; ++i) added.push_back(AddPixels("many" + std::to_string(i), 1, 1, {0xFFFFFFFF}));
  // Every other one deleted, from the end.
  for (int i = 298; i >= 0; i -= 2) EXPECT_EQ(manager_->DeleteTexture("many" + std::to_string(i)), 1);
  EXPECT_EQ(manager_->DeleteTexture("many0"), 0) << "gone already";
  for (int i = 0; i < 300; ++i) {
    CTexture* found = manager_->FindTexture("many" + std::to_string(i));
    EXPECT_EQ(found, i % 2 == 1 ? added[static_cast<size_t>(i)] : nullptr) << i;
  }
  auto taken = std::make_unique<CTexture>(graphics_);
  ASSERT_EQ(taken->CreateFromPixels(1, 1, std::vector<uint32_t>{0xFF000000}.data(), 1, 1), 1);
  EXPECT_EQ(manager_->AddTexture("many1", taken), 0);
  EXPECT_NE(taken, nullptr) << "a refused texture stays with the caller";
  CTexture* again = AddPixels("many0", 1, 1, {0xFF000000});
  EXPECT_EQ(manager_->FindTexture("many0"), again);

  // Load order: the odd ones in turn, then the name used again.
  std::vector<std::string> order;
  for (const auto& texture : manager_->GetTextures()) order.push_back(texture->GetName());
  std::vector<std::string> expected(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(before));
  for (int i = 1; i < 300; i += 2) expected.push_back("many" + std::to_string(i));
  expected.push_back("many0");
  EXPECT_EQ(order, expected);

  for (int i = 1; i < 300; i += 2) manager_->DeleteTexture("many" + std::to_string(i));
  manager_->DeleteTexture("many0");
  EXPECT_EQ(manager_->GetTextures().size(), before);
}

}  // namespace
}  // namespace sorvane_test
