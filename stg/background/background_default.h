#pragma once
// The built-in stage background (task 1002): water seen from above, two translucent layers of the
// same wavering sheet under the stage camera, fogged with depth. The light it keeps dims with the
// play like the other 3-D kind's, though the unlit sheets do not show it; the sheet's opacity does.
#include <array>
#include <memory>

#include "framework/graphics/mesh.h"
#include "framework/graphics/owned_texture.h"
#include "framework/graphics/sheet_base.h"
#include "stg/background/background_base.h"

class CSTGBackGround_Default : public CSTGBackGroundBase {
 public:
  static constexpr const char* kPoolImage = "mesh\\BackGround_Default_Pool.png";
  static constexpr const char* kMeshPath = "mesh\\BackGround_Default_01.x";

  // The water sheet: 64 strips whose edges waver sideways, the texture flowing along them.
  class CSheetBack : public CSheetBase3D {
   public:
    static constexpr int32_t kStrips = 64;
    CSheetBack();
    void Work();
    const std::vector<float>& GetSpeeds() const { return speeds_; }

   private:
    OwnedTexture texture_;
    std::vector<float> speeds_;
  };

  CSTGBackGround_Default();
  ~CSTGBackGround_Default() override = default;

  void Work() override;
  void Render() override;

  CSheetBack& GetSheet() { return *sheet_; }
  float GetSheetAlpha() const { return sheetAlpha_; }
  const std::array<float, 2>& GetOffsets() const { return offsets_; }

 private:
  std::unique_ptr<CSheetBack> sheet_;
  std::array<float, 2> offsets_{-3500.0f, 0.0f};
  std::unique_ptr<CMesh> mesh_;
  float sheetAlpha_ = 1.0f;
};
