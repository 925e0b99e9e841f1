#pragma once
// The drawing device: a small Direct3D 8 style device on OpenGL 3.3 core. It keeps the render states,
// the stage-0 texture states, transforms, light 0 and the material as Direct3D did and reproduces the
// fixed-function pipeline with one shader. Every render target is a framebuffer object whose row 0 is
// the top of the picture (as in Direct3D), the back buffer included; Present scales the back buffer
// into the window. Nothing outside platform/ sees SDL or GL: textures and targets are opaque objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/d3d_types.h"
#include "platform/gl/draw_log.h"
#include "platform/gl/frame_drawing_bound.h"
#include "platform/window.h"

namespace platform {

class GraphicsDevice;

// Something the device made: a texture, a render target. It may outlive its device: the device
// releases what it made when it goes, and a resource whose device is gone is inert (it updates
// nothing, binds as nothing and releases nothing); its sizes stay readable.
class DeviceResource {
 public:
  DeviceResource(const DeviceResource&) = delete;
  DeviceResource& operator=(const DeviceResource&) = delete;
  // False once the device that made it is gone.
  bool IsAlive() const { return device_ != nullptr; }
  GraphicsDevice* GetDevice() const { return device_; }

 protected:
  explicit DeviceResource(GraphicsDevice* device);
  virtual ~DeviceResource();
  // For the derived destructor: releases the GL objects while the device lives.
  void Release();
  // Deletes the GL objects; the device's context is current.
  virtual void ReleaseObjects() = 0;
  GraphicsDevice* device_;

 private:
  friend class GraphicsDevice;
};

// A texture on the device: RGBA8 texels, row 0 at v = 0. Destroying it unbinds it from the device.
class DeviceTexture : public DeviceResource {
 public:
  ~DeviceTexture() override;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Replaces all texels; pixels are ARGB words (0xAARRGGBB), row 0 first, width x height of them.
  void Update(const uint32_t* argb);

 private:
  friend class GraphicsDevice;
  friend class DeviceRenderTarget;
  DeviceTexture(GraphicsDevice* device, unsigned name, int width, int height);
  void ReleaseObjects() override;
  unsigned name_;
  int width_, height_;
};

// A render target: a colour texture (sampled like any texture) and, optionally, a 16-bit depth buffer.
class DeviceRenderTarget : public DeviceResource {
 public:
  ~DeviceRenderTarget() override;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool HasDepth() const { return depth_ != 0; }
  bool HasAlpha() const { return hasAlpha_; }
  DeviceTexture* GetTexture() const { return texture_.get(); }

 private:
  friend class GraphicsDevice;
  DeviceRenderTarget(GraphicsDevice* device, int width, int height);
  void ReleaseObjects() override;
  int width_, height_;
  bool hasAlpha_ = true;
  unsigned framebuffer_ = 0, depth_ = 0;
  std::unique_ptr<DeviceTexture> texture_;
};

// A mesh's vertices and its subsets' triangle-list indices, kept on the device: uploaded and checked
// once when made, then drawn subset by subset without sending anything again.
class DeviceMesh : public DeviceResource {
 public:
  ~DeviceMesh() override;
  uint32_t GetVertexFormat() const { return fvf_; }
  uint32_t GetVertexCount() const { return vertexCount_; }
  uint32_t GetSubsetCount() const { return static_cast<uint32_t>(subsets_.size()); }
  uint32_t GetTriangleCount(uint32_t subset) const {
    return subset < subsets_.size() ? subsets_[subset].count / 3 : 0;
  }

 private:
  friend class GraphicsDevice;
  struct Subset {
    uint32_t first = 0, count = 0;  // in indices
  };
  DeviceMesh(GraphicsDevice* device, uint32_t fvf, uint32_t stride, uint32_t vertexCount);
  void ReleaseObjects() override;
  uint32_t fvf_, stride_, vertexCount_;
  std::vector<Subset> subsets_;
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

class GraphicsDevice {
 public:
  // Makes a GL 3.3 core context on the window (created with WS_OPENGL) and a back buffer of the given
  // size with depth. With a null window the device opens a hidden window of its own (headless tools
  // and tests). Null on failure, with the reason in *error.
  static std::unique_ptr<GraphicsDevice> Create(HWND window, int width, int height,
                                                std::string* error = nullptr);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  std::string GetRendererName() const;
  bool IsSoftwareRenderer() const;
  int GetMaxTextureSize() const { return maxTextureSize_; }

  // Textures from ARGB words (null pixels: all zero). Null when the size is <= 0 or above the limit,
  // or when the driver could not allocate it.
  std::unique_ptr<DeviceTexture> CreateTexture(int width, int height, const uint32_t* argb);
  // Render targets start cleared to 0 (colour) and 1 (depth). Without alpha the colour samples a = 1.
  // Null when the size is out of range or the driver could not allocate it.
  std::unique_ptr<DeviceRenderTarget> CreateRenderTarget(int width, int height, bool withDepth,
                                                         bool withAlpha = true);

  // Retained buffers of a mesh: vertexCount records of the format and, per subset, triangle-list
  // indices (a count not a multiple of 3 drops the rest). Null for an unknown format or a short
  // stride, an index past the vertices, or when the driver cannot allocate them.
  std::unique_ptr<DeviceMesh> CreateMesh(uint32_t fvf, uint32_t stride, uint32_t vertexCount, const void* vertices,
                                         const std::vector<std::vector<uint32_t>>& subsets);

  DeviceRenderTarget* GetBackBuffer() { return backBuffer_.get(); }
  // Selects a target (null: the back buffer); the viewport becomes the whole target.
  void SetRenderTarget(DeviceRenderTarget* target);
  DeviceRenderTarget* GetRenderTarget() const { return target_; }

  void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
  void SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const;
  void SetTexture(uint32_t stage, DeviceTexture* texture);  // only stage 0 samples
  DeviceTexture* GetTexture(uint32_t stage) const;
  void SetVertexShader(uint32_t fvf);
  uint32_t GetVertexShader() const { return fvf_; }
  void SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
  D3DMATRIX GetTransform(D3DTRANSFORMSTATETYPE type) const;
  // Refused (false, the previous viewport stays) when it does not fit inside the current target.
  bool SetViewport(const D3DVIEWPORT8& viewport);
  D3DVIEWPORT8 GetViewport() const { return viewport_; }
  void SetLight(uint32_t index, const D3DLIGHT8& light);
  void LightEnable(uint32_t index, bool enable);
  void SetMaterial(const D3DMATERIAL8& material);
  D3DMATERIAL8 GetMaterial() const { return material_; }

  // Draws from caller memory with the current vertex format. Zero primitives draw nothing.
  void DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                       uint32_t stride);
  void DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t vertexCount, uint32_t primitiveCount,
                              const uint32_t* indices, const void* vertices, uint32_t stride);
  // Draws one subset of a retained mesh of this device with the current states; the vertex format
  // becomes the mesh's.
  void DrawMeshSubset(const DeviceMesh& mesh, uint32_t subset);
  // Clears the rectangles (none: the whole viewport), each clipped to the viewport. The depth part is
  // skipped on a target without depth.
  void Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z);

  // A frame's drawing begins: from here to its end (EndFrame, or the next Present) its draws and
  // clears are counted, and past the frame's bound (frame_drawing_bound.h) they are cut. Outside a
  // frame nothing is.
  void BeginFrame() { frameBound_.Begin(); }
  void EndFrame() { frameBound_.End(); }
  const FrameDrawingBound& GetFrameBound() const { return frameBound_; }
  // Copies the back buffer into the window's client area, 4:3 letterboxed, and swaps. With no visible
  // window (the device's own hidden one) it only finishes the frame. The frame ends.
  void Present();
  // Pixels of a rectangle of a target (null: the current one) as ARGB words, row 0 the top row.
  // False when the rectangle does not fit.
  bool ReadPixels(DeviceRenderTarget* target, int x, int y, int width, int height,
                  std::vector<uint32_t>* argb);

  // The window's own framebuffer as the last Present left it (where swapping keeps it, as on a
  // single-buffered surface), as ARGB words with row 0 the top row. False for the device's hidden
  // window and when the rectangle does not fit the drawable area.
  bool ReadWindowPixels(int x, int y, int width, int height, std::vector<uint32_t>* argb);

  // Test seams, both off by default and independent of each other. Recording appends every
  // DrawPrimitiveUP and DrawIndexedPrimitiveUP call to the draw log; skipping submission keeps the
  // calls (and their checks) but sends nothing to GL, so nothing is drawn.
  void SetDrawRecording(bool on) { recording_ = on; }
  bool IsDrawRecording() const { return recording_; }
  void SetDrawSubmission(bool on) { submitting_ = on; }
  bool IsDrawSubmission() const { return submitting_; }
  const std::vector<DrawRecord>& GetDrawLog() const { return drawLog_; }
  void ClearDrawLog() { drawLog_.clear(); }
  // Test seam: while on, every texture and render-target allocation fails as if the driver had no
  // memory for it.
  void SetAllocationFailure(bool on) { failAllocations_ = on; }

  // The swap interval of the device's context (0: presenting never waits for the display).
  int GetSwapInterval() const;

  static void ShowCursor(bool show);
  // The usable desktop area of the window's display; false when unknown.
  bool GetDesktopSize(int* width, int* height) const;

 private:
  GraphicsDevice() = default;
  friend class DeviceResource;
  friend class DeviceTexture;
  friend class DeviceRenderTarget;
  friend class DeviceMesh;
  struct Impl;
  // Drops a resource that is going: unbinds it and stops tracking it.
  void Forget(DeviceResource* resource);
  void BindTarget(DeviceRenderTarget* target);
  void ApplyState(bool pretransformed);
  void SetupAttributes(uint32_t fvf, const void* vertices, uint32_t stride, uint32_t count);
  DrawRecord& Record(DrawRecord::Kind kind, D3DPRIMITIVETYPE type, uint32_t primitiveCount, uint32_t stride);
  // How many of a draw's `count` vertices (indices, when given, picking them) the frame may still
  // queue (frame_drawing_bound.h).
  uint32_t AdmitDraw(D3DPRIMITIVETYPE type, const void* vertices, uint32_t stride, uint32_t count,
                     const uint32_t* indices);
  uint64_t ViewportArea() const { return uint64_t{viewport_.Width} * viewport_.Height; }

  std::unique_ptr<Impl> impl_;
  int maxTextureSize_ = 0;
  std::unique_ptr<DeviceRenderTarget> backBuffer_;
  DeviceRenderTarget* target_ = nullptr;
  uint32_t renderStates_[D3DRS_COUNT] = {};
  uint32_t stageStates_[D3DTSS_COUNT] = {};
  DeviceTexture* texture_ = nullptr;
  uint32_t fvf_ = 0;
  D3DMATRIX world_, view_, projection_;
  D3DVIEWPORT8 viewport_;
  D3DLIGHT8 light_;
  bool lightEnabled_ = false;
  D3DMATERIAL8 material_;
  // Whether the GL allocations made since the last call all succeeded (clears GL's error flags).
  bool AllocationsSucceeded();

  FrameDrawingBound frameBound_;
  bool failAllocations_ = false;
  bool recording_ = false;
  bool submitting_ = true;
  std::vector<DrawRecord> drawLog_;
};

}  // namespace platform
