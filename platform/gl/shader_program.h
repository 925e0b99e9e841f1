#pragma once
// The one shader program that reproduces the fixed-function pipeline: its sources, its build and the
// uniforms the device sets. For the drawing device's own files only.
#include <string>

#include "platform/gl/gl_api.h"

namespace platform {

enum ShaderUniform {
  kPretransformed, kViewport, kWorldView, kProjection, kNormalMatrix, kLighting, kLightOn, kLightDir,
  kLightDiffuse, kLightAmbient, kMatDiffuse, kMatAmbient, kMatEmissive, kGlobalAmbient,
  kDiffuseFromVertex, kFogMode, kFogStart, kFogEnd, kFogDensity, kTexture, kHasTexture, kColorOp,
  kColorArg1, kColorArg2, kAlphaOp, kAlphaArg1, kAlphaArg2, kAlphaTest, kAlphaFunc, kAlphaRef,
  kSpecularAdd, kFog, kFogColor, kUniformCount
};

// Compiles and links the program in the current context and looks its uniforms up. 0 on failure,
// with the reason in *error.
GLuint BuildShaderProgram(GLint (&uniforms)[kUniformCount], std::string* error);

}  // namespace platform
