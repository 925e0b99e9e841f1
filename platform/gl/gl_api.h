#pragma once
// The OpenGL 3.3 core entry points, for the drawing device's own files only.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
