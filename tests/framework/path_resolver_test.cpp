/*
 * Runs the path and file functions of the platform namespace, largely against real directories
 * filled with files, links and FIFOs. Paths go in as internal names, with backslashes and in a
 * double-byte code page, and have to arrive at the native UTF-8 names, matched exactly where
 * possible and otherwise without regard to case. On top of that sit the rules for what may be
 * opened, listed, walked and written. The application directory is state shared by the whole
 * process, so tests that change it hold an AppDirGuard and the next test starts from the default.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/file_work.h"
#include "platform/native_file.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"
#include "platform/program_directory.h"
#include "platform/safe_write.h"
#include "platform/write_target.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Puts failures into the returned text, so that a table can list a missing file like other
// contents and a mismatch names its reason.
std::string ReadAll(const std::string& internalPath) {
  platform::NativeFile f;
  if (!f.OpenRead(internalPath)) return "<no file>";
  std::string s(f.Size(), '\0');
  if (f.Read(s.data(), s.size()) != static_cast<int64_t>(s.size())) return "<short read>";
  return s;
}

// Restores the application directory whatever a test did to it.
struct AppDirGuard {
  // Runs as well when a failed ASSERT leaves a test early; otherwise later tests would resolve
  // relative paths against a temporary directory.
  ~AppDirGuard() { platform::SetApplicationDirectory(""); }
};

TEST(PathResolver, MatchesComponentsExactlyFirstThenIgnoringCase) {
  TempDir dir;
  dir.Write("Script/Enemy.TXT", "enemy");
  dir.Write("pair/A.txt", "upper");
  dir.Write("pair/a.txt", "lower");
  const std::string base = dir.internal();
  struct Case {
    std::string path;
    std::string content;
  } cases[] = {
      {"Script\\Enemy.TXT", "enemy"},
      {"script\\enemy.txt", "enemy"},
      {"SCRIPT/enemy.Txt", "enemy"},
      {"script\\\\.\\enemy.txt", "enemy"},
      {"pair\\..\\Script\\enemy.txt", "enemy"},
      {"pair\\a.txt", "lower"},
      {"pair\\A.txt", "upper"},
      {"PAIR\\a.TXT", "upper"},  // no exact name: the first match in sorted order ("A.txt")
      {"script\\missing.txt", "<no file>"},
      {"scripts\\enemy.txt", "<no file>"},
  };
  // An exact component wins over a folded one, so pair\a.txt and pair\A.txt reach different files.
  // Empty and . components are skipped, .. steps back over pair, and scripts does not match
  // Script, since a component must agree in its whole length.
  for (const Case& c : cases) EXPECT_EQ(ReadAll(base + c.path), c.content) << c.path;
}

TEST(PathResolver, AMemoMatchesAsTheResolverDoesAndReadsAFolderOncePerName) {
  TempDir dir;
  dir.Write("Script/Enemy.TXT", "enemy");
  dir.Write("pair/A.txt", "upper");
  dir.Write("pair/a.txt", "lower");
  for (int i = 0; i < 40; ++i) dir.Write("crowd/other" + std::to_string(i) + ".txt", "other");
  dir.Write("crowd/Step.txt", "step");
  const std::string base = dir.internal();
  // One memo serves the whole table, so what it keeps from one spelling must not answer wrongly
  // for another, such as PAIR\a.TXT after pair\a.txt.
  platform::CaseMatchMemo memo;
  for (const char* path : {"script\\enemy.txt", "Script\\Enemy.TXT", "pair\\a.txt", "pair\\A.txt", "PAIR\\a.TXT",
                           "pair\\A.TXT", "script\\missing.txt", "scripts\\enemy.txt", "crowd\\STEP.txt"}) {
    // Asked twice: the second answer comes from the memo.
    EXPECT_EQ(platform::ResolveExistingFile(base + path, &memo), platform::ResolveExistingFile(base + path)) << path;
    EXPECT_EQ(platform::ResolveExistingFile(base + path, &memo), platform::ResolveExistingFile(base + path)) << path;
  }
  // 64 spellings of crowd\Step.txt, none of them exact (the last letter stays a capital): the folder
  // is read once for all of them.
  platform::CaseMatchMemo fresh;
  const std::optional<std::string> expected = platform::ResolveExistingFile(base + "crowd\\Step.txt");
  ASSERT_TRUE(expected.has_value());
  const uint64_t before = platform::ThisThreadFileWork().entries;
  for (int i = 0; i < 64; ++i) {
    // Six bits pick the case of six letters: bits 0 to 3 are the letters of step, bits 4 and 5 the
    // T and X at 5 and 6, past the dot at 4. XOR with 0x20 switches an ASCII letter's case. For i
    // = 17, bits 0 and 4, the name is Step.tXT. The T at 7 stays, so no spelling is the exact
    // Step.txt.
    std::string name = "step.TXT";
    for (int bit = 0; bit < 6; ++bit)
      if ((i >> bit) & 1) name[size_t(bit < 4 ? bit : bit + 1)] ^= 0x20;
    EXPECT_EQ(platform::ResolveExistingFile(base + "crowd\\" + name, &fresh), expected) << name;
  }
  // The folder holds 41 files, 40 others and Step.txt, and 2 entries are allowed on top. Reading
  // it anew for each spelling would come to 64 * 41 = 2624.
  EXPECT_LE(platform::ThisThreadFileWork().entries - before, 41u + 2u);
}

TEST(PathResolver, TrailByteBackslashIsNoSeparator) {
  TempDir dir;
  // "乗" is 0x81 0x5C in the system code page.
  dir.Write("\xE4\xB9\x97/\xE4\xB9\x97.txt", "kanji");
  // The bytes are 81 5C, 5C, 81 5C: just the middle 5C separates. Splitting at each 5C would cut
  // both characters in half and look for names that are not there.
  EXPECT_EQ(ReadAll(dir.internal() + "\x81\x5C\\\x81\x5C.txt"), "kanji");
  EXPECT_EQ(ReadAll(dir.internal() + "\x81\x5C/\x81\x5C.TXT"), "kanji");
}

TEST(PathResolver, RelativePathsResolveAgainstTheApplicationDirectory) {
  AppDirGuard guard;
  std::string exeDir = platform::ApplicationDirectory();
  ASSERT_FALSE(exeDir.empty());
  EXPECT_EQ(exeDir.back(), '\\');
  std::string native = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  for (char& c : native)
    if (c == '/') c = '\\';
  EXPECT_EQ(exeDir, native + "\\");

  TempDir dir;
  dir.Write("player/Rumia/player.txt", "p");
  platform::SetApplicationDirectory(dir.internal());
  EXPECT_EQ(platform::ApplicationDirectory(), dir.internal());
  EXPECT_EQ(ReadAll("player\\rumia\\PLAYER.txt"), "p");
  EXPECT_EQ(ReadAll(".\\player\\Rumia\\player.txt"), "p");
  platform::SetApplicationDirectory("");
  EXPECT_EQ(platform::ApplicationDirectory(), exeDir);
}

TEST(PathResolver, PathsFromOutsideAreConfinedToTheProgramDirectory) {
  AppDirGuard guard;
  TempDir root;
  root.Write("Game/img/x.png", "inside");
  root.Write("game/img/x.png", "sibling");  // an exact-case sibling of the program directory
  const std::string top = root.internal();
  const std::string game = top + "Game\\";
  platform::SetApplicationDirectory(game);
  // Refusal is nullopt and differs from the empty path, which names the program directory itself,
  // as for game in the table.
  const std::optional<std::string> refused;
  struct Case {
    std::string path;
    std::optional<std::string> confined;
  } cases[] = {
      {"img\\x.png", "img\\x.png"},
      {game + "img\\x.png", "img\\x.png"},
      {".\\a", "a"},
      {"a\\..\\b", "b"},
      {"a/b\\c", "a\\b\\c"},
      {"a\\\\.\\b\\", "a\\b"},
      {"", ""},
      {game, ""},
      {"..\\x", refused},
      {"a\\..\\..\\x", refused},
      {"..\\Game\\x", refused},
      {"script\\..\\..\\Game\\x", refused},
      {game + "..\\Game\\x", refused},
      {game + "..", refused},
      {top + "game\\img\\x.png", refused},  // the program directory in another case
      {top + "Game", refused},
      {"\\x", refused},
      {"/x", refused},
      {game + "\\x", refused},
      {"C:\\x", refused},
      {"c:x", refused},
      // 0x81 0x5C is one character whose trail byte is a backslash.
      {"\x81\x5C\\x.txt", "\x81\x5C\\x.txt"},
      {"\x81\x5C\\..\\x", "x"},
      {"a\\\x81\x5C..\\x", "a\\\x81\x5C..\\x"},
  };
  // A path may step back, but at no point above the program directory: a\..\b goes down, back and
  // down again and becomes b, while ..\Game\x is refused although it would return to the same
  // place. Absolute paths pass if they start with the program directory in its exact case, which
  // is then cut off; in another case they could mean the sibling game.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ConfinePath(c.path), c.confined) << c.path;
    EXPECT_EQ(platform::IsWithinApplicationDirectory(c.path), c.confined.has_value()) << c.path;
  }

  // The separator in each prefix keeps snapshots\x.bmp out. The comparison ignores case and comes
  // after .. has been worked out, so replay\..\script\s.txt counts as script and snapshot\..\x.bmp
  // does not count as snapshot. The bare folder name script passes too.
  const std::vector<std::string_view> allowed = {"snapshot\\", "script\\", "player\\"};
  Case narrowed[] = {
      {"snapshot\\x\\y.bmp", "snapshot\\x\\y.bmp"},
      {"SnapShot\\a.bmp", "SnapShot\\a.bmp"},
      {game + "player\\p.txt", "player\\p.txt"},
      {"script", "script"},
      {"replay\\..\\script\\s.txt", "script\\s.txt"},
      {"x.bmp", refused},
      {"snapshot\\..\\x.bmp", refused},
      {"snapshots\\x.bmp", refused},
      {"replay\\x.dat", refused},
      {"..\\Game\\snapshot\\x.bmp", refused},
  };
  for (const Case& c : narrowed) EXPECT_EQ(platform::ConfinePath(c.path, allowed), c.confined) << c.path;
}

TEST(PathResolver, OnlyRegularFilesOpen) {
  TempDir dir;
  dir.Write("sub/file.txt", "x");
  std::string fifo = (dir.path() / "pipe").string();
  // Opening a FIFO normally waits for the other end, and here nobody opens that, so a plain open
  // would hang the test rather than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string base = dir.internal();
  platform::NativeFile f;
  // None of these may block or open: a FIFO without writer, a directory, a device.
  EXPECT_FALSE(f.OpenRead(base + "pipe"));
  EXPECT_FALSE(f.OpenRead(base + "sub"));
  EXPECT_FALSE(f.OpenRead("\\dev\\null"));
  // Asked for in another case, so the check of the file's kind also has to hold for a folded
  // match.
  EXPECT_FALSE(platform::ResolveExistingFile(base + "PIPE"));
  EXPECT_FALSE(platform::ResolveExistingFile(base + "sub"));
  EXPECT_FALSE(f.OpenWrite(base + "pipe"));
  EXPECT_FALSE(f.OpenWrite(base + "sub"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(f.OpenRead(base + "SUB\\FILE.txt"));
}

TEST(PathResolver, CreatingKeepsExistingComponentsAndNewNamesAsGiven) {
  TempDir dir;
  dir.Write("Replay/old.dat", "o");
  const std::string root = dir.path().string();
  EXPECT_EQ(platform::ResolveForCreate(dir.internal() + "replay\\New.DAT"), root + "/Replay/New.DAT");
  // An existing file is named as it is on disk; with the spelling asked for, a second file,
  // OLD.dat, could come to stand beside old.dat.
  EXPECT_EQ(platform::ResolveForCreate(dir.internal() + "REPLAY\\OLD.dat"), root + "/Replay/old.dat");
  EXPECT_EQ(platform::ResolveForCreate(dir.internal() + "snapshot\\a\\b.bmp"),
            root + "/snapshot/a/b.bmp");

  EXPECT_TRUE(platform::CreateDirectories(dir.internal() + "REPLAY\\Sub\\Deeper"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Replay/Sub/Deeper"));
  EXPECT_TRUE(platform::IsDirectory(dir.internal() + "replay\\sub"));
  EXPECT_FALSE(platform::IsDirectory(dir.internal() + "replay\\old.dat"));
  EXPECT_FALSE(platform::CreateDirectories(dir.internal() + "replay\\old.dat\\x"));

  platform::NativeFile f;
  // Resolving New.DAT above must not have made it: it would match new.dat here, and the read at
  // the end would find no Replay/new.dat.
  ASSERT_TRUE(f.OpenWrite(dir.internal() + "replay\\new.dat"));
  EXPECT_EQ(f.Write("abc", 3), 3);
  EXPECT_EQ(f.Size(), 3u);
  f.Close();
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "Replay/new.dat"), "abc");
}

TEST(PathResolver, ListsDirectoriesSortedWithInternalNames) {
  TempDir dir;
  dir.Write("list/b.txt", "");
  dir.Write("list/A.txt", "");
  dir.Write("list/Cdir/x", "");
  dir.Write("list/\xE4\xB8\xAD.txt", "");
  auto entries = platform::ListDirectory(dir.internal() + "LIST");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "A.txt");
  EXPECT_EQ(entries[1].name, "b.txt");
  EXPECT_EQ(entries[2].name, "Cdir");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[3].name, "\xD6\xD0.txt");
  EXPECT_TRUE(platform::ListDirectory(dir.internal() + "nothing").empty());
}

TEST(PathResolver, OneOrderingOfNames) {
  struct Case {
    const char* a;
    const char* b;
    // The sign expected. In the pair 81 41 b and 81 61 a the trail bytes decide, 41 below 61; were
    // they folded they would be equal, and b after a would turn the order round. Letters compare
    // as lower case: _ (5F) comes before a (61) but would come after A (41).
    int order;
  } cases[] = {
      {"a", "B", -1},
      {"ABC", "abc", 0},
      {"ab", "abc", -1},  // a prefix comes first
      {"abc", "ab", 1},
      {"_x", "a", -1},    // '_' and '\' before letters
      {" name", "a", -1},
      {"z", "\x81\x40", -1},  // double-byte names after Latin ones
      // A double-byte character is one unit: its trail byte is not folded (0x41 stays below 0x61).
      {"\x81\x41" "b", "\x81\x61" "a", -1},
      {"\x81\x41", "\x81\x61", -1},
      {"a\x81", "a\x81\x40", -1},  // a lone lead byte at the end is a prefix
      {"\x81\x41Z", "\x81\x41z", 0},  // after a double-byte character the next byte is folded again
      {"\x80Z", "\x80z", 0},            // 0x80 and 0xFF are single bytes
      {"\xFF" "a", "\xFF\x81\x40", -1},
  };
  for (const Case& c : cases) {
    const int ab = platform::CompareFileNames(c.a, c.b), ba = platform::CompareFileNames(c.b, c.a);
    // The sign is what counts, so the result is brought to -1, 0 or 1. Comparing both ways round
    // shows that swapping the names turns the sign, which sorting relies on.
    EXPECT_EQ((ab > 0) - (ab < 0), c.order) << c.a << " / " << c.b;
    EXPECT_EQ((ba > 0) - (ba < 0), -c.order) << c.b << " / " << c.a;
    // The sort key gives the same order byte for byte.
    const int keys = platform::FileNameOrderKey(c.a).compare(platform::FileNameOrderKey(c.b));
    // Where names are equal but for case the keys are equal too, so a sort by key needs something
    // more to settle such ties.
    EXPECT_EQ((keys > 0) - (keys < 0), c.order) << "keys of " << c.a << " / " << c.b;
  }
}

TEST(PathResolver, ListingOrderAndSkippedNames) {
  TempDir dir;
  for (const char* name : {"ab.txt", "Ab.txt", "aB.txt", "ab", "a_b", "Z.txt",
                           "\xE4\xB8\xAD.txt",           // GBK D6 D0
                           "\xE4\xB9\x97.txt",           // GBK 81 5C: a trail byte that is a backslash
                           "\xE4\xB9\xA4" "a",           // GBK 81 61
                           "\xE4\xB8\x84" "b",           // GBK 81 41
                           "Stra\xC3\x9F" "e.txt",       // no GBK form
                           "bad\xFF.txt",                // no UTF-8
                           "back\\slash.txt"})
    dir.Write(name, "");
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& e : platform::ListDirectory(dir.internal())) names.push_back(e.name);
  // Ten of the thirteen names appear. The three left out have no internal form or hold a real
  // backslash, which a path could not tell from a separator. Names equal but for case are ordered
  // by their bytes: Ab (41 62) before aB (61 42) before ab (61 62).
  const std::vector<std::string> expected = {"a_b", "ab", "Ab.txt", "aB.txt", "ab.txt", "Z.txt",
                                             "\x81\x41" "b", "\x81\x5C.txt", "\x81\x61" "a", "\xD6\xD0.txt"};
  EXPECT_EQ(names, expected);
}

TEST(PathResolver, ListingFlagsIdentitiesAndTimes) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("d/target/x", "");
  dir.Write("d/file.txt", "12345");
  const fs::path d = dir.path() / "d";
  ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
  fs::create_directory_symlink("target", d / "linkdir");
  fs::create_symlink("file.txt", d / "linkfile");
  fs::create_symlink("nowhere", d / "dangling");
  // 2020-09-13 12:26:40 UTC and 123456789 ns.
  const timespec times[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, (d / "file.txt").c_str(), times, 0), 0);
  struct stat target;
  ASSERT_EQ(stat((d / "target").c_str(), &target), 0);

  struct Expect {
    const char* name;
    // The first two flags tell what a link leads to, isLink that there is a link: linkdir counts
    // as a directory and linkfile as a regular file. The dangling link and the FIFO are neither.
    bool isDirectory, isRegularFile, isLink;
  } expected[] = {
      {"dangling", false, false, true}, {"file.txt", false, true, false}, {"linkdir", true, false, true},
      {"linkfile", false, true, true},  {"pipe", false, false, false},    {"target", true, false, false},
  };
  std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(dir.internal() + "d");
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    const platform::DirectoryEntry& e = entries[i];
    EXPECT_EQ(e.name, expected[i].name);
    EXPECT_EQ(e.isDirectory, expected[i].isDirectory) << e.name;
    EXPECT_EQ(e.isRegularFile, expected[i].isRegularFile) << e.name;
    EXPECT_EQ(e.isLink, expected[i].isLink) << e.name;
  }
  // The link to a directory resolves to the directory itself.
  EXPECT_EQ(entries[2].device, static_cast<uint64_t>(target.st_dev));
  EXPECT_EQ(entries[2].inode, static_cast<uint64_t>(target.st_ino));
  EXPECT_EQ(entries[5].inode, static_cast<uint64_t>(target.st_ino));
  // 1600000000 s * 10^7 + 123456789 ns / 100 + the ticks from 1601 to 1970.
  const uint64_t ticks = 132444736001234567ULL;
  // A tick is 100 ns, so the last two digits of 123456789 fall away and 1234567 remain; the count
  // needs 64 bits and is given in two halves.
  EXPECT_EQ(entries[1].lastWriteLow, static_cast<uint32_t>(ticks));
  EXPECT_EQ(entries[1].lastWriteHigh, static_cast<uint32_t>(ticks >> 32));
  EXPECT_EQ(entries[3].lastWriteLow, entries[1].lastWriteLow);  // a link gives its target's time
}

// A walker over the directories below one, stopped where a link leads back onto its current path.
void Walk(platform::DirectoryWalkGuard& guard, const std::string& internalDir, const std::string& shown,
          std::vector<std::string>& out) {
  for (const platform::DirectoryEntry& e : platform::ListDirectory(internalDir)) {
    if (!e.isDirectory) continue;
    // A refused Enter has put nothing on the path, so this branch must not call Leave.
    if (!guard.Enter(e)) {
      out.push_back(shown + e.name + " (on the path)");
      continue;
    }
    out.push_back(shown + e.name);
    Walk(guard, internalDir + e.name + "\\", shown + e.name + "\\", out);
    // Pairs with the successful Enter. Without it a directory already finished would still count
    // as on the path, and a second way to it, such as b\toA, would be reported instead of walked.
    guard.Leave();
  }
}

TEST(PathResolver, WalkGuardStopsLinksBackOntoThePath) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.path() / "top/a");
  fs::create_directories(dir.path() / "top/b");
  fs::create_directory_symlink("..", dir.path() / "top/a/up");     // the parent: on the path
  fs::create_directory_symlink("../a", dir.path() / "top/b/toA");  // a sibling: walked once more
  platform::DirectoryWalkGuard guard;
  ASSERT_TRUE(guard.Enter(dir.internal() + "top"));
  std::vector<std::string> walked;
  Walk(guard, dir.internal() + "top\\", "", walked);
  const std::vector<std::string> expected = {"a", "a\\up (on the path)", "b", "b\\toA", "b\\toA\\up (on the path)"};
  EXPECT_EQ(walked, expected);
  EXPECT_FALSE(platform::DirectoryWalkGuard().Enter(dir.internal() + "missing"));
}

TEST(PathResolver, AtomicWriteReplacesWholeOrNotAtAll) {
  TempDir dir;
  dir.Write("save/data.dat", "old contents");
  const std::string target = dir.internal() + "SAVE\\data.dat";
  ASSERT_TRUE(platform::WriteFileAtomically(target, "new", 3));
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "save/data.dat"), "new");
  // Nothing but the target is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "save"),
                          std::filesystem::directory_iterator()),
            1);
  // A missing directory is not made for the file, and a directory in the target's place is not
  // replaced.
  EXPECT_FALSE(platform::WriteFileAtomically(dir.internal() + "nodir\\x.dat", "a", 1));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nodir"));
  EXPECT_FALSE(platform::WriteFileAtomically(dir.internal() + "save", "a", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "save"));
}

TEST(PathResolver, WritesOnRequestStayInsideTheRealDirectoryAndReplaceOnlyTheirKind) {
  namespace fs = std::filesystem;
  using platform::WriteTarget;
  AppDirGuard guard;
  TempDir root;
  const fs::path game = root.path() / "game";
  root.Write("game/script/kind.dat", "KIND and more");
  root.Write("game/script/other.txt", "someone else's");
  root.Write("game/script/short.dat", "KI");
  root.Write("game/save/x.dat", "");
  root.Write("outside/victim.dat", "KIND");
  fs::create_directory(game / "script/dir.dat");
  fs::create_directory_symlink(root.path() / "outside", game / "script/out");
  fs::create_directory_symlink("../save", game / "script/in");
  fs::create_directory_symlink(root.path() / "missing", game / "script/dangling");
  // The file this leads to does start with KIND, so the refusal comes from the link, not from the
  // contents.
  fs::create_symlink(root.path() / "outside/victim.dat", game / "script/link.dat");
  fs::create_symlink(root.path() / "outside/new.dat", game / "script/dangling.dat");
  fs::create_symlink("kind.dat", game / "script/inner.dat");
  // The program directory is named through a link of its own: the resolved paths are compared.
  fs::create_directory_symlink(game, root.path() / "alias");
  platform::SetApplicationDirectory(root.internal() + "alias\\");
  const std::string top = platform::ApplicationDirectory();
  struct Case {
    const char* path;
    // What a file already there has to begin with to be replaced. With none given a regular file
    // of other contents may be replaced too, but a directory still may not.
    const char* magic;
    // RefusedPath speaks of the place: outside, through a link that leads out or nowhere, or a
    // link as the file itself. OtherKind means that the place is allowed but what stands there may
    // not be replaced.
    WriteTarget expected;
  } cases[] = {
      {"script\\new.dat", "KIND", WriteTarget::Allowed},
      {"script\\a\\b\\new.dat", "KIND", WriteTarget::Allowed},  // directories still to be made
      {"script\\kind.dat", "KIND", WriteTarget::Allowed},
      {"SCRIPT\\Kind.dat", "KIND", WriteTarget::Allowed},
      {"script\\other.txt", "KIND", WriteTarget::OtherKind},
      {"script\\short.dat", "KIND", WriteTarget::OtherKind},
      {"script\\other.txt", "", WriteTarget::Allowed},
      {"script\\dir.dat", "", WriteTarget::OtherKind},
      {"script\\in\\x.dat", "", WriteTarget::Allowed},  // a link that stays inside
      {"script\\out\\x.dat", "", WriteTarget::RefusedPath},
      {"script\\out\\victim.dat", "KIND", WriteTarget::RefusedPath},
      {"script\\out\\new\\deeper\\x.bmp", "", WriteTarget::RefusedPath},
      {"script\\dangling\\x.dat", "", WriteTarget::RefusedPath},
      {"script\\link.dat", "KIND", WriteTarget::RefusedPath},
      {"script\\dangling.dat", "", WriteTarget::RefusedPath},
      {"script\\inner.dat", "KIND", WriteTarget::RefusedPath},  // a link, though to a file inside
      {"..\\outside\\x.dat", "", WriteTarget::RefusedPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::CheckWriteTarget(c.path, c.magic), c.expected);
    // The absolute form goes through alias, so the link in the program directory's own path must
    // not count against a target.
    EXPECT_EQ(platform::CheckWriteTarget(top + c.path, c.magic), c.expected);
  }
  EXPECT_FALSE(fs::exists(game / "script/a"));  // the check makes nothing
  EXPECT_EQ(testsupport::ReadFileBytes(root.path() / "outside/victim.dat"), "KIND");
}

TEST(PathResolver, ATopFolderTheUserLinkedElsewhereTakesWritesButNoLinkBelowItDoes) {
  namespace fs = std::filesystem;
  using platform::WriteTarget;
  AppDirGuard guard;
  TempDir root;
  const fs::path game = root.path() / "game";
  root.Write("game/config.dat", "");
  root.Write("disk/replays/a_replay00.dat", "");
  root.Write("outside/x.dat", "");
  fs::create_directory_symlink(root.path() / "disk/replays", game / "replay");
  fs::create_directory_symlink(root.path() / "outside", root.path() / "disk/replays/out");
  fs::create_directory_symlink(root.path() / "disk/replays", root.path() / "disk/replays/again");
  fs::create_symlink(root.path() / "outside/x.dat", root.path() / "disk/replays/x_replay00.dat");
  fs::create_directory_symlink(root.path() / "outside", game / "other");
  fs::create_symlink(root.path() / "outside/x.dat", game / "player");
  fs::create_directory_symlink(root.path() / "missing", game / "snapshot");
  platform::SetApplicationDirectory(root.internal() + "game\\");
  // Folders directly below the program directory that may be links. The place such a link leads to
  // then becomes the directory to stay in: replay\again stays there, replay\out leaves it and is
  // refused. The link must lead to an existing directory, which player (a file) and snapshot
  // (nothing) do not.
  const std::vector<std::string_view> linkable = {"replay", "snapshot", "script", "player"};
  struct Case {
    const char* path;
    WriteTarget expected;
  } cases[] = {
      {"replay\\a_replay00.dat", WriteTarget::Allowed},
      {"REPLAY\\b_replay01.dat", WriteTarget::Allowed},
      {"replay\\new\\deeper\\x.dat", WriteTarget::Allowed},  // directories still to be made
      {"replay\\out\\x.dat", WriteTarget::RefusedPath},       // a link below it that leads out
      {"replay\\again\\x.dat", WriteTarget::Allowed},         // one that stays where it leads
      {"replay\\x_replay00.dat", WriteTarget::RefusedPath},   // the file a link
      {"other\\x.dat", WriteTarget::RefusedPath},             // no folder the user may link
      {"player\\x.dat", WriteTarget::RefusedPath},            // a link to a file
      {"snapshot\\x.bmp", WriteTarget::RefusedPath},          // a dangling link
      {"replay", WriteTarget::RefusedPath},                   // the link itself as the file
  };
  for (const Case& c : cases) EXPECT_EQ(platform::CheckWriteTarget(c.path, "", linkable), c.expected) << c.path;
  // Only the folders named may be links.
  EXPECT_EQ(platform::CheckWriteTarget("replay\\a_replay00.dat", ""), WriteTarget::RefusedPath);
  EXPECT_EQ(platform::CheckWriteTarget("replay\\a_replay00.dat", "", {"script"}), WriteTarget::RefusedPath);
}

TEST(PathResolver, TemporaryNamesFollowTheirTargetsPattern) {
  // The pattern is a dot, the target, a dot, six letters or digits, and .saving. From
  // .data.dat.Ab12Cd.saving the leading dot and the last 14 characters go and data.dat remains;
  // ..x.000000.saving leaves .x. Five characters or a _ in the middle part do not fit.
  struct Case {
    const char* name;
    std::optional<std::string> target;
  } cases[] = {
      {".data.dat.Ab12Cd.saving", "data.dat"},
      {".a.Q3x9Zk.saving", "a"},
      {"..x.000000.saving", ".x"},
      {".data.dat.saving", std::nullopt},  // no part of its own
      {".data.dat.Ab12C.saving", std::nullopt},
      {".data.dat.Ab_2Cd.saving", std::nullopt},
      {".data.datxAb12Cd.saving", std::nullopt},
      {"data.dat.Ab12Cd.saving", std::nullopt},
      {".data.dat.Ab12Cd.saving.old", std::nullopt},
      {"..Ab12Cd.saving", std::nullopt},  // no target
  };
  for (const Case& c : cases) EXPECT_EQ(platform::TemporaryNameTarget(c.name), c.target) << c.name;
}

// Sorted because directory iteration has no set order; links to directories are listed but not
// followed.
std::vector<std::string> NamesBelow(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(e.path().lexically_relative(dir));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PathResolver, ASaveRemovesOnlyWhatCutOffSavesOfItsTargetLeftAndNothingThereBlocksIt) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("outside.dat", "kept");
  dir.Write("save/.data.dat.Ab12Cd.saving", "half of an old save");
  dir.Write("save/.data.dat.0zZ9aA.saving", "half of another");
  dir.Write("save/.other.dat.Ab12Cd.saving", "kept: another target's");
  // No regular file: kept, and in no save's way.
  fs::create_directory(dir.path() / "save/.data.dat.saving");
  // Dir123 and Link12 fit the six-character pattern, so these two are kept for what they are, not
  // for their names.
  fs::create_directory(dir.path() / "save/.data.dat.Dir123.saving");
  fs::create_symlink(dir.path() / "outside.dat", dir.path() / "save/.data.dat.Link12.saving");
  // The first pass removes the two leftovers; the second saves again with just the kept entries
  // there and must succeed as well.
  for (const char* contents : {"new", "newer"}) {
    ASSERT_TRUE(platform::WriteFileAtomically(dir.internal() + "save\\data.dat", contents, std::strlen(contents)));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "save/data.dat"), contents);
    EXPECT_EQ(NamesBelow(dir.path() / "save"),
              (std::vector<std::string>{".data.dat.Dir123.saving", ".data.dat.Link12.saving", ".data.dat.saving",
                                        ".other.dat.Ab12Cd.saving", "data.dat"}));
  }
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "outside.dat"), "kept");
}

TEST(PathResolver, TheSweepRemovesWhatCutOffSavesOfTheTargetsItIsGivenLeftThere) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("outside.dat", "kept");
  dir.Write("top/.a.dat.Ab12Cd.saving", "x");
  dir.Write("top/.snapshot000a.bmp.Ab12Cd.saving", "x");
  dir.Write("top/.\xE4\xB9\x97.dat.Ab12Cd.saving", "x");  // its target's internal name is 0x81 0x5C ".dat"
  dir.Write("top/a.dat", "kept");
  dir.Write("top/.c.dat.Ab12Cd.saving", "kept: no target of the sweep");
  dir.Write("top/.a.dat.saving", "kept: not the pattern");
  dir.Write("top/.a.dat.Ab12Cd.saving.old", "kept");
  dir.Write("top/sub/.a.dat.Ab12Cd.saving", "kept: below the directory");
  fs::create_directory(dir.path() / "top/.a.dat.Dir123.saving");
  fs::create_symlink(dir.path() / "outside.dat", dir.path() / "top/.a.dat.Link12.saving");
  // The predicate is given the target's internal name, cut out of the temporary name and
  // converted, so E4 B9 97 on disk is compared as 81 5C. The leftover of c.dat fits the pattern
  // but is turned down here and stays.
  platform::RemoveInterruptedSaves(dir.internal() + "top", [](std::string_view target) {
    return target == "a.dat" || target == "snapshot000a.bmp" || target == "\x81\x5C.dat";
  });
  // Three files are gone. The Dir123 and Link12 entries have an accepted target but are no regular
  // files, and sub is not entered.
  EXPECT_EQ(NamesBelow(dir.path() / "top"),
            (std::vector<std::string>{".a.dat.Ab12Cd.saving.old", ".a.dat.Dir123.saving", ".a.dat.Link12.saving",
                                      ".a.dat.saving", ".c.dat.Ab12Cd.saving", "a.dat", "sub",
                                      "sub/.a.dat.Ab12Cd.saving"}));
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "outside.dat"), "kept");
}

}  // namespace
