#pragma once
// A texture rectangle drawn as a strip of rows, each row two corners; the owner may move the corners
// every frame (the magic circle, a sheet of a stage background). n rows show n - 1 bands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "platform/gl/d3d_types.h"

class CDirectGraphics;

struct SheetRow {
  float left[4] = {0, 0, 0, 1};   // x, y, z, w (the 3-D sheet uses x, y, z)
  float right[4] = {0, 0, 0, 1};
  float leftUV[2] = {0, 0};
  float rightUV[2] = {0, 0};
};

class CSheetBase {
 public:
  CSheetBase();
  virtual ~CSheetBase();
  virtual void Reserved() {}

  int32_t Create(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left, int32_t top,
                 int32_t right, int32_t bottom, float width, float height);
  void Draw(float x, float y, float z, float sx, float sy, float yaw, float pitch, float roll,
            platform::D3DCOLOR color, platform::D3DCOLOR specular);

  std::vector<SheetRow>& GetRows() { return rows_; }
  CMersenneTwister& GetRandom() { return *random_; }

 protected:
  // The rows of the 2-D sheet step u along the rows; the 3-D sheet steps v.
  int32_t Build(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left, int32_t top,
                int32_t right, int32_t bottom, float width, float height, bool stepV);

  CDirectGraphics* graphics_ = nullptr;
  std::vector<platform::ScreenVertex> vertices_;
  int32_t source_[4] = {0, 0, 0, 0};
  int32_t width_ = 0, height_ = 0;
  int32_t rowCount_ = 0;
  float stepAlong_ = 0, stepAcross_ = 0;
  std::string textureName_;
  std::vector<SheetRow> rows_;
  std::unique_ptr<CMersenneTwister> random_;
};

class CSheetBase3D : public CSheetBase {
 public:
  int32_t Create(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left, int32_t top,
                 int32_t right, int32_t bottom, float width, float height);
  void Draw(float x, float y, float z, float sx, float sy, float yaw, float pitch, float roll,
            platform::D3DCOLOR color, platform::D3DCOLOR specular);

 private:
  std::vector<platform::WorldVertex> worldVertices_;
};
