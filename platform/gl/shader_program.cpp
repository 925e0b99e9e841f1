/*
 * Builds a GL program from two embedded GLSL sources and hands back its id together with the
 * location of each uniform. The vertex stage places, lights and fogs a vertex, and the fragment
 * stage combines the texture with those results, tests alpha and blends the fog. Whoever draws
 * steers both through the uniforms, whose slots in the array follow ShaderUniform. A GL context
 * must be current, since the program and its locations belong to it.
 */
#include "platform/gl/shader_program.h"

#include <iterator>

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

// The order in main matters: specular is added before fog so that fog covers it too, and the alpha
// test sees the combined alpha, which neither step changes. Alpha is rounded to 0..255 before
// comparing, so 0.5 gives floor(128.0) = 128 and equality tests against uAlphaRef work on whole
// numbers. Colour op 1 takes the vertex alpha whatever the alpha op says. A vFog of 1 keeps the
// colour, 0 gives pure fog colour.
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

// Returns 0 on failure, with the driver's message in *log and the shader object already deleted.
// On success the caller owns the shader and *log is untouched.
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

}  // namespace

GLuint BuildShaderProgram(GLint (&uniforms)[kUniformCount], std::string* error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, &log);
  // The fragment shader is compiled only after the vertex shader succeeded, so log holds the
  // message of the first failure.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, &log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    *error = "shader: " + log;
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program, so no
  // later path has to free the two.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    *error = "shader link failed";
    return 0;
  }
  // The order must be that of ShaderUniform, since the position in this list becomes the index in
  // uniforms. The assertion below catches a missing or extra name, but not two names swapped.
  static const char* const names[] = {
      "uPretransformed", "uViewport", "uWorldView", "uProjection", "uNormalMatrix", "uLighting",
      "uLightOn", "uLightDir", "uLightDiffuse", "uLightAmbient", "uMatDiffuse", "uMatAmbient",
      "uMatEmissive", "uGlobalAmbient", "uDiffuseFromVertex", "uFogMode", "uFogStart", "uFogEnd",
      "uFogDensity", "uTexture", "uHasTexture", "uColorOp", "uColorArg1", "uColorArg2", "uAlphaOp",
      "uAlphaArg1", "uAlphaArg2", "uAlphaTest", "uAlphaFunc", "uAlphaRef", "uSpecularAdd", "uFog",
      "uFogColor"};
  static_assert(std::size(names) == kUniformCount);
  // A uniform the linker dropped as unused gets -1, which glUniform calls silently ignore. The
  // array is written only here, so a failed build leaves it as it was.
  for (int i = 0; i < kUniformCount; ++i) uniforms[i] = glGetUniformLocation(program, names[i]);
  return program;
}

}  // namespace platform
