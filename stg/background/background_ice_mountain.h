#pragma once
// The ice-mountain stage background (task 1002): a lit landscape mesh laid three times in a row and
// scrolled towards the viewer under the stage camera.
#include <array>
#include <memory>

#include "framework/graphics/mesh.h"
#include "stg/background/background_base.h"

class CSTGBackGround_IceMountain : public CSTGBackGroundBase {
 public:
  static constexpr const char* kMeshPath = "mesh\\BackGround_IceMountain.x";

  CSTGBackGround_IceMountain();
  ~CSTGBackGround_IceMountain() override = default;

  void Work() override;
  void Render() override;

  const std::array<float, 3>& GetOffsets() const { return offsets_; }

 private:
  std::array<float, 3> offsets_{-1000.0f, 0.0f, 1000.0f};
  std::unique_ptr<CMesh> mesh_;
};
