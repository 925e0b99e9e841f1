// The catalogue cache's lookup: the first old entry of a path whose time matches, and for an
// archive the run of entries of its path that follows; whatever the order the paths come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/catalogue/script_index.h"
#include "tests/support/program_directory.h"

namespace {

ScriptIndexEntry Entry(const std::string& path, uint32_t time, const std::string& title, int32_t inPack = 0) {
  ScriptIndexEntry e;
  e.fileTimeLow = time;
  e.fileTimeHigh = 7;
  e.inPack = inPack;
  e.path = path;
  e.title = title;
  return e;
}

std::vector<std::string> Titles(const std::vector<ScriptIndexEntry>& entries) {
  std::vector<std::string> out;
  for (const ScriptIndexEntry& e : entries) out.push_back(e.title);
  return out;
}

TEST(CatalogueLookup, FindsTheFirstEntryOfThePathAndTimeAndAnArchivesRun) {
  const std::vector<ScriptIndexEntry> old = {
      Entry("script\\a.txt", 1, "a1"),        Entry("script\\p.dat", 2, "p2 x", 1), Entry("script\\p.dat", 2, "p2 y", 1),
      Entry("script\\a.txt", 3, "a3"),        Entry("script\\a.txt", 3, "a3 again"), Entry("script\\p.dat", 4, "p4", 1),
      Entry("script\\b.txt", 1, "b1"),        Entry("script\\p.dat", 2, "p2 later", 1),
  };
  struct Case {
    const char* path;
    uint32_t low, high;
    std::vector<std::string> found;  // empty: not found
  };
  const std::vector<Case> cases = {
      {"script\\a.txt", 1, 7, {"a1"}},
      {"script\\a.txt", 3, 7, {"a3"}},  // a plain file takes one entry, the first
      {"script\\p.dat", 2, 7, {"p2 x", "p2 y"}},  // up to the first entry of another path
      {"script\\p.dat", 4, 7, {"p4"}},
      {"script\\b.txt", 1, 7, {"b1"}},
      {"script\\a.txt", 1, 8, {}},  // both halves of the time
      {"script\\a.txt", 2, 7, {}},
      {"script\\A.txt", 1, 7, {}},  // byte for byte
      {"script\\c.txt", 1, 7, {}},
  };
  std::vector<ScriptIndexEntry> oldIndex = old, newIndex;
  ScriptIndexLists lists{oldIndex, newIndex};
  std::vector<std::string> added;
  for (const Case& c : cases) {
    const size_t before = newIndex.size();
    EXPECT_EQ(lists.Find(c.path, c.low, c.high), c.found.size()) << c.path << " " << c.low;
    EXPECT_EQ(Titles({newIndex.begin() + static_cast<std::ptrdiff_t>(before), newIndex.end()}), c.found)
        << c.path << " " << c.low;
    added.insert(added.end(), c.found.begin(), c.found.end());
  }
  EXPECT_EQ(Titles(newIndex), added);
}

TEST(CatalogueLookup, EachLoadLooksUpInWhatItRead) {
  testsupport::ProgramDirectory program;
  std::vector<ScriptIndexEntry> oldIndex, newIndex;
  ScriptIndexLists lists{oldIndex, newIndex};
  for (const char* title : {"first", "second"}) {
    program.dir().Write("script_index.dat", SerializeScriptIndex({Entry("script\\a.txt", 1, title)}));
    ASSERT_EQ(lists.Load(), 1);
    ASSERT_EQ(lists.Find("script\\a.txt", 1, 7), 1u);
    EXPECT_EQ(Titles(newIndex), std::vector<std::string>{title});
  }
}

}  // namespace
