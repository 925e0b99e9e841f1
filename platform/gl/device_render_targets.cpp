// Render targets: framebuffer objects with a colour texture and an optional depth buffer, their
// selection and clearing.
#include <algorithm>

#include "platform/gl/graphics_device_impl.h"

namespace platform {

DeviceRenderTarget::DeviceRenderTarget(GraphicsDevice* device, int width, int height)
    : DeviceResource(device), width_(width), height_(height) {}

DeviceRenderTarget::~DeviceRenderTarget() { Release(); }

// The colour texture is not deleted here: it is a DeviceTexture, a resource of its own that
// releases its name itself.
void DeviceRenderTarget::ReleaseObjects() {
  GLuint fb = framebuffer_, rb = depth_;
  if (fb) glDeleteFramebuffers(1, &fb);
  if (rb) glDeleteRenderbuffers(1, &rb);
  framebuffer_ = 0;
  depth_ = 0;
}

std::unique_ptr<DeviceRenderTarget> GraphicsDevice::CreateRenderTarget(int width, int height, bool withDepth,
                                                                       bool withAlpha) {
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return nullptr;
  std::unique_ptr<DeviceRenderTarget> target(new DeviceRenderTarget(this, width, height));
  target->hasAlpha_ = withAlpha;
  AllocationsSucceeded();  // errors of earlier calls are not this target's
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Only level 0 is ever given. With GL's default maximum level, a mipmapping filter would find
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name_ : 0);
  // Each GL name is handed to the target as soon as it exists, so a failure further down frees it
  // when the target is destroyed.
  target->texture_.reset(new DeviceTexture(this, tex, width, height));
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  target->framebuffer_ = fb;
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (withDepth) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
    target->depth_ = rb;
  }
  const bool complete =
      AllocationsSucceeded() && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Storage made without data has undefined contents. glClear obeys the scissor and the write
  // masks, so these are opened first to reach every pixel; depth starts at 1, the far end.
  if (complete) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
    glEnable(GL_SCISSOR_TEST);
  }
  // The selected target is bound again on failure as well as on success, so creating a target
  // never redirects later draws.
  glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->framebuffer_ : 0);
  if (!complete) return nullptr;
  return target;
}

void GraphicsDevice::BindTarget(DeviceRenderTarget* target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer_ : 0);
}

// A null target, or one of another device, selects the back buffer. If there is none, target_
// becomes null and clears and mesh draws are refused. The viewport is reset to the whole target
// each time, so a smaller one has to be set after this call.
void GraphicsDevice::SetRenderTarget(DeviceRenderTarget* target) {
  if (!target || target->device_ != this) target = backBuffer_.get();
  target_ = target;
  if (!target) return;
  BindTarget(target);
  viewport_ = D3DVIEWPORT8{0, 0, static_cast<uint32_t>(target->width_), static_cast<uint32_t>(target->height_),
                           0.0f, 1.0f};
  impl_->uniformsDirty = true;
}

void GraphicsDevice::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z) {
  if (!target_) return;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  // Asking for a depth clear on a target without depth is ignored; if nothing else was asked for,
  // the call ends here.
  if ((flags & D3DCLEAR_ZBUFFER) && target_->HasDepth()) mask |= GL_DEPTH_BUFFER_BIT;
  if (!mask) return;
  // The colour is packed as ARGB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha 128 / 255,
  // about 0.5.
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
               ((color >> 24) & 0xFF) / 255.0f);
  glClearDepth(std::clamp(z, 0.0f, 1.0f));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const int vx0 = int(viewport_.X), vy0 = int(viewport_.Y);
  const int vx1 = vx0 + int(viewport_.Width), vy1 = vy0 + int(viewport_.Height);
  // Rectangles are cut to the viewport: with a viewport 640 wide, one from x 600 to 700 clears 600
  // to 640. Each is charged separately, so overlaps count twice, and after one is refused in an
  // open frame the rest are skipped too.
  auto clearRect = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, vx0);
    y0 = std::max(y0, vy0);
    x1 = std::min(x1, vx1);
    y1 = std::min(y1, vy1);
    // A clear fills its pixels as a draw does, and counts in the frame's bound alike.
    if (x1 <= x0 || y1 <= y0 || !frameBound_.AdmitWhole(uint64_t(x1 - x0) * uint64_t(y1 - y0), 0)) return;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(mask);
  };
  if (rectCount == 0 || !rects) {
    clearRect(vx0, vy0, vx1, vy1);
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  // The scissor returns to the viewport and the depth mask to the render state, since both were
  // changed for the clear.
  glScissor(vx0, vy0, int(viewport_.Width), int(viewport_.Height));
  glDepthMask(renderStates_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
}

}  // namespace platform
