// Device resources in general and textures in particular: made by the device, released by it when
// it goes, inert afterwards.
#include <vector>

#include "platform/gl/graphics_device_impl.h"

namespace platform {

DeviceResource::DeviceResource(GraphicsDevice* device) : device_(device) {
  if (device_) device_->impl_->resources.insert(this);
}

DeviceResource::~DeviceResource() = default;

void DeviceResource::Release() {
  if (!device_) return;  // the device went first and released the GL objects itself
  ScopedContext current(device_->impl_->window, device_->impl_->context);
  device_->Forget(this);
  ReleaseObjects();
  device_ = nullptr;
}

void GraphicsDevice::Forget(DeviceResource* resource) {
  if (texture_ && static_cast<DeviceResource*>(texture_) == resource) {
    texture_ = nullptr;
    glBindTexture(GL_TEXTURE_2D, 0);
    impl_->uniformsDirty = true;
  }
  if (target_ && static_cast<DeviceResource*>(target_) == resource) {
    if (target_ != backBuffer_.get()) SetRenderTarget(nullptr);
    if (static_cast<DeviceResource*>(target_) == resource) target_ = nullptr;
  }
  impl_->resources.erase(resource);
}

bool GraphicsDevice::AllocationsSucceeded() {
  bool ok = true;
  // GL keeps one flag per kind of error; a lost context would report forever, hence the bound.
  for (int i = 0; i < 16; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    ok = false;
  }
  return ok && !failAllocations_;
}

DeviceTexture::DeviceTexture(GraphicsDevice* device, unsigned name, int width, int height)
    : DeviceResource(device), name_(name), width_(width), height_(height) {}

DeviceTexture::~DeviceTexture() { Release(); }

void DeviceTexture::ReleaseObjects() {
  GLuint n = name_;
  glDeleteTextures(1, &n);
  name_ = 0;
}

void DeviceTexture::Update(const uint32_t* argb) {
  if (!device_ || !argb) return;
  ScopedContext current(device_->impl_->window, device_->impl_->context);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, device_->texture_ ? device_->texture_->name_ : 0);
}

std::unique_ptr<DeviceTexture> GraphicsDevice::CreateTexture(int width, int height, const uint32_t* argb) {
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return nullptr;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  std::vector<uint32_t> zeros;
  if (!argb) {
    zeros.assign(static_cast<size_t>(width) * height, 0);
    argb = zeros.data();
  }
  AllocationsSucceeded();  // errors of earlier calls are not this texture's
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name_ : 0);
  std::unique_ptr<DeviceTexture> texture(new DeviceTexture(this, name, width, height));
  if (!AllocationsSucceeded()) return nullptr;  // a texture the driver could not make is no texture
  return texture;
}

}  // namespace platform
