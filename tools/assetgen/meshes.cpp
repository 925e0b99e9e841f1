// The two background meshes as text .x files: the scrolling ice-mountain tile (periodic over
// z in [0, 1000]) and the minimal default mesh that is loaded but never drawn.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "asset_sink.h"
#include "noise.h"

namespace assetgen {
namespace {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  if (s == "-0.000000") s = "0.000000";
  return s;
}

constexpr double kLength = 1000.0, kHalfWidth = 900.0;
constexpr int kCols = 45, kRows = 41;  // vertices across x and along z

// Local height: a valley floor near 0-40 in |x| < 150, mountains rising beyond about 200, with
// ridges from noise that is periodic in z over the tile length.
double height(double x, double z) {
  double ax = std::fabs(x);
  double rise = std::pow(std::max(0.0, (ax - 170.0) / 730.0), 0.8);
  float u = static_cast<float>((x + kHalfWidth) / (2 * kHalfWidth));
  float v = static_cast<float>(z / kLength);
  double n = periodic_fbm(u, v, 6, 5, 4, 4242);
  double floor_bumps = 25.0 * periodic_fbm(u * 2, v, 6, 8, 2, 4343);
  return floor_bumps + rise * (150.0 + 175.0 * n);
}

}  // namespace

void make_meshes(AssetSink& out) {
  {
    std::vector<double> px, py, pz, nx, ny, nz, tu, tv;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        double x = -kHalfWidth + 2 * kHalfWidth * c / (kCols - 1);
        double z = kLength * r / (kRows - 1);
        px.push_back(x);
        py.push_back(height(x, z));
        pz.push_back(z);
        // Normal from central differences; the z difference wraps, so both ends agree.
        const double e = 5.0;
        double zm = std::fmod(z - e + kLength, kLength), zp = std::fmod(z + e, kLength);
        double dx = (height(x + e, z) - height(x - e, z)) / (2 * e);
        double dz = (height(x, zp) - height(x, zm)) / (2 * e);
        double l = std::sqrt(dx * dx + 1 + dz * dz);
        nx.push_back(-dx / l);
        ny.push_back(1 / l);
        nz.push_back(-dz / l);
        tu.push_back(x / 250.0);
        tv.push_back(z / 250.0);
      }
    const int nv = kRows * kCols, nf = (kRows - 1) * (kCols - 1) * 2;
    std::string s = "xof 0303txt 0032\n\nMesh IceMountainTile {\n " + std::to_string(nv) + ";\n";
    for (int i = 0; i < nv; ++i)
      s += " " + num(px[i]) + ";" + num(py[i]) + ";" + num(pz[i]) + ";" + (i + 1 < nv ? "," : ";") + "\n";
    s += " " + std::to_string(nf) + ";\n";
    std::vector<std::string> faces;
    for (int r = 0; r + 1 < kRows; ++r)
      for (int c = 0; c + 1 < kCols; ++c) {
        int a = r * kCols + c, b = a + 1, d = a + kCols, e = d + 1;
        faces.push_back("3;" + std::to_string(a) + "," + std::to_string(d) + "," + std::to_string(b) + ";");
        faces.push_back("3;" + std::to_string(b) + "," + std::to_string(d) + "," + std::to_string(e) + ";");
      }
    for (size_t i = 0; i < faces.size(); ++i) s += " " + faces[i] + (i + 1 < faces.size() ? "," : ";") + "\n";
    s += "\n MeshNormals {\n  " + std::to_string(nv) + ";\n";
    for (int i = 0; i < nv; ++i)
      s += "  " + num(nx[i]) + ";" + num(ny[i]) + ";" + num(nz[i]) + ";" + (i + 1 < nv ? "," : ";") + "\n";
    s += "  " + std::to_string(nf) + ";\n";
    for (size_t i = 0; i < faces.size(); ++i) s += "  " + faces[i] + (i + 1 < faces.size() ? "," : ";") + "\n";
    s += " }\n\n MeshTextureCoords {\n  " + std::to_string(nv) + ";\n";
    for (int i = 0; i < nv; ++i) s += "  " + num(tu[i]) + ";" + num(tv[i]) + ";" + (i + 1 < nv ? "," : ";") + "\n";
    s += " }\n\n MeshMaterialList {\n  1;\n  " + std::to_string(nf) + ";\n";
    for (int i = 0; i < nf; ++i) s += std::string("  0") + (i + 1 < nf ? "," : ";") + "\n";
    s += "  Material {\n   0.920000;0.960000;1.000000;1.000000;;\n   0.000000;\n   0.000000;0.000000;0.000000;;\n"
         "   0.050000;0.050000;0.080000;;\n   TextureFilename {\n    \"BackGround_IceMountain.png\";\n   }\n  }\n }\n}\n";
    out.add_text("BackGround_IceMountain.x", s);
  }
  {
    // One upward-facing quad of two triangles with one untextured material.
    std::string s =
        "xof 0303txt 0032\n\nMesh DefaultQuad {\n 4;\n -100.000000;0.000000;-100.000000;,\n"
        " 100.000000;0.000000;-100.000000;,\n 100.000000;0.000000;100.000000;,\n -100.000000;0.000000;100.000000;;\n"
        " 2;\n 3;0,2,1;,\n 3;0,3,2;;\n\n MeshNormals {\n  4;\n  0.000000;1.000000;0.000000;,\n"
        "  0.000000;1.000000;0.000000;,\n  0.000000;1.000000;0.000000;,\n  0.000000;1.000000;0.000000;;\n"
        "  2;\n  3;0,2,1;,\n  3;0,3,2;;\n }\n\n MeshMaterialList {\n  1;\n  2;\n  0,\n  0;\n  Material {\n"
        "   0.800000;0.800000;0.800000;1.000000;;\n   0.000000;\n   0.000000;0.000000;0.000000;;\n"
        "   0.000000;0.000000;0.000000;;\n  }\n }\n}\n";
    out.add_text("BackGround_Default_01.x", s);
  }
}

void make_stage_text(AssetSink& out) {
  // The built-in stage for Single and Plural plays. The boss is spawned from MainLoop because the
  // enemy manager does not exist yet while Initialize runs. LF line endings only.
  out.add_text("stage0.txt",
               "script_stage_main\n"
               "{\n"
               "    // built-in stage: spawns the current boss of the path list, clears when none is left\n"
               "    let started = false;\n"
               "    let idle = 0;\n"
               "    @Initialize\n"
               "    {\n"
               "    }\n"
               "    @MainLoop\n"
               "    {\n"
               "        if(started) {\n"
               "            if(IsBossExisting) { idle = 0; } else { idle++; }\n"
               "            if(idle == 60) { Clear; }\n"
               "        } else {\n"
               "            CreateEnemyBossFromSingleScriptFile;\n"
               "            started = true;\n"
               "        }\n"
               "        yield;\n"
               "    }\n"
               "    @Finalize\n"
               "    {\n"
               "    }\n"
               "}\n");
}

}  // namespace assetgen
