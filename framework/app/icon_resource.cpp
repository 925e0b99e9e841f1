#include "framework/app/icon_resource.h"

namespace {

// Made at build time by the asset generator (sorvane_assetgen --icon).
constexpr uint8_t kProgramIconRgba[] = {
#include "program_icon_rgba.inc"
};
static_assert(sizeof kProgramIconRgba == 64 * 64 * 4, "the program icon is 64 x 64 RGBA");

constexpr IconImage kProgramIcon{64, 64, kProgramIconRgba};

}  // namespace

const IconImage* FindIconResource(int32_t id) { return id == kProgramIconResource ? &kProgramIcon : nullptr; }
