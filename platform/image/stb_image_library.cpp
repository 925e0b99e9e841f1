// The image library's code, built once with the formats textures are made from, its allocations made
// through image_buffers.h. It is built apart because its progressive-JPEG decoder, on damaged data,
// shifts a 32-bit word by 32 or more (the bit count it keeps goes negative); the shifted bits are only
// ever decoded into pixels of a picture that is wrong anyway, so that one check is off for this file,
// and every other check stays.
#include "platform/image/image_buffers.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(bytes) platform::ImageBufferAllocate(bytes)
#define STBI_REALLOC(buffer, bytes) platform::ImageBufferReallocate(buffer, bytes)
#define STBI_FREE(buffer) platform::ImageBufferFree(buffer)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop
