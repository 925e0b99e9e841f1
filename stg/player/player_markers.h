#pragma once
// The two markers every player draws over itself from "img\System.png": the slow-movement marker
// (its alpha following the slow fade, in the blend mode already set) and, while invincible, the
// halo (additive, shrinking and turning as the invincibility runs out). Nothing without the device
// or the sheet.
class CSTGPlayerBase;

namespace stg {

void DrawSlowMarker(const CSTGPlayerBase& player);
void DrawInvincibilityHalo(const CSTGPlayerBase& player);

}  // namespace stg
