/*
 * Owns the window and the device, and frames the drawing between BeginScene and EndScene.
 * BeginScene chooses and clears the frame's target; EndScene lays the user target over the main
 * one, then BACK2 over the back buffer, and presents. The logical target name, the stored viewport
 * and the BACK2 mode are shared by these steps, with "DEFAULT" meaning BACK2 while that mode is
 * on. The window handlers pause the game, switch the screen mode and close the window.
 */
#include "framework/graphics/direct_graphics.h"

#include <cmath>

#include "framework/graphics/graphics_log.h"
#include "framework/app/game_app_base.h"
#include "framework/app/icon_resource.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/texture_manager.h"

using namespace platform;

namespace {

CDirectGraphics* g_graphics = nullptr;
constexpr float kQuarterPi = 3.14159265358979f / 4.0f;


void SetActive(int32_t active) {
  if (CGameAppBase* app = GetGameApp()) app->SetActive(active);
}

// Render states are 32-bit integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000, where a cast would give 1.
uint32_t FloatBits(float f) {
  uint32_t bits;
  static_assert(sizeof bits == sizeof f);
  __builtin_memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

CDirectGraphics* GetDirectGraphics() { return g_graphics; }

int32_t GetDeviceSettingItem(int32_t index) {
  // Bad indices and a missing application both read as 0, so the callers here, which compare with
  // 1, take their ordinary path.
  if (index < 0 || index > 7) return 0;
  CGameAppBase* app = GetGameApp();
  return app ? app->GetDeviceSettings().item[index] : 0;
}

CDirectGraphics::CDirectGraphics() {
  D3DXMatrixIdentity(&view_);
  D3DXMatrixIdentity(&projection_);
  g_graphics = this;
}

CDirectGraphics::~CDirectGraphics() {
  GraphicsLog("CDirectGraphicsを終了します。");
  // The device goes first because it was created on the window destroyed below.
  device_.reset();
  GraphicsLog("CDirectGraphicsを終了しました。");
  if (window_) {
    // The handle is copied because window_ is cleared before the window is destroyed.
    HWND window = window_;
    Detach();
    window_ = nullptr;
    // OnClose destroys the window without clearing window_, so the handle may already be dead
    // here.
    if (IsWindow(window)) DestroyWindow(window);
  }
  if (g_graphics == this) g_graphics = nullptr;
}

int32_t CDirectGraphics::Init(const std::string& title, int32_t fullScreen, int32_t width, int32_t height,
                              int32_t icon) {
  // The size has to be stored before CreateDevice, which reads it for the device, the projection
  // and the viewport. Returns 0 if the window or the device cannot be made.
  fullScreen_ = fullScreen;
  screenWidth_ = width;
  screenHeight_ = height;
  userRenderTargetSet_ = 0;
  unsigned style = WS_OPENGL | (fullScreen ? WS_FULLSCREEN : WS_WINDOWED);
  HWND window = CreateWindow(title, width, height, style, &CWindowBase::StaticWindowProcedure, nullptr);
  if (!window) {
    GraphicsLog("CDirectGraphics初期化失敗。\r\n");
    return 0;
  }
  // The icon resource as the window's icon; an id without an image leaves the system's default.
  if (const IconImage* image = FindIconResource(icon)) SetWindowIcon(window, image->width, image->height, image->rgba);
  Attach(window);
  return CreateDevice(window);
}

int32_t CDirectGraphics::InitHeadless(int32_t width, int32_t height) {
  screenWidth_ = width;
  screenHeight_ = height;
  fullScreen_ = 0;
  // With no window, the handlers that act on window_ have nothing to close.
  return CreateDevice(nullptr);
}

int32_t CDirectGraphics::CreateDevice(HWND window) {
  GraphicsLog("CDirectGraphicsを初期化します。");
  std::string error;
  device_ = GraphicsDevice::Create(window, screenWidth_, screenHeight_, &error);
  if (!device_) {
    GraphicsLog("CDirectGraphics初期化失敗。\r\n");
    return 0;
  }
  GraphicsDevice::ShowCursor(!fullScreen_);
  GraphicsLog("デバイスの性能を取得。");
  // A software rasteriser is the expected case headless; it is logged, never put in a message box.
  if (device_->IsSoftwareRenderer()) GraphicsLog("HAL無し。3DHEL動作します。たぶん、ゲームにならないと思います。");
  GraphicsLog("MaxTextureWidth=%d", device_->GetMaxTextureSize());
  GraphicsLog("MaxTextureHeight=%d", device_->GetMaxTextureSize());
  if (device_->GetMaxTextureSize() < 1024) {
    GraphicsLog("Texture最大サイズ不足でゲームを実行できません");
    // Dropping the device makes later drawing calls return early at their device checks.
    device_.reset();
    return 0;
  }
  SetInitialState();
  GraphicsLog("CDirectGraphicsを初期化成功。");
  // ClearRenderTarget takes its rectangle from here, so the stored viewport must cover the screen
  // before the first frame.
  viewport_ = D3DVIEWPORT8{0, 0, uint32_t(screenWidth_), uint32_t(screenHeight_), 0.0f, 1.0f};
  return 1;
}

// Needs a device; both callers make sure of one. It also runs after a screen mode switch, putting
// the view, projection and render states back to these defaults.
void CDirectGraphics::SetInitialState() {
  GraphicsDevice& d = *device_;
  eye_ = {0, 300, 800};
  const D3DXVECTOR3 at{0, 0, 0}, up{0, 1, 0};
  D3DXMatrixLookAtRH(&view_, &eye_, &at, &up);
  // A quarter of pi is a 45 degree vertical field of view.
  D3DXMatrixPerspectiveFovRH(&projection_, kQuarterPi, float(screenWidth_) / float(screenHeight_), 10.0f, 20000.0f);
  d.SetTransform(D3DTS_VIEW, view_);
  d.SetTransform(D3DTS_PROJECTION, projection_);
  d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d.SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  d.SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
  d.SetRenderState(D3DRS_LIGHTING, 1);
  d.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  d.SetRenderState(D3DRS_ALPHAREF, 0);
  // Greater than a reference of 0 drops just the pixels whose alpha is 0, so fully transparent
  // texels write nothing.
  d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  // With the depth test off, what is drawn later covers what was drawn earlier.
  d.SetRenderState(D3DRS_ZENABLE, 0);
  d.SetRenderState(D3DRS_ZWRITEENABLE, 0);
  d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  d.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
}

void CDirectGraphics::SetBlendMode(int32_t mode) {
  // The mode indexes the two tables below, so a value outside 0..4 must not get through; it leaves
  // the current blending as it is.
  if (mode < kBlendOpaque || mode > kBlendSubtract || !device_) return;
  // Read the tables in columns. For a source of 0.4 over 0.5, multiply gives 0 + 0.5 * 0.4 = 0.2
  // and subtract gives 0.5 * (1 - 0.4) = 0.3.
  static const uint32_t src[5] = {D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_ZERO};
  static const uint32_t dst[5] = {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_SRCCOLOR,
                                  D3DBLEND_INVSRCCOLOR};
  GraphicsDevice& d = *device_;
  d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
  d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  if (mode == kBlendAlpha) {
    d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  } else {
    // The other modes take alpha from the texture alone. Their blend factors do not use alpha, but
    // the alpha test does, so vertex alpha neither fades these drawings nor makes them vanish.
    d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  }
  d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  d.SetRenderState(D3DRS_SRCBLEND, src[mode]);
  d.SetRenderState(D3DRS_DESTBLEND, dst[mode]);
}

void CDirectGraphics::SetTextureFilter(int32_t mode) {
  if (!device_ || (mode != kFilterPoint && mode != kFilterLinear)) return;
  const uint32_t filter = mode == kFilterPoint ? D3DTEXF_NONE : D3DTEXF_LINEAR;
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
}

void CDirectGraphics::SetMaterial(float diffuse, float ambient, float emissive, float alpha) {
  if (!device_) return;
  D3DMATERIAL8 m;
  m.Diffuse = {diffuse, diffuse, diffuse, alpha};
  m.Ambient = {ambient, ambient, ambient, 0};
  m.Emissive = {emissive, emissive, emissive, 0};
  device_->SetMaterial(m);
}

void CDirectGraphics::SetMaterialColors(float emissiveRed, float emissiveGreen, float emissiveBlue, float diffuse,
                                        float ambient) {
  if (!device_) return;
  D3DMATERIAL8 m;
  m.Diffuse = {diffuse, diffuse, diffuse, 1.0f};
  m.Ambient = {ambient, ambient, ambient, 0};
  m.Emissive = {emissiveRed, emissiveGreen, emissiveBlue, 0};
  device_->SetMaterial(m);
}

void CDirectGraphics::SetPerspectiveClip(double nearDistance, double farDistance) {
  // The near plane is held at 10 or more, so 5 becomes 10. Both distances are merely stored: the
  // projection changes at the next SetViewport or ReapplyViewport.
  near_ = nearDistance <= 10.0 ? 10.0 : nearDistance;
  far_ = farDistance;
}

void CDirectGraphics::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!device_) return;
  viewport_ = D3DVIEWPORT8{uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height), 0.0f, 1.0f};
  // The device refuses a viewport that does not fit the target; the projection follows regardless.
  device_->SetViewport(viewport_);
  // A zero height would divide by zero, so the aspect falls back to 1; 640 x 480 gives about 1.33.
  const float aspect = height != 0 ? float(width) / float(height) : 1.0f;
  D3DXMatrixPerspectiveFovRH(&projection_, kQuarterPi, aspect, float(near_), float(far_));
  device_->SetTransform(D3DTS_VIEW, view_);
  device_->SetTransform(D3DTS_PROJECTION, projection_);
}

void CDirectGraphics::ReapplyViewport() {
  SetViewport(int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.Width), int32_t(viewport_.Height));
}

void CDirectGraphics::SetFog(int32_t on, float start, float end, D3DCOLOR color) {
  if (!device_) return;
  // Device setting 5 at 1 overrides the caller and keeps fog off.
  if (on && GetDeviceSettingItem(5) != 1) {
    device_->SetRenderState(D3DRS_FOGENABLE, 1);
    device_->SetRenderState(D3DRS_FOGCOLOR, color);
    device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device_->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device_->SetRenderState(D3DRS_FOGEND, FloatBits(end));
  } else {
    device_->SetRenderState(D3DRS_FOGENABLE, 0);
  }
}

CTexture* CDirectGraphics::FindTexture(const std::string& name) const {
  return textureManager_ ? textureManager_->FindTexture(name) : nullptr;
}

// A null target selects the back buffer. There is no device check here, so callers must have made
// one.
void CDirectGraphics::SelectBackBuffer() { device_->SetRenderTarget(nullptr); }

void CDirectGraphics::SelectMainTarget() {
  // BACK2 is looked up afresh on each call, so if the texture has gone, drawing falls back to the
  // back buffer.
  CTexture* back2 = back2Mode_ ? FindTexture("BACK2") : nullptr;
  if (back2 && back2->GetRenderTarget()) device_->SetRenderTarget(back2->GetRenderTarget());
  else SelectBackBuffer();
}

// Records the logical name along with the switch, which is how ClearRenderTarget finds its way
// back. A return of 0 still changes the target.
int32_t CDirectGraphics::SetRenderTarget(const std::string& name) {
  if (!device_) return 0;
  if (name == "DEFAULT") {
    SelectMainTarget();
    renderTargetName_ = "DEFAULT";
    return 1;
  }
  CTexture* texture = FindTexture(name);
  // Only render targets can be drawn into; any other name falls back to the back buffer.
  if (texture && texture->IsRenderTarget()) {
    device_->SetRenderTarget(texture->GetRenderTarget());
    renderTargetName_ = name;
    return 1;
  }
  SelectBackBuffer();
  renderTargetName_ = "DEFAULT";
  return 0;
}

int32_t CDirectGraphics::ClearRenderTarget(const std::string& name) {
  if (!device_) return 0;
  const bool isDefault = name == "DEFAULT";
  if (!isDefault) {
    CTexture* texture = FindTexture(name);
    if (!texture || !texture->IsRenderTarget()) return 0;  // never wipe the screen for a bad name
  }
  // Clearing works on the selected target, so the named one is selected for the moment and the
  // previous one put back afterwards.
  const std::string previous = renderTargetName_;
  SetRenderTarget(name);
  // Device setting 3 at 1 leaves the depth buffer out of the clear.
  const uint32_t flags = GetDeviceSettingItem(3) == 1 ? D3DCLEAR_TARGET : (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
  if (isDefault && !back2Mode_) {
    // On the back buffer just the viewport rectangle is cleared, to opaque black, and what lies
    // around it stays. Other targets are wiped whole to zero alpha, so untouched parts let the
    // picture beneath show when EndScene blends them.
    const D3DRECT rect{int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
                       int32_t(viewport_.Y + viewport_.Height)};
    device_->Clear(1, &rect, flags, 0xFF000000, 1.0f);
  } else {
    device_->Clear(0, nullptr, flags, 0x00000000, 1.0f);
  }
  SetRenderTarget(previous);
  return 1;
}

int32_t CDirectGraphics::SetUserRenderTarget(const std::string& name) {
  // The name is not checked here. It is used at the next BeginScene and lasts one frame, since
  // EndScene clears the flag; a name that is no render target makes BeginScene fall back.
  userRenderTarget_ = name;
  userRenderTargetSet_ = 1;
  return 1;
}

int32_t CDirectGraphics::SetBack2Mode(int32_t mode) {
  if (mode == 1) {
    // The mode stays off, and 0 is returned, if BACK2 does not exist yet, so the texture must be
    // created first.
    back2Mode_ = FindTexture("BACK2") ? 1 : 0;
    return back2Mode_;
  }
  back2Mode_ = 0;
  return 1;
}

int32_t CDirectGraphics::BeginScene() {
  if (!device_) return 0;
  // What the frame may queue for the driver is bounded from here to the present.
  device_->BeginFrame();
  CTexture* back2 = nullptr;
  if (back2Mode_) {
    ClearRenderTarget("BACK2");
    back2 = FindTexture("BACK2");
  }
  if (back2 && back2->GetRenderTarget()) {
    device_->SetRenderTarget(back2->GetRenderTarget());
  } else {
    ClearRenderTarget("DEFAULT");
    SetRenderTarget("DEFAULT");
  }
  // BACK2 may have been selected directly above, yet the name stays "DEFAULT", which resolves to
  // BACK2 while the mode is on.
  renderTargetName_ = "DEFAULT";
  if (userRenderTargetSet_) {
    ClearRenderTarget(userRenderTarget_);
    if (SetRenderTarget(userRenderTarget_)) renderTargetName_ = userRenderTarget_;
  }
  device_->SetTransform(D3DTS_VIEW, view_);
  // Runs after the stored view is set, so a registered camera's view replaces it for this frame.
  if (camera_) camera_->ComputeView();
  if (GetDeviceSettingItem(7) == 1) borderRepaint_ = 1;
  return 1;
}

void CDirectGraphics::DrawWholeScreen(CTexture* texture, float z) {
  // The size is fixed and does not follow the window's; 320, 240 is the middle of 640 x 480.
  texture->DrawRotated(0, 0, 640, 480, 320, 240, z, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
}

int32_t CDirectGraphics::EndScene() {
  if (!device_) return 0;
  // The frame's own drawing ends here: putting its targets on the screen is never cut short.
  device_->EndFrame();
  // The targets are laid over each other by alpha, whatever blend mode the frame's last drawing
  // left behind.
  SetBlendMode(kBlendAlpha);
  if (userRenderTargetSet_) {
    userRenderTargetSet_ = 0;
    CTexture* texture = FindTexture(userRenderTarget_);
    // The user target goes into the main target first, because with BACK2 on that is BACK2, which
    // is itself copied to the back buffer next. In the reverse order the user picture would miss
    // this frame.
    SelectMainTarget();
    if (texture) DrawWholeScreen(texture, 1.0f);
  }
  if (back2Mode_) {
    SelectBackBuffer();
    if (CTexture* back2 = FindTexture("BACK2")) DrawWholeScreen(back2, 1.0f);
  }
  device_->Present();
  // Counts down one per presented frame: the handlers and the mode switch set how many frames
  // remain.
  if (borderRepaint_ > 0) --borderRepaint_;
  return 1;
}

int32_t CDirectGraphics::Restore() {
  // Nothing is ever lost on OpenGL, so there is nothing to wait for and nothing to re-create.
  GraphicsLog("CDirectGraphics Restored");
  return 1;
}

void CDirectGraphics::SwitchScreenMode() {
  SetActive(1);
  // Desktop full screen and back on the same window and context; a display that refuses the switch
  // leaves the mode, the flag and the cursor as they are.
  if (window_ && !platform::SetFullScreen(window_, !fullScreen_)) return;
  // Render targets are released before the change and made again after it, once the flag and the
  // settings hold the new mode.
  if (textureManager_) textureManager_->ReleaseRenderTargets();
  if (fullScreen_) {
    GraphicsLog("WindowModeに変更します。");
    fullScreen_ = 0;
    GraphicsDevice::ShowCursor(true);
  } else {
    GraphicsLog("FullScreenModeに変更します。");
    fullScreen_ = 1;
    GraphicsDevice::ShowCursor(false);
  }
  // Only the settings in memory follow; the settings file is never written.
  if (CGameAppBase* app = GetGameApp()) app->GetDeviceSettings().fullScreen = fullScreen_;
  if (textureManager_) textureManager_->RecreateRenderTargets();
  if (device_) SetInitialState();
  borderRepaint_ = 5;
}

int32_t CDirectGraphics::OnActivateApp(WPARAM wparam, LPARAM) {
  SetActive(wparam != 0 ? 1 : 0);
  return 0;
}

int32_t CDirectGraphics::OnEnterMenuLoop(WPARAM, LPARAM) {
  SetActive(0);
  return 0;
}

int32_t CDirectGraphics::OnExitMenuLoop(WPARAM, LPARAM) {
  SetActive(1);
  return 0;
}

int32_t CDirectGraphics::OnKeyDown(WPARAM wparam, LPARAM lparam) {
  // Held keys repeat: the pause toggles once per press (bit 30 marks a repeat).
  const bool repeat = (static_cast<uint64_t>(lparam) >> 30) & 1;
  if (wparam == 'P' && !repeat) {
    CGameAppBase* app = GetGameApp();
    if (app) app->SetActive(app->IsActive() == 1 ? 0 : 1);
  } else if (wparam == VK_F12) {
    // Posted, not destroyed on the spot, so the window closes through the message queue after this
    // handler has returned.
    if (window_) PostMessage(window_, WM_CLOSE, 0, 0);
  }
  return 0;
}

int32_t CDirectGraphics::OnSysChar(WPARAM wparam, LPARAM) {
  // 13 is the Enter key; as a system character it arrives with Alt held.
  if (wparam == 13) SwitchScreenMode();
  return 0;
}

int32_t CDirectGraphics::OnPaint(WPARAM, LPARAM) {
  borderRepaint_ = 30;
  return 0;
}

int32_t CDirectGraphics::OnClose(WPARAM, LPARAM) {
  if (window_) {
    HWND window = window_;
    // window_ keeps its value, which is why the destructor tests the handle before destroying it.
    DestroyWindow(window);
  }
  return 1;
}

int32_t CDirectGraphics::OnDestroy(WPARAM, LPARAM) {
  // Puts the quit message in the queue, which is what ends a message loop.
  PostQuitMessage(0);
  return 0;
}

void CDirectGraphics::MaximisedSize(int32_t desktopWidth, int32_t desktopHeight, int32_t* width, int32_t* height) {
  // Finds the largest 4:3 size that fits the desktop. For 1920 x 1080, c is 1440, which fits,
  // giving 1440 x 1080; for 1280 x 1024, c is 1365, too wide, so the width rules and the result is
  // 1280 x 960.
  const int32_t c = 4 * desktopHeight / 3;
  if (c < desktopWidth) {
    *width = c;
    *height = desktopHeight;
  } else {
    *width = desktopWidth;
    *height = desktopWidth * 3 / 4;
  }
}

int32_t CDirectGraphics::OnGetMinMaxInfo(WPARAM, LPARAM lparam) {
  auto* info = reinterpret_cast<MinMaxInfo*>(lparam);
  int desktopWidth = 0, desktopHeight = 0;
  // Without a device or a known desktop size, the structure is left as the system filled it.
  if (!info || !device_ || !device_->GetDesktopSize(&desktopWidth, &desktopHeight)) return 0;
  MaximisedSize(desktopWidth, desktopHeight, &info->maxSizeX, &info->maxSizeY);
  return 0;
}
