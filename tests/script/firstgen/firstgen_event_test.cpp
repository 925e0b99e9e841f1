/*
 * Drives TestKind scripts through their events: load a text, run @Initialize, step the main loop,
 * run @Finalize. Out passes values into out, message boxes land in boxes, and the checks read
 * both. A text has to be loaded first, since RunInitialize returns 0 without one. Other tests
 * install a recording game, which is shared state and must be cleared before the local object
 * goes, or look at the prepared text itself.
 */
#include <filesystem>

#include "script/firstgen/game_services.h"
#include "tests/script/firstgen/firstgen_fixture.h"
#include "tests/support/temp_dir.h"

namespace firstgen_test {
namespace {

TEST_F(FirstGenTest, MainEventMayBeWrittenAtMain) {
  TestKind s;
  ASSERT_TRUE(Start(s, "@Initialize { Out(0); }\n@Main { Out(1); }"));
  s.Step();
  s.Step();
  EXPECT_EQ(s.out, (std::vector<double>{0, 1, 1}));
}

TEST_F(FirstGenTest, InitializeIsRequiredAndFinalizeRunsUnlessFailed) {
  TestKind none;
  ASSERT_TRUE(none.LoadText("@MainLoop { Out(1); }"));
  EXPECT_EQ(none.RunInitialize(0), 0);

  TestKind s;
  ASSERT_TRUE(Start(s, "@Initialize { } @MainLoop { } @Finalize { Out(7); }"));
  EXPECT_EQ(s.RunFinalize(0), 1);
  EXPECT_EQ(s.out, std::vector<double>{7});

  TestKind failed;
  // The undefined name fails the script inside @Initialize, yet Start is still expected to return
  // true. The failure has to be read from the later calls, where RunFinalize and Step return 0.
  ASSERT_TRUE(Start(failed, "@Initialize { Out(Nope); } @MainLoop { } @Finalize { Out(7); }"));
  EXPECT_EQ(failed.RunFinalize(0), 0);
  EXPECT_EQ(failed.Step(), 0);
  // Out may or may not have recorded the 0 an undefined name yields; the 7 from @Finalize must not
  // appear.
  EXPECT_TRUE(failed.out.empty() || failed.out == std::vector<double>{0});

  TestKind empty;
  EXPECT_EQ(empty.RunInitialize(0), 0);  // no text
}

TEST_F(FirstGenTest, WaitInInitializeMovesTheResumePosition) {
  // Before the main loop: later steps run on into the word "@MainLoop" and stop there.
  TestKind before;
  ASSERT_TRUE(Start(before, "@Initialize { Wait(1); Out(5); }\n@MainLoop { Out(1); }"));
  // Wait(1) uses up this frame. The next one resumes at Out(5), records it, and fails on reaching
  // "@MainLoop".
  EXPECT_EQ(before.Step(), 1);
  EXPECT_EQ(before.Step(), 0);
  EXPECT_EQ(before.out, std::vector<double>{5});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("未定義部分(@MainLoop)"), std::string::npos);

  // After it: the resume position lies beyond the body, so the main loop simply starts.
  TestKind after;
  ASSERT_TRUE(Start(after, "@MainLoop { Out(1); }\n@Initialize { Wait(1); Out(5); }"));
  EXPECT_EQ(after.Step(), 1);
  EXPECT_EQ(after.Step(), 1);
  EXPECT_EQ(after.out, std::vector<double>{1});
}

TEST_F(FirstGenTest, EventsAreSearchedInsideTheirOwnBlockOnly) {
  const std::string text =
      "script_shot A { real v; @Initialize { v = 1; Out(v); } }\n"
      "script_shot B { real w; @Initialize { Out(2); } @MainLoop { Out(3); } @Finalize { Out(4); } }\n";
  // The first 'A' is the block's name, at index 12, so aStart is 13; the first line break closes
  // the range before block B.
  size_t aStart = text.find('A') + 1, aEnd = text.find('\n');
  TestKind s;
  // The range is set before LoadText because loading prepares only the text inside it.
  s.SetBlockRange(int32_t(aStart), int32_t(aEnd));
  ASSERT_TRUE(s.LoadText(text));
  EXPECT_EQ(s.RunInitialize(aStart), 1);
  // Block A has no main loop. A 3 in the output would mean the search had run on into block B.
  s.Step();
  s.Step();
  EXPECT_EQ(s.RunFinalize(aStart), 0);
  EXPECT_EQ(s.out, std::vector<double>{1});
  // Only the block was prepared: "w" outside it was never declared.
  EXPECT_GE(s.FindVariableId("v"), 0);
  EXPECT_EQ(s.FindVariableId("w"), -1);
}

// Turns each sound or texture call into one string, so a single vector comparison checks names,
// arguments and call order together.
struct FakeGame : FirstGenGameServices {
  // Weighs the two bounds differently so that swapped arguments show: rand(1, 2+3) gives 1 * 10 +
  // 5 = 15, the other way round 51.
  double RandomReal(double a, double b) override { return a * 10 + b; }
  void LoadSound(const std::string& f) override { calls.push_back("load " + f); }
  void PlaySound(const std::string& f, int32_t loop, double start, double end) override {
    calls.push_back("play " + f + " " + std::to_string(loop) + " " + std::to_string(start + end));
  }
  void DeleteSound(const std::string& f) override { calls.push_back("delete " + f); }
  void LoadTexture(const std::string& f, uint32_t key, int32_t format) override {
    calls.push_back("texture " + f + " " + std::to_string(key) + " " + std::to_string(format));
  }
  void DeleteTexture(const std::string& f) override { calls.push_back("untexture " + f); }
  int32_t EnemyCount() override { return 3; }
  double BossLife() override { return 120.5; }
  std::vector<std::string> calls;
};

TEST_F(FirstGenTest, SharedStatementsReachTheGameWithRawFileNames) {
  FakeGame game;
  SetFirstGenGameServices(&game);
  // File names are written without quotes and lose their blanks: "img/a b\t.png" arrives as
  // "img/ab.png". The play statements load their file before playing it, with loop 1 for PlaySE
  // and -1 for PlayMusic.
  auto out = RunInit(
      "PlaySE( se\\shot.wav ); LoadGraphic(img/a b\t.png); DeleteMusic(bgm.mid);\n"
      "PlayMusic(x.ogg); LoadSE(y.wav); DeleteSE(y.wav); LoadMusic(z.mp3); DeleteGraphic(img/ab.png);\n"
      "Out(GetEnemyNum); Out(GetEnemyBossLife()); Out(cos(0) + GetEnemyNum); Out(rand(1, 2+3));");
  SetFirstGenGameServices(nullptr);
  const std::vector<std::string> expected = {
      "load se\\shot.wav", "play se\\shot.wav 1 0.000000", "texture img/ab.png 4278190080 21",
      "delete bgm.mid",    "load x.ogg",                 "play x.ogg -1 0.000000",
      "load y.wav",        "delete y.wav",               "load z.mp3",
      "untexture img/ab.png",
  };
  EXPECT_EQ(game.calls, expected);
  EXPECT_EQ(out, (std::vector<double>{3, 120.5, 4, 15}));
  EXPECT_TRUE(boxes.empty());

  // Names leading out of the program directory are not used.
  game.calls.clear();
  SetFirstGenGameServices(&game);
  // The first name climbs out and the second is absolute, so neither reaches the game. The third
  // goes up from "se" and back into it; it stays inside and is passed on as written, not
  // shortened.
  RunInit("PlaySE(..\\..\\x.wav); LoadGraphic(/etc/passwd); LoadSE(se/../se/ok.wav);");
  SetFirstGenGameServices(nullptr);
  EXPECT_EQ(game.calls, std::vector<std::string>{"load se/../se/ok.wav"});

  // Without a game the enemy count is 0 and rand returns its lower bound, 4.
  EXPECT_EQ(RunInit("PlaySE(a.wav); Out(GetEnemyNum); Out(rand(4, 9));"), (std::vector<double>{0, 4}));  // no game
}

TEST_F(FirstGenTest, StripBlanksKeepsCarriageReturnsAndTokens) {
  std::string text = " a\tb\r\n c ";
  EXPECT_EQ(CTScriptBase::StripBlanks(text), "ab\rc");
  // "$V" and the four bytes after it form one token, whose line break, zeros and blank must
  // survive. The explicit lengths are needed because of the zeros and include the literal's
  // closing one: 11 bytes lose two blanks and become 9.
  std::string token("x $V\n\0 \0 y", 11);
  EXPECT_EQ(CTScriptBase::StripBlanks(token), std::string("x$V\n\0 \0y", 9));
}

TEST_F(FirstGenTest, LoadFileReadsLfAndCrLfFiles) {
  testsupport::TempDir dir;
  // The "// x" comment has to end at the line break in both forms, or Out(2) would vanish with it.
  const std::string lf = "// c\n@Initialize {\n  Out(1); // x\n  Out(2);\n}\n@MainLoop { Out(3); }\n";
  std::string crlf;
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  dir.Write("lf.txt", lf);
  dir.Write("crlf.txt", crlf);
  testsupport::AsProgramDirectory current(dir);
  for (const char* name : {"lf.txt", "crlf.txt"}) {
    TestKind s;
    std::string path = dir.internal() + name;
    ASSERT_EQ(s.LoadFile(path), 1) << name;
    EXPECT_EQ(s.GetPath(), path);
    ASSERT_EQ(s.RunInitialize(0), 1);
    s.Step();
    EXPECT_EQ(s.out, (std::vector<double>{1, 2, 3})) << name;
  }
  TestKind missing;
  EXPECT_EQ(missing.LoadFile(dir.internal() + "none.txt"), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace firstgen_test

namespace firstgen_test {
namespace {

TEST_F(FirstGenTest, TextHelpersStepOverTokensAndStopAtTheEnd) {
  TestKind s;
  ASSERT_TRUE(s.LoadText("real a; @Initialize { Out((a + 1) * 2); } @MainLoop { }"));
  std::string text;
  size_t at = s.GetWorkingText().find("Out");
  // The result is the position just after the closing bracket, here the ";", and text receives
  // what lies between the outer brackets.
  size_t next = s.ExtractBracket(text, at, '(', ')');
  ASSERT_NE(next, CScriptBase::kNoPos);
  EXPECT_EQ(text.size(), std::string("(  + 1) * 2").size() + 5);  // "a" became a six-byte token
  EXPECT_EQ(s.GetWorkingText()[next], ';');
  EXPECT_EQ(s.CopyUntil(text, at, ';'), next + 1);
  EXPECT_EQ(s.CopyUntil(text, at, '#'), CScriptBase::kNoPos);
  // The search starts at the ";", and no "(" follows it.
  EXPECT_EQ(s.ExtractBracket(text, next, '(', ')'), CScriptBase::kNoPos);
  std::string word;
  EXPECT_EQ(s.ReadWord(word, at, s.GetWorkingText().size()), at + 3);
  EXPECT_EQ(word, "Out");
  EXPECT_EQ(s.ReadWord(word, at, at + 1), at + 1);  // the end bound cuts the word
  EXPECT_EQ(word, "O");
  EXPECT_EQ(s.ReadWord(word, at - 1, at), CScriptBase::kNoPos);  // only a blank before the end
}

}  // namespace
}  // namespace firstgen_test
