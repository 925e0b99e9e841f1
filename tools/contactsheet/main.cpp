// Renders every image of a pack archive onto one PNG contact sheet:
//   sorvane_contact_sheet PACK_FILE OUTPUT.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tools/contactsheet/contact_sheet.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PACK_FILE OUTPUT.png\n", argv[0]);
    return 2;
  }
  std::vector<contactsheet::SheetImage> images;
  std::string error;
  // Command-line paths are UTF-8 and relative to the working directory; the engine's files take
  // system-code-page paths and resolve relative ones against the program directory.
  const std::string pack = std::filesystem::absolute(argv[1]).string();
  if (!contactsheet::ReadPackImages(platform::Utf8ToSystem(pack), &images, &error)) {
    std::fprintf(stderr, "contact sheet: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (images.empty()) {
    std::fprintf(stderr, "contact sheet: %s holds no PNG image\n", argv[1]);
    return 1;
  }
  const contactsheet::Sheet sheet = contactsheet::LayOut(images);
  std::vector<unsigned char> rgba(sheet.argb.size() * 4);
  for (size_t i = 0; i < sheet.argb.size(); ++i) {
    const uint32_t p = sheet.argb[i];
    rgba[4 * i + 0] = static_cast<unsigned char>(p >> 16);
    rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
    rgba[4 * i + 2] = static_cast<unsigned char>(p);
    rgba[4 * i + 3] = static_cast<unsigned char>(p >> 24);
  }
  if (!stbi_write_png(argv[2], sheet.width, sheet.height, 4, rgba.data(), sheet.width * 4)) {
    std::fprintf(stderr, "contact sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu images on %d x %d\n", argv[2], images.size(), sheet.width, sheet.height);
  return 0;
}
