// The shared window procedure of CWindowBase: binding, handled versus default processing, subclassing,
// dialogs and the end of a window's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/window_base.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Throws away whatever is queued without dispatching it, so that messages left by one test cannot
// turn up in the next. The loop ends when PeekMessage finds nothing more to remove.
void DrainQueue() {
  Msg m;
  while (PeekMessage(m, true)) {
  }
}

// Records every handler call; the handlers named in `handled` claim their message.
class RecordingWindow : public CWindowBase {
 public:
  std::vector<std::string> calls;
  // Empty by default, so a fresh object claims nothing and its messages go on to default
  // processing or to the previous procedure.
  std::vector<uint32_t> handled;

  // The call is logged before the claim is looked up, so it shows in `calls` whichever way the
  // answer goes. With handled = {WM_CLOSE}, OnClose logs and returns 1, which stops further
  // processing, while OnPaint logs and returns 0, which lets it go on.
  int32_t Note(const char* name, uint32_t message) {
    calls.push_back(name);
    for (uint32_t m : handled) {
      if (m == message) return 1;
    }
    return 0;
  }
  int32_t OnCreate(WPARAM, LPARAM) override { return Note("OnCreate", WM_CREATE); }
  int32_t OnCommand(WPARAM, LPARAM) override { return Note("OnCommand", WM_COMMAND); }
  int32_t OnNotify(WPARAM, LPARAM) override { return Note("OnNotify", WM_NOTIFY); }
  int32_t OnActivateApp(WPARAM, LPARAM) override { return Note("OnActivateApp", WM_ACTIVATEAPP); }
  int32_t OnEnterMenuLoop(WPARAM, LPARAM) override { return Note("OnEnterMenuLoop", WM_ENTERMENULOOP); }
  int32_t OnExitMenuLoop(WPARAM, LPARAM) override { return Note("OnExitMenuLoop", WM_EXITMENULOOP); }
  int32_t OnKeyDown(WPARAM, LPARAM) override { return Note("OnKeyDown", WM_KEYDOWN); }
  int32_t OnSysChar(WPARAM, LPARAM) override { return Note("OnSysChar", WM_SYSCHAR); }
  int32_t OnLButtonDown(WPARAM, LPARAM) override { return Note("OnLButtonDown", WM_LBUTTONDOWN); }
  int32_t OnLButtonUp(WPARAM, LPARAM) override { return Note("OnLButtonUp", WM_LBUTTONUP); }
  int32_t OnRButtonDown(WPARAM, LPARAM) override { return Note("OnRButtonDown", WM_RBUTTONDOWN); }
  int32_t OnRButtonUp(WPARAM, LPARAM) override { return Note("OnRButtonUp", WM_RBUTTONUP); }
  int32_t OnMButtonDown(WPARAM, LPARAM) override { return Note("OnMButtonDown", WM_MBUTTONDOWN); }
  int32_t OnMButtonUp(WPARAM, LPARAM) override { return Note("OnMButtonUp", WM_MBUTTONUP); }
  int32_t OnMouseMove(WPARAM, LPARAM) override { return Note("OnMouseMove", WM_MOUSEMOVE); }
  int32_t OnMove(WPARAM, LPARAM) override { return Note("OnMove", WM_MOVE); }
  int32_t OnSize(WPARAM, LPARAM) override { return Note("OnSize", WM_SIZE); }
  int32_t OnPaint(WPARAM, LPARAM) override { return Note("OnPaint", WM_PAINT); }
  int32_t OnClose(WPARAM, LPARAM) override { return Note("OnClose", WM_CLOSE); }
  int32_t OnDestroy(WPARAM, LPARAM) override { return Note("OnDestroy", WM_DESTROY); }
  int32_t OnGetMinMaxInfo(WPARAM, LPARAM) override { return Note("OnGetMinMaxInfo", WM_GETMINMAXINFO); }
};

// A window's own procedure from before subclassing: answers 42 and counts what reaches it.
int g_ownCalls = 0;
uint32_t g_ownLast = 0;
// 42 differs from the 0 of a handled message and from the 0 default processing gives WM_SYSCHAR,
// so a test can tell who answered. Creating and destroying the window keep their default answers,
// but they are counted as well.
LRESULT OwnProcedure(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  ++g_ownCalls;
  g_ownLast = message;
  if (message == WM_NCCREATE || message == WM_CREATE || message == WM_DESTROY) {
    return DefWindowProc(window, message, wparam, lparam);
  }
  return 42;
}

// Handles passed to Track are destroyed after the test body, when the test's own window objects
// are already gone. That works because the object's destructor removes the property, so the
// closing messages find no object to call.
class WindowBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainQueue();
    g_ownCalls = 0;
    g_ownLast = 0;
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    DrainQueue();
  }
  HWND Track(HWND w) {
    windows_.push_back(w);
    return w;
  }
  std::vector<HWND> windows_;
};

TEST_F(WindowBaseTest, BoundFromTheFirstMessageWhenCreatedWithTheSharedProcedure) {
  RecordingWindow object;
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &object));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(object.GetWindowHandle(), w);
  EXPECT_EQ(GetProp(w, "CWindowBase"), &object);
  EXPECT_EQ(object.GetPreviousProcedure(), nullptr);  // its own procedure already was the shared one
  EXPECT_EQ(object.IsDialog(), 0);
  // The list is compared whole: OnCreate must be there, so the object was bound before WM_CREATE,
  // and no other handler may have run during creation.
  EXPECT_EQ(object.calls, std::vector<std::string>{"OnCreate"});
}

TEST_F(WindowBaseTest, EveryHandledMessageReachesItsHandler) {
  struct Case {
    uint32_t message;
    const char* handler;
  };
  // WM_DESTROY stands last because it ends the binding; a case after it would reach no handler.
  const Case cases[] = {
      {WM_COMMAND, "OnCommand"},         {WM_NOTIFY, "OnNotify"},
      {WM_ACTIVATEAPP, "OnActivateApp"}, {WM_ENTERMENULOOP, "OnEnterMenuLoop"},
      {WM_EXITMENULOOP, "OnExitMenuLoop"}, {WM_KEYDOWN, "OnKeyDown"},
      {WM_SYSCHAR, "OnSysChar"},         {WM_LBUTTONDOWN, "OnLButtonDown"},
      {WM_LBUTTONUP, "OnLButtonUp"},     {WM_RBUTTONDOWN, "OnRButtonDown"},
      {WM_RBUTTONUP, "OnRButtonUp"},     {WM_MBUTTONDOWN, "OnMButtonDown"},
      {WM_MBUTTONUP, "OnMButtonUp"},     {WM_MOUSEMOVE, "OnMouseMove"},
      {WM_MOVE, "OnMove"},               {WM_SIZE, "OnSize"},
      {WM_PAINT, "OnPaint"},             {WM_CLOSE, "OnClose"},
      {WM_GETMINMAXINFO, "OnGetMinMaxInfo"}, {WM_DESTROY, "OnDestroy"},
  };
  RecordingWindow object;
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &object));
  ASSERT_NE(w, nullptr);
  object.handled = {WM_CLOSE};  // keeps the window alive through WM_CLOSE
  for (const Case& c : cases) {
    object.calls.clear();
    // Both parameters are 0, and apart from WM_CLOSE each message goes on to default processing,
    // which therefore has to accept a null size structure for WM_GETMINMAXINFO.
    SendMessage(w, c.message, 0, 0);
    EXPECT_EQ(object.calls, std::vector<std::string>{c.handler}) << "message " << c.message;
  }
  object.calls.clear();
  // Dispatch is called on the object itself, since WM_DESTROY has already removed the property and
  // SendMessage would no longer lead here.
  EXPECT_EQ(object.Dispatch(w, WM_CHAR, 0, 0), 0);  // no handler: not handled
  EXPECT_TRUE(object.calls.empty());
}

TEST_F(WindowBaseTest, HandledAnswersZeroWithoutDefaultUnhandledGetsDefault) {
  RecordingWindow keeps;
  keeps.handled = {WM_CLOSE};
  HWND a = Track(CreateWindow("a", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &keeps));
  // The handler returned 1, but the sender sees 0: the 1 is a signal to the shared procedure and
  // is not passed on.
  EXPECT_EQ(SendMessage(a, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(a));  // default processing (destroying the window) was suppressed

  RecordingWindow passes;  // OnClose answers 0: the default procedure destroys the window
  HWND b = CreateWindow("b", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &passes);
  ASSERT_NE(b, nullptr);
  SendMessage(b, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(b));
  // WM_CLOSE leads through the default procedure to WM_DESTROY, and the object is still bound when
  // that arrives.
  EXPECT_EQ(passes.calls.back(), "OnDestroy");
}

TEST_F(WindowBaseTest, AttachSubclassesAndUnhandledMessagesReachThePreviousProcedure) {
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &OwnProcedure, nullptr));
  ASSERT_NE(w, nullptr);
  RecordingWindow object;
  object.handled = {WM_KEYDOWN};
  EXPECT_EQ(object.Attach(nullptr), 0);
  ASSERT_EQ(object.Attach(w), 1);
  EXPECT_EQ(GetWindowProc(w), &CWindowBase::StaticWindowProcedure);
  EXPECT_EQ(object.GetPreviousProcedure(), &OwnProcedure);

  // Creation already went through OwnProcedure and was counted, so the count starts again here.
  g_ownCalls = 0;
  EXPECT_EQ(SendMessage(w, WM_KEYDOWN, 'P', 0), 0);  // handled: the old procedure never sees it
  EXPECT_EQ(g_ownCalls, 0);
  EXPECT_EQ(SendMessage(w, WM_SYSCHAR, 13, 0), 42);  // not handled: the old procedure's answer
  EXPECT_EQ(g_ownCalls, 1);
  EXPECT_EQ(g_ownLast, WM_SYSCHAR);

  // Detach puts OwnProcedure back and removes the property, so the WM_KEYDOWN claimed above now
  // gets 42 and the object hears nothing.
  EXPECT_EQ(object.Detach(), 1);
  EXPECT_EQ(GetWindowProc(w), &OwnProcedure);
  EXPECT_EQ(GetProp(w, "CWindowBase"), nullptr);
  EXPECT_EQ(object.GetWindowHandle(), w);  // the handle is kept
  object.calls.clear();
  EXPECT_EQ(SendMessage(w, WM_KEYDOWN, 'P', 0), 42);
  EXPECT_TRUE(object.calls.empty());

  CWindowBase unbound;
  EXPECT_EQ(unbound.Detach(), 0);
}

TEST_F(WindowBaseTest, AttachToAWindowAlreadyOnTheSharedProcedureInstallsNothing) {
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, nullptr));
  ASSERT_NE(w, nullptr);
  RecordingWindow object;
  // Had the shared procedure been saved as its own predecessor, an unhandled message would be
  // passed back to it without end. The null kept instead means default processing, and Detach then
  // leaves the procedure as it is.
  ASSERT_EQ(object.Attach(w), 1);
  EXPECT_EQ(object.GetPreviousProcedure(), nullptr);
  EXPECT_EQ(GetWindowProc(w), &CWindowBase::StaticWindowProcedure);
  object.Detach();
  EXPECT_EQ(GetWindowProc(w), &CWindowBase::StaticWindowProcedure);
}

TEST_F(WindowBaseTest, MessagesBeforeBindingGetDefaultProcessing) {
  // Created with the shared procedure but no object: nothing is bound by the create messages.
  HWND w = CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetProp(w, "CWindowBase"), nullptr);
  EXPECT_EQ(SendMessage(w, WM_NCCREATE, 0, 0), 1);  // the default answer, from a null create structure
  SendMessage(w, WM_CLOSE, 0, 0);                    // default processing destroys it
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowBaseTest, AfterDestroyThePropertyIsGoneAndMessagesGetDefault) {
  RecordingWindow object;
  object.handled = {WM_KEYDOWN, WM_CLOSE};
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &object));
  ASSERT_NE(w, nullptr);
  // Sent by hand instead of calling DestroyWindow, so the handle stays valid and the end of the
  // binding can be seen apart from the end of the window.
  SendMessage(w, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetProp(w, "CWindowBase"), nullptr);
  object.calls.clear();
  SendMessage(w, WM_KEYDOWN, 'P', 0);
  EXPECT_TRUE(object.calls.empty());
  SendMessage(w, WM_CLOSE, 0, 0);  // no longer handled: the default procedure destroys the window
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(object.calls.empty());
}

TEST_F(WindowBaseTest, DestroyWindowDetachesTheObject) {
  RecordingWindow object;
  HWND w = CreateWindow("t", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &object);
  ASSERT_NE(w, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(object.calls.back(), "OnDestroy");
  EXPECT_EQ(SendMessage(w, WM_KEYDOWN, 'P', 0), 0);  // a dead handle answers nothing
}

TEST_F(WindowBaseTest, DialogIsBoundAtInitDialogAndUnhandledAnswersZero) {
  RecordingWindow object;
  object.handled = {WM_COMMAND};
  HWND d = Track(CreateDialogWindow("d", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, &object));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetProp(d, "CWindowBase"), &object);
  EXPECT_EQ(object.IsDialog(), 1);
  EXPECT_EQ(object.GetPreviousProcedure(), nullptr);
  EXPECT_EQ(SendMessage(d, WM_COMMAND, 1, 0), 0);
  // WM_CLOSE is not claimed here, and an ordinary window would be destroyed by it. The 0 matches
  // the answer to the claimed WM_COMMAND, so the survival of the dialog is what tells the two
  // kinds of window apart.
  EXPECT_EQ(SendMessage(d, WM_CLOSE, 0, 0), 0);  // a dialog has no default processing here
  EXPECT_TRUE(IsWindow(d));

  // A dialog whose object is not given yet answers 0 to everything.
  HWND e = Track(CreateDialogWindow("e", 64, 48, WS_HIDDEN, &CWindowBase::StaticWindowProcedure, nullptr));
  ASSERT_NE(e, nullptr);
  // An ordinary window without an object answers 1 to the same message, from the default
  // procedure.
  EXPECT_EQ(SendMessage(e, WM_NCCREATE, 0, 0), 0);
}

TEST_F(WindowBaseTest, TheDestructorRemovesThePropertyButLeavesTheWindow) {
  HWND w = Track(CreateWindow("t", 64, 48, WS_HIDDEN, &OwnProcedure, nullptr));
  {
    RecordingWindow object;
    object.Attach(w);
    EXPECT_EQ(GetProp(w, "CWindowBase"), &object);
  }
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(GetProp(w, "CWindowBase"), nullptr);
  EXPECT_EQ(GetWindowProc(w), &CWindowBase::StaticWindowProcedure);  // not put back by the destructor
  // OwnProcedure would have answered 42, so the 0 shows it is out of the chain. Putting it back
  // takes a Detach before the object goes.
  EXPECT_EQ(SendMessage(w, WM_SYSCHAR, 13, 0), 0);  // unbound: default processing
}

}  // namespace
