#include "platform/gl/graphics_device.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/d3dx_math.h"

namespace platform {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aUV;

uniform bool uPretransformed;
uniform vec4 uViewport;          // x, y, width, height in target pixels
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat4 uNormalMatrix;      // world inverse-transpose: normals and the light meet in world space
uniform bool uLighting;
uniform bool uLightOn;
uniform vec3 uLightDir;
uniform vec4 uLightDiffuse;
uniform vec4 uLightAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform vec4 uGlobalAmbient;
uniform bool uDiffuseFromVertex;
uniform int uFogMode;            // 0 none, 1 specular alpha, 2 linear, 3 exp, 4 exp2
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogDensity;

out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUV;
out float vFog;

void main() {
  vUV = aUV;
  vSpecular = aSpecular;
  vDiffuse = aDiffuse;
  float distance = 0.0;
  if (uPretransformed) {
    // Direct3D puts pixel centres on integers, GL half a pixel further on.
    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
    vec2 p = aPos.xy + 0.5;
    vec2 ndc = (p - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc, 2.0 * aPos.z - 1.0, 1.0) * w;
  } else {
    vec4 eye = uWorldView * vec4(aPos.xyz, 1.0);
    vec4 clip = uProjection * eye;
    // Target row 0 is the top: flip y, then shift by half a pixel as above; depth 0..1 to -1..1.
    gl_Position = vec4(clip.x + clip.w / uViewport.z, -clip.y + clip.w / uViewport.w,
                       2.0 * clip.z - clip.w, clip.w);
    distance = abs(eye.z);
    if (uLighting) {
      vec4 md = uDiffuseFromVertex ? aDiffuse : uMatDiffuse;
      vec3 color = uMatEmissive.rgb + uGlobalAmbient.rgb * uMatAmbient.rgb;
      if (uLightOn) {
        vec3 n = mat3(uNormalMatrix) * aNormal;  // not renormalised, as the device did not
        color += uMatAmbient.rgb * uLightAmbient.rgb;
        color += md.rgb * uLightDiffuse.rgb * max(0.0, dot(n, -uLightDir));
      }
      vDiffuse = vec4(clamp(color, 0.0, 1.0), clamp(md.a, 0.0, 1.0));
      vSpecular = vec4(0.0);
    }
  }
  if (uFogMode == 1 || (uPretransformed && uFogMode != 0)) {
    vFog = aSpecular.a;
  } else if (uFogMode == 2) {
    vFog = uFogEnd == uFogStart ? 1.0 : (uFogEnd - distance) / (uFogEnd - uFogStart);
  } else if (uFogMode == 3) {
    vFog = exp(-distance * uFogDensity);
  } else if (uFogMode == 4) {
    vFog = exp(-(distance * uFogDensity) * (distance * uFogDensity));
  } else {
    vFog = 1.0;
  }
  vFog = clamp(vFog, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vUV;
in float vFog;
out vec4 outColor;

uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform int uColorOp;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;
uniform bool uSpecularAdd;
uniform bool uFog;
uniform vec3 uFogColor;

vec4 Arg(int a, vec4 tex) { return (a & 15) == 2 ? tex : vDiffuse; }

vec4 Combine(int op, vec4 a1, vec4 a2) {
  if (op == 1) return vDiffuse;
  if (op == 2) return a1;
  if (op == 3) return a2;
  return a1 * a2;
}

bool Compare(int func, int a, int b) {
  if (func == 1) return false;
  if (func == 2) return a < b;
  if (func == 3) return a == b;
  if (func == 4) return a <= b;
  if (func == 5) return a > b;
  if (func == 6) return a != b;
  if (func == 7) return a >= b;
  return true;
}

void main() {
  // A missing texture samples as white, so the draw shows its vertex colour.
  vec4 tex = uHasTexture ? texture(uTexture, vUV) : vec4(1.0);
  vec3 rgb = Combine(uColorOp, Arg(uColorArg1, tex), Arg(uColorArg2, tex)).rgb;
  float a = uColorOp == 1 ? vDiffuse.a : Combine(uAlphaOp, Arg(uAlphaArg1, tex), Arg(uAlphaArg2, tex)).a;
  if (uSpecularAdd) rgb = min(rgb + vSpecular.rgb, vec3(1.0));
  if (uAlphaTest && !Compare(uAlphaFunc, int(floor(a * 255.0 + 0.5)), uAlphaRef)) discard;
  if (uFog) rgb = mix(uFogColor, rgb, vFog);
  outColor = vec4(rgb, a);
}
)";

GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum DepthFunc(uint32_t func) {
  switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum AddressMode(uint32_t mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

void ColorUniform(GLint location, D3DCOLOR c) {
  glUniform4f(location, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
              ((c >> 24) & 0xFF) / 255.0f);
}

void ColorUniform(GLint location, const D3DCOLORVALUE& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

GLuint Compile(GLenum kind, const char* source, std::string* log) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
    *log = buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
  }
  return 0;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

}  // namespace

struct GraphicsDevice::Impl {
  GLuint program = 0, vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, sampler = 0;
  bool uniformsDirty = true;
  bool lastPretransformed = false;
  GLint u[48] = {};
  enum Uniform {
    kPretransformed, kViewport, kWorldView, kProjection, kNormalMatrix, kLighting, kLightOn, kLightDir,
    kLightDiffuse, kLightAmbient, kMatDiffuse, kMatAmbient, kMatEmissive, kGlobalAmbient,
    kDiffuseFromVertex, kFogMode, kFogStart, kFogEnd, kFogDensity, kTexture, kHasTexture, kColorOp,
    kColorArg1, kColorArg2, kAlphaOp, kAlphaArg1, kAlphaArg2, kAlphaTest, kAlphaFunc, kAlphaRef,
    kSpecularAdd, kFog, kFogColor, kUniformCount
  };
};

// ---- textures and targets ----

DeviceTexture::DeviceTexture(GraphicsDevice* device, unsigned name, int width, int height)
    : device_(device), name_(name), width_(width), height_(height) {}

DeviceTexture::~DeviceTexture() {
  device_->Forget(this);
  GLuint n = name_;
  glDeleteTextures(1, &n);
}

void DeviceTexture::Update(const uint32_t* argb) {
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, device_->texture_ ? device_->texture_->name_ : 0);
}

DeviceRenderTarget::DeviceRenderTarget(GraphicsDevice* device, int width, int height)
    : device_(device), width_(width), height_(height) {}

DeviceRenderTarget::~DeviceRenderTarget() {
  device_->Forget(this);
  GLuint fb = framebuffer_, rb = depth_;
  if (fb) glDeleteFramebuffers(1, &fb);
  if (rb) glDeleteRenderbuffers(1, &rb);
}

// ---- device ----

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(SDL_Window* window, int width, int height,
                                                       std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
  device->impl_ = std::make_unique<Impl>();
  Impl& impl = *device->impl_;
  if (width <= 0 || height <= 0) {
    *error = "bad back buffer size";
    return nullptr;
  }
  if (!window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return nullptr;
    }
  }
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
    device->ownsWindow_ = true;
  }
  device->window_ = window;
  // Keep the GL driver loaded for the life of the process: SDL would unload it with the last GL window,
  // and a device made again later (tests, a recreated window) would then reload the whole driver.
  static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)driverPinned;
  device->context_ = SDL_GL_CreateContext(window);
  if (!device->context_) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(device->context_));

  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, &log);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, &log) : 0;
  if (!vs || !fs) {
    *error = "shader: " + log;
    return nullptr;
  }
  impl.program = glCreateProgram();
  glAttachShader(impl.program, vs);
  glAttachShader(impl.program, fs);
  glLinkProgram(impl.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(impl.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    *error = "shader link failed";
    return nullptr;
  }
  static const char* const names[] = {
      "uPretransformed", "uViewport", "uWorldView", "uProjection", "uNormalMatrix", "uLighting",
      "uLightOn", "uLightDir", "uLightDiffuse", "uLightAmbient", "uMatDiffuse", "uMatAmbient",
      "uMatEmissive", "uGlobalAmbient", "uDiffuseFromVertex", "uFogMode", "uFogStart", "uFogEnd",
      "uFogDensity", "uTexture", "uHasTexture", "uColorOp", "uColorArg1", "uColorArg2", "uAlphaOp",
      "uAlphaArg1", "uAlphaArg2", "uAlphaTest", "uAlphaFunc", "uAlphaRef", "uSpecularAdd", "uFog",
      "uFogColor"};
  static_assert(std::size(names) == Impl::kUniformCount);
  for (int i = 0; i < Impl::kUniformCount; ++i) impl.u[i] = glGetUniformLocation(impl.program, names[i]);
  glUseProgram(impl.program);
  glUniform1i(impl.u[Impl::kTexture], 0);

  glGenVertexArrays(1, &impl.vertexArray);
  glBindVertexArray(impl.vertexArray);
  glGenBuffers(1, &impl.vertexBuffer);
  glGenBuffers(1, &impl.indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, impl.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl.indexBuffer);
  glGenSamplers(1, &impl.sampler);
  glBindSampler(0, impl.sampler);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device->maxTextureSize_);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);

  // Direct3D 8's defaults for the states the engine reads without setting.
  uint32_t* rs = device->renderStates_;
  rs[D3DRS_ZENABLE] = 0;
  rs[D3DRS_FILLMODE] = 3;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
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
  device->SetRenderTarget(nullptr);
  return device;
}

GraphicsDevice::~GraphicsDevice() {
  if (!impl_) return;
  if (context_) {
    backBuffer_.reset();
    glDeleteSamplers(1, &impl_->sampler);
    glDeleteBuffers(1, &impl_->vertexBuffer);
    glDeleteBuffers(1, &impl_->indexBuffer);
    glDeleteVertexArrays(1, &impl_->vertexArray);
    if (impl_->program) glDeleteProgram(impl_->program);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
  // SDL's video stays up: quitting it would unload the GL driver that the next device loads again.
}

std::string GraphicsDevice::GetRendererName() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

bool GraphicsDevice::IsSoftwareRenderer() const {
  const std::string name = GetRendererName();
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("Software") != std::string::npos;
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name_ : 0);
  return std::unique_ptr<DeviceTexture>(new DeviceTexture(this, name, width, height));
}

std::unique_ptr<DeviceRenderTarget> GraphicsDevice::CreateRenderTarget(int width, int height, bool withDepth,
                                                                       bool withAlpha) {
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return nullptr;
  std::unique_ptr<DeviceRenderTarget> target(new DeviceRenderTarget(this, width, height));
  target->hasAlpha_ = withAlpha;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name_ : 0);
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
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
    glEnable(GL_SCISSOR_TEST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->framebuffer_ : 0);
  if (!complete) return nullptr;
  return target;
}

void GraphicsDevice::Forget(DeviceTexture* texture) {
  if (texture_ == texture) {
    texture_ = nullptr;
    impl_->uniformsDirty = true;
  }
}

void GraphicsDevice::Forget(DeviceRenderTarget* target) {
  if (target_ == target && target != backBuffer_.get()) SetRenderTarget(nullptr);
  if (target_ == target) target_ = nullptr;
}

void GraphicsDevice::BindTarget(DeviceRenderTarget* target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer_ : 0);
}

void GraphicsDevice::SetRenderTarget(DeviceRenderTarget* target) {
  if (!target) target = backBuffer_.get();
  target_ = target;
  if (!target) return;
  BindTarget(target);
  viewport_ = D3DVIEWPORT8{0, 0, static_cast<uint32_t>(target->width_), static_cast<uint32_t>(target->height_),
                           0.0f, 1.0f};
  impl_->uniformsDirty = true;
}

void GraphicsDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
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
  if (stage != 0) return type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP ? uint32_t{D3DTOP_DISABLE} : 0u;
  return type < D3DTSS_COUNT ? stageStates_[type] : 0;
}

void GraphicsDevice::SetTexture(uint32_t stage, DeviceTexture* texture) {
  if (stage != 0 || texture_ == texture) return;
  texture_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture ? texture->name_ : 0);
  impl_->uniformsDirty = true;
}

DeviceTexture* GraphicsDevice::GetTexture(uint32_t stage) const { return stage == 0 ? texture_ : nullptr; }

void GraphicsDevice::SetVertexShader(uint32_t fvf) {
  if (fvf_ == fvf) return;
  fvf_ = fvf;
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
  return *D3DXMatrixIdentity(&identity);
}

bool GraphicsDevice::SetViewport(const D3DVIEWPORT8& viewport) {
  if (!target_) return false;
  const uint64_t right = uint64_t{viewport.X} + viewport.Width;
  const uint64_t bottom = uint64_t{viewport.Y} + viewport.Height;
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

void GraphicsDevice::ApplyState(bool pretransformed) {
  Impl& m = *impl_;
  const uint32_t* rs = renderStates_;
  glViewport(viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height);
  glScissor(viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height);
  glDepthRange(viewport_.MinZ, viewport_.MaxZ);
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
  } else {
    glDisable(GL_BLEND);
  }
  if (rs[D3DRS_ZENABLE] && target_ && target_->HasDepth()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(DepthFunc(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Screen-space vertices keep their depth whatever it is; world geometry is clipped at near and far.
  if (pretransformed) glEnable(GL_DEPTH_CLAMP);
  else glDisable(GL_DEPTH_CLAMP);

  if (!m.uniformsDirty && m.lastPretransformed == pretransformed) return;
  m.uniformsDirty = false;
  m.lastPretransformed = pretransformed;
  const uint32_t* ts = stageStates_;
  glSamplerParameteri(m.sampler, GL_TEXTURE_MAG_FILTER, ts[D3DTSS_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(m.sampler, GL_TEXTURE_MIN_FILTER, ts[D3DTSS_MINFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(m.sampler, GL_TEXTURE_WRAP_S, AddressMode(ts[D3DTSS_ADDRESSU]));
  glSamplerParameteri(m.sampler, GL_TEXTURE_WRAP_T, AddressMode(ts[D3DTSS_ADDRESSV]));

  const GLint* u = m.u;
  glUniform1i(u[Impl::kPretransformed], pretransformed);
  glUniform4f(u[Impl::kViewport], float(viewport_.X), float(viewport_.Y), float(viewport_.Width),
              float(viewport_.Height));
  D3DMATRIX worldView;
  D3DXMatrixMultiply(&worldView, &world_, &view_);
  glUniformMatrix4fv(u[Impl::kWorldView], 1, GL_FALSE, &worldView.m[0][0]);
  glUniformMatrix4fv(u[Impl::kProjection], 1, GL_FALSE, &projection_.m[0][0]);
  D3DMATRIX inverse, normalMatrix;
  if (!D3DXMatrixInverse(&inverse, nullptr, &world_)) D3DXMatrixIdentity(&inverse);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) normalMatrix.m[i][j] = inverse.m[j][i];
  glUniformMatrix4fv(u[Impl::kNormalMatrix], 1, GL_FALSE, &normalMatrix.m[0][0]);
  const bool lit = rs[D3DRS_LIGHTING] && !pretransformed;
  glUniform1i(u[Impl::kLighting], lit);
  glUniform1i(u[Impl::kLightOn], lightEnabled_ && light_.Type == D3DLIGHT_DIRECTIONAL);
  D3DVECTOR d = light_.Direction;
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len > 0) glUniform3f(u[Impl::kLightDir], d.x / len, d.y / len, d.z / len);
  else glUniform3f(u[Impl::kLightDir], 0, 0, 0);
  ColorUniform(u[Impl::kLightDiffuse], light_.Diffuse);
  ColorUniform(u[Impl::kLightAmbient], light_.Ambient);
  ColorUniform(u[Impl::kMatDiffuse], material_.Diffuse);
  ColorUniform(u[Impl::kMatAmbient], material_.Ambient);
  ColorUniform(u[Impl::kMatEmissive], material_.Emissive);
  ColorUniform(u[Impl::kGlobalAmbient], rs[D3DRS_AMBIENT]);
  glUniform1i(u[Impl::kDiffuseFromVertex], rs[D3DRS_COLORVERTEX] && (fvf_ & D3DFVF_DIFFUSE) &&
                                               rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1);
  int fogMode = 0;
  if (rs[D3DRS_FOGENABLE]) {
    switch (rs[D3DRS_FOGVERTEXMODE]) {
      case D3DFOG_LINEAR: fogMode = 2; break;
      case D3DFOG_EXP: fogMode = 3; break;
      case D3DFOG_EXP2: fogMode = 4; break;
      default: fogMode = 1; break;
    }
  }
  glUniform1i(u[Impl::kFogMode], fogMode);
  glUniform1f(u[Impl::kFogStart], AsFloat(rs[D3DRS_FOGSTART]));
  glUniform1f(u[Impl::kFogEnd], AsFloat(rs[D3DRS_FOGEND]));
  glUniform1f(u[Impl::kFogDensity], AsFloat(rs[D3DRS_FOGDENSITY]));
  glUniform1i(u[Impl::kFog], rs[D3DRS_FOGENABLE] != 0);
  const D3DCOLOR fc = rs[D3DRS_FOGCOLOR];
  glUniform3f(u[Impl::kFogColor], ((fc >> 16) & 0xFF) / 255.0f, ((fc >> 8) & 0xFF) / 255.0f, (fc & 0xFF) / 255.0f);
  glUniform1i(u[Impl::kHasTexture], texture_ != nullptr);
  glUniform1i(u[Impl::kColorOp], int(ts[D3DTSS_COLOROP]));
  glUniform1i(u[Impl::kColorArg1], int(ts[D3DTSS_COLORARG1]));
  glUniform1i(u[Impl::kColorArg2], int(ts[D3DTSS_COLORARG2]));
  glUniform1i(u[Impl::kAlphaOp], int(ts[D3DTSS_ALPHAOP]));
  glUniform1i(u[Impl::kAlphaArg1], int(ts[D3DTSS_ALPHAARG1]));
  glUniform1i(u[Impl::kAlphaArg2], int(ts[D3DTSS_ALPHAARG2]));
  glUniform1i(u[Impl::kAlphaTest], rs[D3DRS_ALPHATESTENABLE] != 0);
  glUniform1i(u[Impl::kAlphaFunc], int(rs[D3DRS_ALPHAFUNC]));
  glUniform1i(u[Impl::kAlphaRef], int(rs[D3DRS_ALPHAREF] & 0xFF));
  glUniform1i(u[Impl::kSpecularAdd], rs[D3DRS_SPECULARENABLE] != 0 && !lit);
}

void GraphicsDevice::SetupAttributes(uint32_t fvf, const void* vertices, uint32_t stride, uint32_t count) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride) * count, vertices, GL_STREAM_DRAW);
  uintptr_t offset = 0;
  auto attribute = [&](GLuint index, bool present, GLint size, GLenum type, GLboolean normalized,
                       uint32_t bytes) {
    if (present) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
      offset += bytes;
    } else {
      glDisableVertexAttribArray(index);
    }
  };
  const uint32_t position = fvf & D3DFVF_POSITION_MASK;
  attribute(0, true, position == D3DFVF_XYZRHW ? 4 : 3, GL_FLOAT, GL_FALSE, position == D3DFVF_XYZRHW ? 16 : 12);
  attribute(1, (fvf & D3DFVF_NORMAL) != 0, 3, GL_FLOAT, GL_FALSE, 12);
  attribute(2, (fvf & D3DFVF_DIFFUSE) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  attribute(3, (fvf & D3DFVF_SPECULAR) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  attribute(4, (fvf & D3DFVF_TEX1) != 0, 2, GL_FLOAT, GL_FALSE, 8);
  // Components a format lacks read as Direct3D's defaults: white diffuse, zero specular.
  if (!(fvf & D3DFVF_NORMAL)) glVertexAttrib3f(1, 0, 0, 0);
  if (!(fvf & D3DFVF_DIFFUSE)) glVertexAttrib4f(2, 1, 1, 1, 1);
  if (!(fvf & D3DFVF_SPECULAR)) glVertexAttrib4f(3, 0, 0, 0, 0);
  if (!(fvf & D3DFVF_TEX1)) glVertexAttrib2f(4, 0, 0);
}

DrawRecord& GraphicsDevice::Record(DrawRecord::Kind kind, D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                   uint32_t stride) {
  DrawRecord& r = drawLog_.emplace_back();
  r.kind = kind;
  r.type = type;
  r.primitiveCount = primitiveCount;
  r.fvf = fvf_;
  r.stride = stride;
  r.texture = texture_;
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

bool KnownPosition(uint32_t fvf) {
  const uint32_t position = fvf & D3DFVF_POSITION_MASK;
  return position == D3DFVF_XYZ || position == D3DFVF_XYZRHW;
}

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
  const bool accepted = primitiveCount != 0 && count != 0 && vertices && target_ && KnownPosition(fvf_) &&
                        stride >= VertexSizeOf(fvf_);
  if (recording_) {
    DrawRecord& r = Record(DrawRecord::kPrimitiveUP, type, primitiveCount, stride);
    r.accepted = accepted;
    if (stride >= VertexSizeOf(fvf_)) CopyVertices(r, vertices, count, stride);
  }
  if (!accepted || !submitting_) return;
  ApplyState((fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
  SetupAttributes(fvf_, vertices, stride, count);
  glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(count));
}

void GraphicsDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t vertexCount, uint32_t primitiveCount,
                                            const uint32_t* indices, const void* vertices, uint32_t stride) {
  const uint32_t count = VertexCountOf(type, primitiveCount);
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
  ApplyState((fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
  SetupAttributes(fvf_, vertices, stride, vertexCount);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 4, indices, GL_STREAM_DRAW);
  glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
}

void GraphicsDevice::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z) {
  if (!target_) return;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & D3DCLEAR_ZBUFFER) && target_->HasDepth()) mask |= GL_DEPTH_BUFFER_BIT;
  if (!mask) return;
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
               ((color >> 24) & 0xFF) / 255.0f);
  glClearDepth(std::clamp(z, 0.0f, 1.0f));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const int vx0 = int(viewport_.X), vy0 = int(viewport_.Y);
  const int vx1 = vx0 + int(viewport_.Width), vy1 = vy0 + int(viewport_.Height);
  auto clearRect = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, vx0);
    y0 = std::max(y0, vy0);
    x1 = std::min(x1, vx1);
    y1 = std::min(y1, vy1);
    if (x1 <= x0 || y1 <= y0) return;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(mask);
  };
  if (rectCount == 0 || !rects) {
    clearRect(vx0, vy0, vx1, vy1);
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  glScissor(vx0, vy0, int(viewport_.Width), int(viewport_.Height));
  glDepthMask(renderStates_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
}

void GraphicsDevice::Present() {
  if (!backBuffer_) return;
  if (ownsWindow_) {
    glFlush();
    return;
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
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
  SDL_GL_SwapWindow(window_);
  glEnable(GL_SCISSOR_TEST);
  BindTarget(target_);
}

bool GraphicsDevice::ReadPixels(DeviceRenderTarget* target, int x, int y, int width, int height,
                                std::vector<uint32_t>* argb) {
  if (!target) target = target_;
  if (!target || !argb || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > target->width_ ||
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
  if (!window_ || ownsWindow_ || !argb) return false;
  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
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

void GraphicsDevice::ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool GraphicsDevice::GetDesktopSize(int* width, int* height) const {
  SDL_Rect r;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) return false;
  *width = r.w;
  *height = r.h;
  return true;
}

}  // namespace platform
