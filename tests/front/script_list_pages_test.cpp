// The script lists render an item's text when its page is first shown: what a page draws (each item
// in its colour, directory entries red, scripts blue) is the same on every page and after a play.
#include <string>
#include <vector>

#include "framework/graphics/texture_manager.h"
#include "front/script_list.h"
#include "tests/front/menu_fixture.h"
#include "tests/support/program_directory.h"

namespace fronttest {
namespace {

struct Tint {
  long red = 0, blue = 0;
};

class ScriptListPages : public MenuTest {
 protected:
  // The list drawn once with every item of its page in place.
  void Draw(CSelectScriptA_Base& list) {
    for (MenuItem& item : list.items) item.age = 24;
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    list.Render();
  }
  // The red and blue drawn on the item's own row (18 pixels from its top; its texture is taller).
  static Tint TintOf(const MenuItem& item) {
    Tint tint;
    for (int32_t y = item.destRect[1]; y < item.destRect[1] + 18 && y < 480; ++y) {
      for (int32_t x = item.destRect[0]; x < item.destRect[2] && x < 640; ++x) {
        const uint32_t p = Pixel(x, y);
        tint.red += (p >> 16) & 0xFF;
        tint.blue += p & 0xFF;
      }
    }
    return tint;
  }
  bool HasTexture(const MenuItem& item) { return !item.textureName.empty() && manager_->FindTexture(item.textureName); }
};

TEST_F(ScriptListPages, EachPageIsRenderedWhenShownInItsItemsColours) {
  testsupport::ProgramDirectory program;
  program.dir().Write("script/sub/x.txt", "#Sorvane\n#Title[X]\n");
  for (int i = 0; i < 11; ++i)
    program.dir().Write("script/s" + std::to_string(10 + i) + ".txt",
                        "#Sorvane\n#Title[SCRIPT" + std::to_string(i) + "]\n");
  CSelectScriptA_Dir list("script");
  ASSERT_EQ(list.items.size(), 12u);
  ASSERT_EQ(list.pageCount, 2);
  const MenuItem& directory = list.items[0];
  const MenuItem& script = list.items[1];
  const MenuItem& lastPage = list.items[11];
  ASSERT_EQ(directory.text, "[DIR.] sub");

  for (const char* when : {"first shown", "after a play"}) {
    Draw(list);
    const Tint dirTint = TintOf(directory), scriptTint = TintOf(script);
    // White at the top of each line, the item's colour at its bottom.
    EXPECT_GT(dirTint.red, dirTint.blue * 6 / 5) << when;
    EXPECT_GT(scriptTint.blue, scriptTint.red * 6 / 5) << when;
    EXPECT_FALSE(HasTexture(lastPage)) << when << ": the second page is not shown yet";

    list.page = 1;
    Draw(list);
    EXPECT_TRUE(HasTexture(lastPage)) << when;
    const Tint lastTint = TintOf(lastPage);
    EXPECT_GT(lastTint.blue, lastTint.red * 6 / 5) << when;
    EXPECT_GT(lastTint.blue, scriptTint.blue / 4) << when << ": drawn as the first page's script";

    list.page = 0;
    list.OnSuspend();
    for (const MenuItem& item : list.items) EXPECT_FALSE(HasTexture(item)) << when;
    list.OnResume();
    EXPECT_TRUE(HasTexture(directory)) << when << ": the page shown is back at once";
  }
}

}  // namespace
}  // namespace fronttest
