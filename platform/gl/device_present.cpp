// Showing the back buffer in the window, and reading pixels back from targets and the window.
#include <algorithm>

#include "platform/gl/graphics_device_impl.h"

namespace platform {

void GraphicsDevice::Present() {
  frameBound_.End();
  if (!backBuffer_) return;
  if (impl_->ownsWindow) {
    glFlush();
    return;
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(impl_->window, &width, &height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_->framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (width > 0 && height > 0) {
    const int bw = backBuffer_->width_, bh = backBuffer_->height_;
    // Largest picture of the back buffer's shape that fits, centred (letterbox or pillarbox).
    int w = width, h = static_cast<int>(static_cast<int64_t>(width) * bh / bw);
    if (h > height) {
      h = height;
      w = static_cast<int>(static_cast<int64_t>(height) * bw / bh);
    }
    const int x = (width - w) / 2, y = (height - h) / 2;
    // The back buffer's row 0 is the top; the window's is the bottom.
    glBlitFramebuffer(0, 0, bw, bh, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT,
                      (w == bw && h == bh) ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(impl_->window);
  glEnable(GL_SCISSOR_TEST);
  BindTarget(target_);
}

bool GraphicsDevice::ReadPixels(DeviceRenderTarget* target, int x, int y, int width, int height,
                                std::vector<uint32_t>* argb) {
  if (!target) target = target_;
  if (!target || target->device_ != this || !argb || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > target->width_ ||
      y + height > target->height_)
    return false;
  argb->assign(static_cast<size_t>(width) * height, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb->data());
  BindTarget(target_);
  return true;
}

bool GraphicsDevice::ReadWindowPixels(int x, int y, int width, int height, std::vector<uint32_t>* argb) {
  if (!impl_->window || impl_->ownsWindow || !argb) return false;
  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(impl_->window, &drawableWidth, &drawableHeight);
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > drawableWidth || y + height > drawableHeight)
    return false;
  std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);  // its read buffer is the one Present drew into
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, drawableHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               bottomUp.data());
  BindTarget(target_);
  // The window's row 0 is its bottom row.
  argb->resize(bottomUp.size());
  for (int row = 0; row < height; ++row)
    std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(height - 1 - row) * width, width,
                argb->begin() + static_cast<ptrdiff_t>(row) * width);
  return true;
}

}  // namespace platform
