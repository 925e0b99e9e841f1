#pragma once
// A strip's slices gathered on the stack and handed to the batch a chunk at a time
// (CSpriteList::AddJoinedRolledStrip), so that a strip of any length is drawn without allocating.
// Each chunk joins the last quad of the one before, as one long strip would.
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/graphics/rolled_strip.h"
#include "framework/graphics/sprite_list.h"

class RolledStripBuffer {
 public:
  RolledStripBuffer(CSpriteList* batch, int32_t srcLeft, int32_t srcRight, int32_t dstLeft, int32_t dstTop,
                    int32_t dstRight, platform::D3DCOLOR specular)
      : batch_(batch), srcLeft_(srcLeft), srcRight_(srcRight), dstLeft_(dstLeft), dstTop_(dstTop),
        dstRight_(dstRight), specular_(specular) {}
  RolledStripBuffer(const RolledStripBuffer&) = delete;
  RolledStripBuffer& operator=(const RolledStripBuffer&) = delete;
  // The slices not yet handed over are drawn.
  ~RolledStripBuffer() { Flush(); }

  void Add(const RolledStripSlice& slice) {
    slices_[size_++] = slice;
    if (size_ == kChunk) Flush();
  }
  void Flush() {
    if (size_ == 0) return;
    batch_->AddJoinedRolledStrip(srcLeft_, srcRight_, dstLeft_, dstTop_, dstRight_,
                                 std::span<const RolledStripSlice>(slices_, size_), specular_);
    size_ = 0;
  }

 private:
  static constexpr size_t kChunk = 64;
  CSpriteList* batch_;
  int32_t srcLeft_, srcRight_, dstLeft_, dstTop_, dstRight_;
  platform::D3DCOLOR specular_;
  RolledStripSlice slices_[kChunk];
  size_t size_ = 0;
};
