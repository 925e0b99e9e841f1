// The page turning of the dialogue text boxes of both generations, through the shared pages and
// turn rules with keys scripted per Work: the Works at which pages turn, the alpha sequence, the
// lines shown and the Work at which the box is done.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "stg/event/event_text_pages.h"
#include "tests/events/events_world.h"

namespace eventstest {
namespace {

using stg::event::EventTextPages;
using stg::event::PageKeysTurn;

// The turn rules of the boxes: mode 0 (and the first generation with its own timeout) by keys or
// time, mode 1 by time only, mode 2 by keys once the time has passed.
bool TurnDue(int32_t mode, int32_t frames, int32_t timeout, int32_t c) {
  if (mode == 1) return c > frames;
  if (mode == 2) return c > frames && PageKeysTurn(c);
  return c > timeout || PageKeysTurn(c);
}

struct BoxCase {
  const char* what;
  int32_t mode;
  int32_t frames;
  int32_t timeout;
  std::string text;
  std::function<std::set<int32_t>(int32_t work)> keys;  // keys down at Work n (1-based)
  std::vector<int32_t> turns;  // the Works at which a page turned (the last one ends the box)
  int32_t doneAt;
};

std::set<int32_t> None(int32_t) { return {}; }

class EventTextPagesTest : public EventsWorld {};

TEST_F(EventTextPagesTest, PagesTurnOnTheirKeysAndTimes) {
  const std::string two = "a\\nb\\nc";  // three lines: two pages
  const std::vector<BoxCase> cases = {
      {"skip held", 0, 0, 300, two, [](int32_t) { return std::set<int32_t>{kSkip}; }, {4, 7}, 7},
      // A key pressed again the frame after it was let go reads as held, so the next press after
      // Work 16 is at Work 19; a press at 16 (counter 15) is still too early.
      {"OK pressed early, then after 15", 0, 0, 300, "a",
       [](int32_t w) { return (w == 10 || w == 16 || w == 19) ? std::set<int32_t>{kOk} : std::set<int32_t>{}; },
       {19}, 19},
      {"mode 0 without keys", 0, 0, 300, "a", None, {302}, 302},
      {"first generation without keys", 0, 0, 180, "a", None, {182}, 182},
      {"mode 1 ignores keys", 1, 10, 300, "a", [](int32_t) { return std::set<int32_t>{kSkip}; }, {12}, 12},
      {"mode 2: a press at 51 does nothing, one after 101 turns", 2, 100, 300, "a",
       [](int32_t w) { return (w == 51 || w == 103) ? std::set<int32_t>{kOk} : std::set<int32_t>{}; }, {103}, 103},
      {"an empty text is one page", 0, 0, 300, "", [](int32_t) { return std::set<int32_t>{kSkip}; }, {4}, 4},
  };
  for (const BoxCase& c : cases) {
    EventTextPages pages(c.text, stg::event::kSecondGenerationCodeBase);
    std::vector<int32_t> turns;
    int32_t doneAt = 0;
    Keys({});  // a key held before the box counts as held, not pressed
    for (int32_t work = 1; work <= 400 && doneAt == 0; ++work) {
      Keys(c.keys(work));
      const int32_t page = pages.GetPage();
      const bool more = pages.Work(TurnDue(c.mode, c.frames, c.timeout, pages.GetCounter()));
      if (!more || pages.GetPage() != page) turns.push_back(work);
      if (!more) doneAt = work;
    }
    EXPECT_EQ(turns, c.turns) << c.what;
    EXPECT_EQ(doneAt, c.doneAt) << c.what;
  }
}

TEST_F(EventTextPagesTest, EachPageFadesInAndShowsTwoLines) {
  EventTextPages pages("a\\nb\\nc", stg::event::kSecondGenerationCodeBase);
  std::vector<int32_t> alphas;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(pages.Work(false));
    alphas.push_back(pages.GetAlpha());
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{32, 64, 96, 128, 160, 192, 224, 255, 255}));
  ASSERT_NE(pages.LineAt(0), nullptr);
  EXPECT_EQ(pages.LineAt(pages.GetPage())->text, "a");
  EXPECT_EQ(pages.LineAt(pages.GetPage() + 1)->text, "b");
  ASSERT_TRUE(pages.Work(true));
  EXPECT_EQ(pages.GetAlpha(), 32);  // the turn's own frame fades in too
  EXPECT_EQ(pages.GetCounter(), 1);
  EXPECT_EQ(pages.LineAt(pages.GetPage())->text, "c");
  EXPECT_EQ(pages.LineAt(pages.GetPage() + 1), nullptr);
  EXPECT_FALSE(pages.Work(true));
}

}  // namespace
}  // namespace eventstest
