// Message boxes never block a headless run: the text goes to standard error and the first button is
// the answer; a hook sees every box instead.
#include <gtest/gtest.h>

#include <string>

#include "platform/message_box.h"

using namespace platform;

TEST(MessageBoxTest, HeadlessBoxWritesToStandardErrorAndAnswersTheFirstButton) {
  ::testing::internal::CaptureStderr();
  int ok = ShowMessageBox("error", "アーカイブ[a.dat]", MB_OK);
  int yes = ShowMessageBox("question", "save?", MB_YESNO);
  int okCancel = ShowMessageBox("question", "go?", MB_OKCANCEL | MB_ICONERROR);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok, IDOK);
  EXPECT_EQ(yes, IDYES);
  EXPECT_EQ(okCancel, IDOK);
  EXPECT_NE(err.find("error"), std::string::npos);
  EXPECT_NE(err.find("アーカイブ[a.dat]"), std::string::npos);
  EXPECT_NE(err.find("save?"), std::string::npos);
}

TEST(MessageBoxTest, HookSeesEveryBoxAndGivesItsAnswerUntilRemoved) {
  std::string caption, text;
  unsigned flags = 0;
  SetMessageBoxHook([&](std::string_view c, std::string_view t, unsigned f) {
    caption = c;
    text = t;
    flags = f;
    return IDNO;
  });
  ::testing::internal::CaptureStderr();
  int answer = ShowMessageBox("cap", "body\nline", MB_YESNO);
  SetMessageBoxHook({});
  int after = ShowMessageBox("cap2", "second", MB_OK);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(caption, "cap");
  EXPECT_EQ(text, "body\nline");
  EXPECT_EQ(flags, unsigned(MB_YESNO));
  EXPECT_EQ(err.find("body"), std::string::npos);  // the hooked box was not printed
  EXPECT_EQ(after, IDOK);
  EXPECT_NE(err.find("second"), std::string::npos);
}
