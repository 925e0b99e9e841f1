// Direct3D render states, texture-stage states and vertex formats turned into GL state, uniforms
// and vertex attributes.
#include <cmath>
#include <cstring>

#include "platform/gl/d3dx_math.h"
#include "platform/gl/graphics_device_impl.h"

namespace platform {

namespace {

// Unlisted values, including a state still at 0, fall back to GL_ONE.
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

// The default serves D3DCMP_ALWAYS as well as values outside the list.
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
    // Clamping to the edge repeats the outermost texels and brings in no border colour.
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Reinterprets the bits and does not convert the number: 0x3F800000 gives 1.0, where a cast would
// give 1065353216.0. memcpy does this without breaking the aliasing rules.
float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Unpacks an 0xAARRGGBB word into red, green, blue, alpha from 0 to 1: 0x80FF0000 becomes 1, 0, 0
// and about 0.5.
void ColorUniform(GLint location, D3DCOLOR c) {
  glUniform4f(location, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
              ((c >> 24) & 0xFF) / 255.0f);
}

void ColorUniform(GLint location, const D3DCOLORVALUE& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

}  // namespace

// Lists spend vertices on each primitive, while strips and fans share them: 2 triangles take 6
// vertices as a list but 4 as a strip or fan.
uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
  }
  // An unknown type counts 0, which the draw calls take as a reason to refuse.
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

// Viewport, blending and depth are set again at every draw. The sampler and the uniforms keep
// their values between draws, so they are sent only when something changed.
void GraphicsDevice::ApplyState(bool pretransformed) {
  Impl& m = *impl_;
  const uint32_t* rs = renderStates_;
  // Row 0 of a target is the top of the picture, so Direct3D's Y is passed on without a flip.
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
    // With the test off GL writes no depth either, so D3DRS_ZWRITEENABLE has no effect here.
    glDisable(GL_DEPTH_TEST);
  }
  // Screen-space vertices keep their depth whatever it is; world geometry is clipped at near and far.
  if (pretransformed) glEnable(GL_DEPTH_CLAMP);
  else glDisable(GL_DEPTH_CLAMP);

  // The dirty flag alone is not enough: the lighting and specular uniforms also depend on
  // pretransformed, which arrives as an argument.
  if (!m.uniformsDirty && m.lastPretransformed == pretransformed) return;
  m.uniformsDirty = false;
  m.lastPretransformed = pretransformed;
  const uint32_t* ts = stageStates_;
  // Any filter other than linear becomes nearest. No mipmap filter is chosen.
  glSamplerParameteri(m.sampler, GL_TEXTURE_MAG_FILTER, ts[D3DTSS_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(m.sampler, GL_TEXTURE_MIN_FILTER, ts[D3DTSS_MINFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(m.sampler, GL_TEXTURE_WRAP_S, AddressMode(ts[D3DTSS_ADDRESSU]));
  glSamplerParameteri(m.sampler, GL_TEXTURE_WRAP_T, AddressMode(ts[D3DTSS_ADDRESSV]));

  const GLint* u = m.u;
  glUniform1i(u[kPretransformed], pretransformed);
  glUniform4f(u[kViewport], float(viewport_.X), float(viewport_.Y), float(viewport_.Width),
              float(viewport_.Height));
  D3DMATRIX worldView;
  // Direct3D multiplies row vectors, so world comes first and view second. GL reads the rows in
  // memory as columns, and this transposed form suits a matrix times a column vector.
  D3DXMatrixMultiply(&worldView, &world_, &view_);
  glUniformMatrix4fv(u[kWorldView], 1, GL_FALSE, &worldView.m[0][0]);
  glUniformMatrix4fv(u[kProjection], 1, GL_FALSE, &projection_.m[0][0]);
  D3DMATRIX inverse, normalMatrix;
  // Normals need the inverse transpose of world to stay perpendicular under uneven scaling: a
  // stretch of 2 along x scales their x by 0.5. A world matrix without an inverse falls back to
  // identity. View is left out because the light's direction is sent untransformed.
  if (!D3DXMatrixInverse(&inverse, nullptr, &world_)) D3DXMatrixIdentity(&inverse);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) normalMatrix.m[i][j] = inverse.m[j][i];
  glUniformMatrix4fv(u[kNormalMatrix], 1, GL_FALSE, &normalMatrix.m[0][0]);
  // Pretransformed vertices skip lighting whatever the state says.
  const bool lit = rs[D3DRS_LIGHTING] && !pretransformed;
  glUniform1i(u[kLighting], lit);
  // Light 0 counts only when it is directional; other types leave it off.
  glUniform1i(u[kLightOn], lightEnabled_ && light_.Type == D3DLIGHT_DIRECTIONAL);
  D3DVECTOR d = light_.Direction;
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Sent at unit length, so 3, 0, 4 becomes 0.6, 0, 0.8. A zero direction stays zero, which avoids
  // dividing by 0.
  if (len > 0) glUniform3f(u[kLightDir], d.x / len, d.y / len, d.z / len);
  else glUniform3f(u[kLightDir], 0, 0, 0);
  ColorUniform(u[kLightDiffuse], light_.Diffuse);
  ColorUniform(u[kLightAmbient], light_.Ambient);
  ColorUniform(u[kMatDiffuse], material_.Diffuse);
  ColorUniform(u[kMatAmbient], material_.Ambient);
  ColorUniform(u[kMatEmissive], material_.Emissive);
  ColorUniform(u[kGlobalAmbient], rs[D3DRS_AMBIENT]);
  // All three conditions must hold: vertex colours on, a diffuse field in the format, and the
  // material source set to it. The format's part in this is why SetVertexShader marks the uniforms
  // dirty.
  glUniform1i(u[kDiffuseFromVertex], rs[D3DRS_COLORVERTEX] && (fvf_ & D3DFVF_DIFFUSE) &&
                                               rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1);
  // The shader's own numbering: 0 is no fog, 1 is fog enabled without one of the listed vertex
  // modes, 2 to 4 are linear, exp and exp2.
  int fogMode = 0;
  if (rs[D3DRS_FOGENABLE]) {
    switch (rs[D3DRS_FOGVERTEXMODE]) {
      case D3DFOG_LINEAR: fogMode = 2; break;
      case D3DFOG_EXP: fogMode = 3; break;
      case D3DFOG_EXP2: fogMode = 4; break;
      default: fogMode = 1; break;
    }
  }
  glUniform1i(u[kFogMode], fogMode);
  glUniform1f(u[kFogStart], AsFloat(rs[D3DRS_FOGSTART]));
  glUniform1f(u[kFogEnd], AsFloat(rs[D3DRS_FOGEND]));
  glUniform1f(u[kFogDensity], AsFloat(rs[D3DRS_FOGDENSITY]));
  glUniform1i(u[kFog], rs[D3DRS_FOGENABLE] != 0);
  const D3DCOLOR fc = rs[D3DRS_FOGCOLOR];
  glUniform3f(u[kFogColor], ((fc >> 16) & 0xFF) / 255.0f, ((fc >> 8) & 0xFF) / 255.0f, (fc & 0xFF) / 255.0f);
  glUniform1i(u[kHasTexture], texture_ != nullptr);
  glUniform1i(u[kColorOp], int(ts[D3DTSS_COLOROP]));
  glUniform1i(u[kColorArg1], int(ts[D3DTSS_COLORARG1]));
  glUniform1i(u[kColorArg2], int(ts[D3DTSS_COLORARG2]));
  glUniform1i(u[kAlphaOp], int(ts[D3DTSS_ALPHAOP]));
  glUniform1i(u[kAlphaArg1], int(ts[D3DTSS_ALPHAARG1]));
  glUniform1i(u[kAlphaArg2], int(ts[D3DTSS_ALPHAARG2]));
  glUniform1i(u[kAlphaTest], rs[D3DRS_ALPHATESTENABLE] != 0);
  glUniform1i(u[kAlphaFunc], int(rs[D3DRS_ALPHAFUNC]));
  // Only the low byte counts: 0x180 is compared as 128.
  glUniform1i(u[kAlphaRef], int(rs[D3DRS_ALPHAREF] & 0xFF));
  // Specular is added here only for draws that are not lit.
  glUniform1i(u[kSpecularAdd], rs[D3DRS_SPECULARENABLE] != 0 && !lit);
}

// The offset moves on only past fields that are present, so the calls below must follow the order
// of the fields in memory: position, normal, diffuse, specular, texture coordinates. A screen
// position with diffuse and coordinates gives offsets 0, 16 and 20.
void PointAttributes(uint32_t fvf, uint32_t stride) {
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
  // A world position has three floats, and GL fills in the missing fourth component as 1.
  attribute(0, true, position == D3DFVF_XYZRHW ? 4 : 3, GL_FLOAT, GL_FALSE, position == D3DFVF_XYZRHW ? 16 : 12);
  attribute(1, (fvf & D3DFVF_NORMAL) != 0, 3, GL_FLOAT, GL_FALSE, 12);
  // The colour word lies in memory as blue, green, red, alpha on a little-endian machine, and
  // GL_BGRA puts the channels back in order. GL accepts that size only with normalized values.
  attribute(2, (fvf & D3DFVF_DIFFUSE) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  attribute(3, (fvf & D3DFVF_SPECULAR) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  attribute(4, (fvf & D3DFVF_TEX1) != 0, 2, GL_FLOAT, GL_FALSE, 8);
}

// GL uses these constants wherever an attribute's array is off. They belong to the context and
// stay until changed, so they are set for each format.
void SetAbsentAttributes(uint32_t fvf) {
  // Components a format lacks read as Direct3D's defaults: white diffuse, zero specular.
  if (!(fvf & D3DFVF_NORMAL)) glVertexAttrib3f(1, 0, 0, 0);
  if (!(fvf & D3DFVF_DIFFUSE)) glVertexAttrib4f(2, 1, 1, 1, 1);
  if (!(fvf & D3DFVF_SPECULAR)) glVertexAttrib4f(3, 0, 0, 0, 0);
  if (!(fvf & D3DFVF_TEX1)) glVertexAttrib2f(4, 0, 0);
}

void GraphicsDevice::SetupAttributes(uint32_t fvf, const void* vertices, uint32_t stride, uint32_t count) {
  // Gives the buffer new storage for each draw. It fills whatever is bound to GL_ARRAY_BUFFER, and
  // PointAttributes ties the attributes to that same buffer, so the binding must not change in
  // between. The stride is widened before the multiplication so that the byte count is worked out
  // in the larger type.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride) * count, vertices, GL_STREAM_DRAW);
  PointAttributes(fvf, stride);
  SetAbsentAttributes(fvf);
}

}  // namespace platform
