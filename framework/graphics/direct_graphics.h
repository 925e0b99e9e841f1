#pragma once
// The main window and owner of the drawing device: creates both, sets the fixed 3-D state every
// drawing call relies on, and offers the state operations all drawing code uses (blend modes,
// filters, material, viewport with projection, fog, named render targets), the per-frame BeginScene /
// EndScene, and the program-wide keys P (pause), F12 (quit) and Alt+Enter (full screen).
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/window_base.h"
#include "framework/graphics/blend_mode.h"
#include "platform/gl/d3dx_math.h"
#include "platform/gl/graphics_device.h"

class CTextureManager;
class CTexture;
class CCamera;

class CDirectGraphics : public CWindowBase {
 public:
  CDirectGraphics();
  ~CDirectGraphics() override;

  // Creates the window (client width x height) and the device. 1 or 0.
  int32_t Init(const std::string& title, int32_t fullScreen, int32_t width, int32_t height, int32_t icon);
  // Without a window of its own: the device draws into a hidden one (tools and tests).
  int32_t InitHeadless(int32_t width, int32_t height);

  platform::GraphicsDevice* GetDevice() const { return device_.get(); }

  void SetBlendMode(int32_t mode);
  void SetTextureFilter(int32_t mode);
  void SetMaterial(float diffuse, float ambient, float emissive, float alpha);
  void SetMaterialColors(float emissiveRed, float emissiveGreen, float emissiveBlue, float diffuse, float ambient);
  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  // Selecting a render target resets the device's viewport to the whole target: this sets the last
  // viewport set again, for code that switches targets inside a clipped pass.
  void ReapplyViewport();
  void SetFog(int32_t on, float start, float end, platform::D3DCOLOR color);

  int32_t BeginScene();
  int32_t EndScene();
  int32_t SetRenderTarget(const std::string& name);
  int32_t ClearRenderTarget(const std::string& name);
  std::string GetRenderTargetName() const { return renderTargetName_; }
  int32_t SetUserRenderTarget(const std::string& name);
  // The target the coming scene (or the one under way) is captured into; empty when none is set.
  std::string GetUserRenderTarget() const { return userRenderTargetSet_ ? userRenderTarget_ : std::string(); }
  int32_t SetBack2Mode(int32_t mode);
  // Device loss never happens on OpenGL: nothing is lost, so nothing is re-created.
  int32_t Restore();
  void SwitchScreenMode();

  // Fields other parts read or write.
  int32_t GetScreenWidth() const { return screenWidth_; }
  int32_t GetScreenHeight() const { return screenHeight_; }
  int32_t IsFullScreen() const { return fullScreen_; }
  int32_t GetBorderRepaintCounter() const { return borderRepaint_; }
  void SetBorderRepaintCounter(int32_t frames) { borderRepaint_ = frames; }
  const platform::D3DXVECTOR3& GetEye() const { return eye_; }
  void SetEye(const platform::D3DXVECTOR3& eye) { eye_ = eye; }
  const platform::D3DXMATRIX& GetViewMatrix() const { return view_; }
  void SetViewMatrix(const platform::D3DXMATRIX& view) { view_ = view; }
  const platform::D3DXMATRIX& GetProjectionMatrix() const { return projection_; }
  const platform::D3DVIEWPORT8& GetRememberedViewport() const { return viewport_; }
  double GetNear() const { return near_; }
  double GetFar() const { return far_; }
  // The clip distances of later projections; a near value of 10 or less becomes 10.
  void SetPerspectiveClip(double nearDistance, double farDistance);
  int32_t IsBack2Mode() const { return back2Mode_; }
  CTextureManager* GetTextureManager() const { return textureManager_; }
  void RegisterTextureManager(CTextureManager* manager) { textureManager_ = manager; }
  CCamera* GetCamera() const { return camera_; }
  void RegisterCamera(CCamera* camera) { camera_ = camera; }

  // Window handlers.
  int32_t OnActivateApp(platform::WPARAM, platform::LPARAM) override;
  int32_t OnEnterMenuLoop(platform::WPARAM, platform::LPARAM) override;
  int32_t OnExitMenuLoop(platform::WPARAM, platform::LPARAM) override;
  int32_t OnKeyDown(platform::WPARAM, platform::LPARAM) override;
  int32_t OnSysChar(platform::WPARAM, platform::LPARAM) override;
  int32_t OnPaint(platform::WPARAM, platform::LPARAM) override;
  int32_t OnClose(platform::WPARAM, platform::LPARAM) override;
  int32_t OnDestroy(platform::WPARAM, platform::LPARAM) override;
  int32_t OnGetMinMaxInfo(platform::WPARAM, platform::LPARAM) override;

  // The maximised size for a desktop area: 4:3, as large as fits.
  static void MaximisedSize(int32_t desktopWidth, int32_t desktopHeight, int32_t* width, int32_t* height);

 private:
  int32_t CreateDevice(platform::HWND window);
  void SetInitialState();
  // Selects the main picture: "BACK2" in BACK2 mode when it exists, else the back buffer.
  void SelectMainTarget();
  void SelectBackBuffer();
  // The texture manager's texture of the name, or null (no log line).
  CTexture* FindTexture(const std::string& name) const;
  void DrawWholeScreen(CTexture* texture, float z);

  int32_t screenWidth_ = 0, screenHeight_ = 0;
  int32_t fullScreen_ = 0;
  int32_t borderRepaint_ = 1;
  platform::D3DXVECTOR3 eye_{0, 300, 800};
  platform::D3DXMATRIX view_{}, projection_{};
  platform::D3DVIEWPORT8 viewport_{};
  double near_ = 10.0, far_ = 1500.0;
  int32_t back2Mode_ = 0;
  std::string userRenderTarget_;
  int32_t userRenderTargetSet_ = 0;
  std::string renderTargetName_ = "DEFAULT";
  CTextureManager* textureManager_ = nullptr;
  CCamera* camera_ = nullptr;
  std::unique_ptr<platform::GraphicsDevice> device_;
};

// The one graphics object, set by its constructor and cleared by its destructor.
CDirectGraphics* GetDirectGraphics();

// Item 0..7 of the application's "Device" settings; 0 without an application object.
int32_t GetDeviceSettingItem(int32_t index);
