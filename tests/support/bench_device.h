#pragma once
// The benchmarks' drawing target: a headless device whose submission to GL is switched off (the
// batches are filled, nothing is handed to llvmpipe), its texture manager, and white textures under
// the names the benchmark draws with. `graphics` is null where no device can be made.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "tests/support/headless_graphics.h"

namespace testsupport {

struct BenchDevice {
  BenchDevice(std::initializer_list<const char*> whiteTextures, int32_t width, int32_t height) {
    graphics = MakeHeadlessGraphics();
    if (!graphics) return;
    graphics->GetDevice()->SetDrawSubmission(false);
    textures = std::make_unique<CTextureManager>(graphics.get(), 0);
    const std::vector<uint32_t> texels(size_t(width) * size_t(height), 0xFFFFFFFF);
    for (const char* name : whiteTextures) {
      auto entry = std::make_unique<CTexture>(graphics.get());
      entry->CreateFromPixels(width, height, texels.data(), width, height);
      textures->AddTexture(name, entry);
    }
  }
  std::unique_ptr<CDirectGraphics> graphics;
  std::unique_ptr<CTextureManager> textures;
};

}  // namespace testsupport
