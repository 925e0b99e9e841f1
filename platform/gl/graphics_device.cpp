/*
 * Builds the GL context and the objects the draws share, holds Direct3D-style state, and turns
 * draw calls from caller memory into GL draws. The setters mostly just store a value and mark the
 * uniforms dirty; the GL work waits for the next draw. A draw is checked, logged if recording is
 * on, measured against the frame's bound, and then goes through ApplyState and SetupAttributes to
 * GL. GL calls act on whichever context is current, so the device's own has to be current when
 * drawing. Resources point back to their device, and its destructor cuts those links.
 */
#include "platform/gl/graphics_device.h"

#include <algorithm>

#include "platform/gl/d3dx_math.h"
#include "platform/gl/gl_driver.h"
#include "platform/gl/graphics_device_impl.h"
#include "platform/sdl_window.h"

namespace platform {

// Each failure returns early and lets the half-built device's destructor clean up, so whatever is
// made goes into impl at once.
std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(HWND handle, int width, int height, std::string* error) {
  std::string ignored;
  // From here on error can be written without a null test.
  if (!error) error = &ignored;
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
  device->impl_ = std::make_unique<Impl>();
  Impl& impl = *device->impl_;
  if (width <= 0 || height <= 0) {
    *error = "bad back buffer size";
    return nullptr;
  }
  SDL_Window* window = nullptr;
  if (handle) {
    window = GetSdlWindow(handle);
    if (!window) {
      *error = "the window has no display surface";
      return nullptr;
    }
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before either call below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (!window) {
    window = SDL_CreateWindow("sorvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      *error = SDL_GetError();
      return nullptr;
    }
    // Set straight after creation so that a later failure still destroys the hidden window. A
    // caller's window is left alone.
    impl.ownsWindow = true;
  }
  impl.window = window;
  // Comes before the context, so that the process holds its own load of the driver by the time a
  // context uses it.
  KeepGlDriverLoaded();
  impl.context = SDL_GL_CreateContext(window);
  if (!impl.context) {
    *error = SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, impl.context) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  // Frames are paced by the engine's own timer alone: presenting must never wait for the display.
  SDL_GL_SetSwapInterval(0);

  impl.program = BuildShaderProgram(impl.u, error);
  if (!impl.program) return nullptr;
  // glUniform calls write to the program in use, so this has to come before the texture unit is
  // set.
  glUseProgram(impl.program);
  glUniform1i(impl.u[kTexture], 0);

  // The core profile draws only with a vertex array bound. The vertex array also remembers the
  // index buffer binding, so it must be bound before indexBuffer is.
  glGenVertexArrays(1, &impl.vertexArray);
  glBindVertexArray(impl.vertexArray);
  glGenBuffers(1, &impl.vertexBuffer);
  glGenBuffers(1, &impl.indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, impl.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl.indexBuffer);
  glGenSamplers(1, &impl.sampler);
  // A bound sampler object overrides the filter and wrap settings of the texture on unit 0, so the
  // stage states hold for whichever texture is bound there.
  glBindSampler(0, impl.sampler);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device->maxTextureSize_);
  // The test is switched on here, and ApplyState moves its rectangle to the viewport at each draw.
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);

  // Direct3D 8's defaults for the states the engine reads without setting.
  uint32_t* rs = device->renderStates_;
  // Written straight into the array: uniformsDirty starts true, so the first draw uploads them
  // anyway. States not listed keep the array's initial zero, which leaves blending, alpha test and
  // fog off.
  rs[D3DRS_ZENABLE] = 0;
  rs[D3DRS_FILLMODE] = 3;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Float states are kept as their bit patterns; ApplyState turns them back with AsFloat.
  rs[D3DRS_FOGEND] = 0x3F800000;  // 1.0f
  rs[D3DRS_FOGDENSITY] = 0x3F800000;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  uint32_t* ts = device->stageStates_;
  ts[D3DTSS_COLOROP] = D3DTOP_MODULATE;
  ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  ts[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
  ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
  ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
  ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  D3DXMatrixIdentity(&device->world_);
  D3DXMatrixIdentity(&device->view_);
  D3DXMatrixIdentity(&device->projection_);
  device->material_.Diffuse = {1, 1, 1, 1};

  device->backBuffer_ = device->CreateRenderTarget(width, height, true, true);
  if (!device->backBuffer_) {
    *error = "back buffer could not be made";
    return nullptr;
  }
  // Needs backBuffer_ in place. It makes the back buffer the current target, without which draws
  // and SetViewport would be refused.
  device->SetRenderTarget(nullptr);
  return device;
}

// Also runs for a device that Create gave up on, so the context may be null and object names may
// be 0, which the glDelete calls ignore.
GraphicsDevice::~GraphicsDevice() {
  if (!impl_) return;
  if (impl_->context) {
    ScopedContext current(impl_->window, impl_->context);
    // These two pointers own nothing. They are cleared first so that neither is left pointing at a
    // resource that is going.
    texture_ = nullptr;
    target_ = nullptr;
    backBuffer_.reset();
    // What outlives the device becomes inert: its GL objects go with the context.
    for (DeviceResource* resource : impl_->resources) {
      // Has to run while the context is current. Clearing device_ afterwards is what tells the
      // resource's own destructor that nothing is left to release.
      resource->ReleaseObjects();
      resource->device_ = nullptr;
    }
    impl_->resources.clear();
    glDeleteSamplers(1, &impl_->sampler);
    glDeleteBuffers(1, &impl_->vertexBuffer);
    glDeleteBuffers(1, &impl_->indexBuffer);
    glDeleteVertexArrays(1, &impl_->vertexArray);
    if (impl_->program) glDeleteProgram(impl_->program);
  }
  // A separate block, so that ScopedContext has ended before the context it refers to is deleted.
  if (impl_->context) {
    // Unbinds the context if it is still current on this thread, so that it is not deleted while
    // in use.
    if (SDL_GL_GetCurrentContext() == impl_->context) SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
  }
  if (impl_->ownsWindow && impl_->window) SDL_DestroyWindow(impl_->window);
  // SDL's video stays up: quitting it would unload the GL driver that the next device loads again.
}

// SDL reports the interval of the current context, so the device's own is made current for the
// question.
int GraphicsDevice::GetSwapInterval() const {
  ScopedContext current(impl_->window, impl_->context);
  return SDL_GL_GetSwapInterval();
}

// Asks the current context; GL answers null when there is none, and the result is then an empty
// string.
std::string GraphicsDevice::GetRendererName() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Looks for a software rasteriser's name anywhere in the renderer string, with case significant.
// An empty name counts as hardware.
bool GraphicsDevice::IsSoftwareRenderer() const {
  const std::string name = GetRendererName();
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("Software") != std::string::npos;
}

void GraphicsDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  // An unchanged value returns before the dirty mark, so setting the same state again does not
  // cost an upload of the uniforms at the next draw.
  if (state >= D3DRS_COUNT || renderStates_[state] == value) return;
  renderStates_[state] = value;
  impl_->uniformsDirty = true;
}

uint32_t GraphicsDevice::GetRenderState(D3DRENDERSTATETYPE state) const {
  return state < D3DRS_COUNT ? renderStates_[state] : 0;
}

void GraphicsDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (stage != 0 || type >= D3DTSS_COUNT || stageStates_[type] == value) return;
  stageStates_[type] = value;
  impl_->uniformsDirty = true;
}

uint32_t GraphicsDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const {
  // Only stage 0 is stored. Later stages report their operations as disabled and their other
  // states as 0.
  if (stage != 0) return type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP ? uint32_t{D3DTOP_DISABLE} : 0u;
  return type < D3DTSS_COUNT ? stageStates_[type] : 0;
}

void GraphicsDevice::SetTexture(uint32_t stage, DeviceTexture* texture) {
  // Replaced before the comparison below, so a dead texture unbinds the current one just as null
  // does.
  if (texture && texture->device_ != this) texture = nullptr;  // another device's, or a dead one's
  if (stage != 0 || texture_ == texture) return;
  texture_ = texture;
  // Bound at once, not in ApplyState; the dirty mark is for the uniforms that depend on the
  // texture, such as kHasTexture.
  glBindTexture(GL_TEXTURE_2D, texture ? texture->name_ : 0);
  impl_->uniformsDirty = true;
}

DeviceTexture* GraphicsDevice::GetTexture(uint32_t stage) const { return stage == 0 ? texture_ : nullptr; }

void GraphicsDevice::SetVertexShader(uint32_t fvf) {
  if (fvf_ == fvf) return;
  fvf_ = fvf;
  // The format decides whether diffuse colour comes from the vertices, which is a uniform.
  impl_->uniformsDirty = true;
}

void GraphicsDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
  if (type == D3DTS_WORLD) world_ = matrix;
  else if (type == D3DTS_VIEW) view_ = matrix;
  else if (type == D3DTS_PROJECTION) projection_ = matrix;
  else return;
  impl_->uniformsDirty = true;
}

D3DMATRIX GraphicsDevice::GetTransform(D3DTRANSFORMSTATETYPE type) const {
  if (type == D3DTS_WORLD) return world_;
  if (type == D3DTS_VIEW) return view_;
  if (type == D3DTS_PROJECTION) return projection_;
  D3DMATRIX identity;
  // Unknown types, which SetTransform ignores, read as identity.
  return *D3DXMatrixIdentity(&identity);
}

bool GraphicsDevice::SetViewport(const D3DVIEWPORT8& viewport) {
  if (!target_) return false;
  // Summed in 64 bits so that a huge origin cannot wrap: X 0xFFFFFFFF with Width 2 would give 1 in
  // 32 bits and appear to fit.
  const uint64_t right = uint64_t{viewport.X} + viewport.Width;
  const uint64_t bottom = uint64_t{viewport.Y} + viewport.Height;
  // The depth limits are tested in negated form so that a NaN is refused too: a plain MinZ < 0
  // would be false for NaN and let it through.
  if (viewport.Width == 0 || viewport.Height == 0 || right > static_cast<uint64_t>(target_->width_) ||
      bottom > static_cast<uint64_t>(target_->height_) || !(viewport.MinZ >= 0.0f) ||
      !(viewport.MaxZ <= 1.0f) || viewport.MinZ > viewport.MaxZ)
    return false;
  viewport_ = viewport;
  impl_->uniformsDirty = true;
  return true;
}

void GraphicsDevice::SetLight(uint32_t index, const D3DLIGHT8& light) {
  if (index != 0) return;  // the engine lights with light 0 only
  light_ = light;
  impl_->uniformsDirty = true;
}

void GraphicsDevice::LightEnable(uint32_t index, bool enable) {
  if (index != 0) return;
  lightEnabled_ = enable;
  impl_->uniformsDirty = true;
}

void GraphicsDevice::SetMaterial(const D3DMATERIAL8& material) {
  material_ = material;
  impl_->uniformsDirty = true;
}

// Copies the state as it stands at the call. The caller fills in accepted, the vertices and the
// indices. The reference points into drawLog_, so it holds only until the next record is added or
// the log is cleared.
DrawRecord& GraphicsDevice::Record(DrawRecord::Kind kind, D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                   uint32_t stride) {
  DrawRecord& r = drawLog_.emplace_back();
  r.kind = kind;
  r.type = type;
  r.primitiveCount = primitiveCount;
  r.fvf = fvf_;
  r.stride = stride;
  r.texture = texture_;
  // The size is copied so that it can still be read from the log after the texture is gone.
  r.textureWidth = texture_ ? texture_->GetWidth() : 0;
  r.textureHeight = texture_ ? texture_->GetHeight() : 0;
  const uint32_t* ts = stageStates_;
  r.colorOp = ts[D3DTSS_COLOROP];
  r.colorArg1 = ts[D3DTSS_COLORARG1];
  r.colorArg2 = ts[D3DTSS_COLORARG2];
  r.alphaOp = ts[D3DTSS_ALPHAOP];
  r.alphaArg1 = ts[D3DTSS_ALPHAARG1];
  r.alphaArg2 = ts[D3DTSS_ALPHAARG2];
  r.magFilter = ts[D3DTSS_MAGFILTER];
  r.minFilter = ts[D3DTSS_MINFILTER];
  r.addressU = ts[D3DTSS_ADDRESSU];
  r.addressV = ts[D3DTSS_ADDRESSV];
  const uint32_t* rs = renderStates_;
  r.alphaBlendEnable = rs[D3DRS_ALPHABLENDENABLE];
  r.srcBlend = rs[D3DRS_SRCBLEND];
  r.destBlend = rs[D3DRS_DESTBLEND];
  r.alphaTestEnable = rs[D3DRS_ALPHATESTENABLE];
  r.alphaRef = rs[D3DRS_ALPHAREF];
  r.alphaFunc = rs[D3DRS_ALPHAFUNC];
  return r;
}

namespace {

// Keeps whole records, including bytes beyond the format: 4 vertices with a stride of 28 give 112
// bytes. Null vertices leave the record's vertex data as it was.
void CopyVertices(DrawRecord& r, const void* vertices, uint32_t count, uint32_t stride) {
  if (!vertices) return;
  r.vertexCount = count;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  r.vertices.assign(bytes, bytes + static_cast<size_t>(count) * stride);
}

}  // namespace

void GraphicsDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                     uint32_t stride) {
  const uint32_t count = VertexCountOf(type, primitiveCount);
  // primitiveCount is tested by itself because a strip of 0 primitives still counts 2 vertices. A
  // count of 0 marks an unknown primitive type. The stride may exceed the format's size but not
  // fall short of it.
  const bool accepted = primitiveCount != 0 && count != 0 && vertices && target_ && KnownPosition(fvf_) &&
                        stride >= VertexSizeOf(fvf_);
  // Logged before the refusal below, so that refused calls show up too, with accepted false.
  if (recording_) {
    DrawRecord& r = Record(DrawRecord::kPrimitiveUP, type, primitiveCount, stride);
    r.accepted = accepted;
    if (stride >= VertexSizeOf(fvf_)) CopyVertices(r, vertices, count, stride);
  }
  if (!accepted || !submitting_) return;
  // Asked only for draws that will really be sent, so refused or unsubmitted ones use up nothing
  // of the frame's bound.
  const uint32_t admitted = AdmitDraw(type, vertices, stride, count, nullptr);
  if (admitted == 0) return;
  ApplyState((fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
  SetupAttributes(fvf_, vertices, stride, count);
  // The upload holds the full count, but only the first admitted vertices are drawn.
  glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(admitted));
}

uint32_t GraphicsDevice::AdmitDraw(D3DPRIMITIVETYPE type, const void* vertices, uint32_t stride, uint32_t count,
                                   const uint32_t* indices) {
  // Outside a frame the draw passes whole.
  if (!frameBound_.IsOpen()) return count;
  // World positions are only known once the driver transforms them: such a draw counts as the whole
  // viewport, once.
  if ((fvf_ & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return frameBound_.AdmitWhole(ViewportArea(), count) ? count : 0;
  // The viewport as left, top, right and bottom edges: X 10, Y 20, 640 by 480 becomes 10, 20, 650,
  // 500.
  const FrameDrawingBound::Area area{float(viewport_.X), float(viewport_.Y), float(viewport_.X + viewport_.Width),
                                     float(viewport_.Y + viewport_.Height)};
  // Screen positions can be read from the vertices, so here the draw may be cut to a part, where a
  // world-space draw passes whole or not at all.
  return frameBound_.Admit(type, vertices, stride, count, indices, area);
}

void GraphicsDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t vertexCount, uint32_t primitiveCount,
                                            const uint32_t* indices, const void* vertices, uint32_t stride) {
  const uint32_t count = VertexCountOf(type, primitiveCount);
  // The index loop tests accepted first, so null indices are not read, and it stops at the first
  // bad index. With 4 vertices, index 4 refuses the whole draw.
  bool accepted = primitiveCount != 0 && count != 0 && vertices && indices && target_ && vertexCount != 0 &&
                  KnownPosition(fvf_) && stride >= VertexSizeOf(fvf_);
  // An index past the vertices would read outside them.
  for (uint32_t i = 0; accepted && i < count; ++i)
    if (indices[i] >= vertexCount) accepted = false;
  if (recording_) {
    DrawRecord& r = Record(DrawRecord::kIndexedPrimitiveUP, type, primitiveCount, stride);
    r.accepted = accepted;
    if (stride >= VertexSizeOf(fvf_)) CopyVertices(r, vertices, vertexCount, stride);
    if (indices) r.indices.assign(indices, indices + count);
  }
  if (!accepted || !submitting_) return;
  // count is the number of indices here, not of vertices.
  const uint32_t admitted = AdmitDraw(type, vertices, stride, count, indices);
  if (admitted == 0) return;
  ApplyState((fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
  // Every vertex is sent even when the draw is cut, since the admitted indices may name any of
  // them.
  SetupAttributes(fvf_, vertices, stride, vertexCount);
  // Only the admitted indices are sent, 4 bytes each, so 6 indices take 24 bytes. The null in the
  // draw call is an offset of 0 into this buffer.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(admitted) * 4, indices, GL_STREAM_DRAW);
  glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(admitted), GL_UNSIGNED_INT, nullptr);
}

void GraphicsDevice::ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool GraphicsDevice::GetDesktopSize(int* width, int* height) const {
  SDL_Rect r;
  // SDL gives a negative index when it cannot tell the display; the first display is used then.
  const int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) return false;
  *width = r.w;
  *height = r.h;
  return true;
}

}  // namespace platform
