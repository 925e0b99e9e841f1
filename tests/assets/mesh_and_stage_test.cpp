// The background meshes (text .x) and the built-in stage script text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/assets/asset_files.h"

namespace assettest {
namespace {

// Checks staged text assets by their content, without a graphics device or script engine. Mesh
// files go through a small reader that pulls numbers out in file order into flat arrays, which the
// mesh tests then index by vertex. The stage script is checked by plain text searches and a brace
// count. The reader knows just enough of the format for these files and is no general parser.
std::string ReadText(const char* name) {
  std::vector<uint8_t> b = ReadBytes(StagingDir() / name);
  return std::string(b.begin(), b.end());
}

// The numbers of the first "Mesh", "MeshNormals" and "MeshTextureCoords" blocks of a text .x file.
struct XMesh {
  // Flat arrays: vertex i has its position and normal at 3 * i and its texture pair at 2 * i.
  std::vector<double> positions, normals, uvs;
  std::vector<std::vector<int>> faces;
  std::string texture;
};

// Collects up to count numbers from offset from, skipping every other character, so separators do
// not matter. For "3;0,1,2;" a count of 1 gives 3 and leaves *end on the first semicolon, ready
// for the next call. The result is shorter than count if the text runs out.
std::vector<double> Numbers(const std::string& s, size_t from, size_t count, size_t* end) {
  std::vector<double> out;
  size_t p = from;
  while (out.size() < count && p < s.size()) {
    if (std::isdigit(static_cast<unsigned char>(s[p])) || s[p] == '-') {
      char* e = nullptr;
      out.push_back(std::strtod(s.c_str() + p, &e));
      p = static_cast<size_t>(e - s.c_str());
    } else {
      ++p;
    }
  }
  *end = p;
  return out;
}

bool ParseX(const std::string& s, XMesh* m) {
  if (s.rfind("xof 0303txt 0032", 0) != 0) return false;
  // The trailing space keeps this from matching "MeshNormals" or "MeshTextureCoords".
  size_t p = s.find("Mesh ");
  if (p == std::string::npos) return false;
  p = s.find('{', p) + 1;
  size_t e;
  int nv = static_cast<int>(Numbers(s, p, 1, &e)[0]);
  // From here e carries the read position from call to call, so these reads must stay in file
  // order.
  m->positions = Numbers(s, e, 3 * nv, &e);
  int nf = static_cast<int>(Numbers(s, e, 1, &e)[0]);
  for (int f = 0; f < nf; ++f) {
    // Each face starts with its own corner count: "3;0,1,2;" gives k = 3, then the three indices.
    int k = static_cast<int>(Numbers(s, e, 1, &e)[0]);
    std::vector<double> idx = Numbers(s, e, k, &e);
    m->faces.emplace_back(idx.begin(), idx.end());
  }
  // The later blocks are optional, and each is found by name from the start of the text, so their
  // order does not matter. A missing one leaves its member empty.
  size_t n = s.find("MeshNormals");
  if (n != std::string::npos) {
    int nn = static_cast<int>(Numbers(s, s.find('{', n) + 1, 1, &e)[0]);
    m->normals = Numbers(s, e, 3 * nn, &e);
  }
  size_t t = s.find("MeshTextureCoords");
  if (t != std::string::npos) {
    int nt = static_cast<int>(Numbers(s, s.find('{', t) + 1, 1, &e)[0]);
    m->uvs = Numbers(s, e, 2 * nt, &e);
  }
  size_t tf = s.find("TextureFilename");
  if (tf != std::string::npos) {
    size_t q1 = s.find('"', tf), q2 = s.find('"', q1 + 1);
    m->texture = s.substr(q1 + 1, q2 - q1 - 1);
  }
  return true;
}

TEST(IceMountainMesh, PeriodicTileWithUpwardNormalsAndOurTexture) {
  XMesh m;
  ASSERT_TRUE(ParseX(ReadText("BackGround_IceMountain.x"), &m));
  const size_t nv = m.positions.size() / 3;
  ASSERT_GT(nv, 1000u);
  // Equal counts let the loops below use one vertex index for positions and normals alike.
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), nv * 2);
  EXPECT_EQ(m.texture, "BackGround_IceMountain.png");
  double zmin = 1e9, zmax = -1e9, ymin = 1e9, ymax = -1e9;
  for (size_t i = 0; i < nv; ++i) {
    zmin = std::min(zmin, m.positions[3 * i + 2]), zmax = std::max(zmax, m.positions[3 * i + 2]);
    ymin = std::min(ymin, m.positions[3 * i + 1]), ymax = std::max(ymax, m.positions[3 * i + 1]);
    double len = std::hypot(m.normals[3 * i], m.normals[3 * i + 1], m.normals[3 * i + 2]);
    EXPECT_NEAR(len, 1.0, 1e-3);
    EXPECT_GT(m.normals[3 * i + 1], 0.0) << "normal of vertex " << i << " points down";
  }
  // The depth must be exactly 1000 because copies of the tile are drawn 1000 apart, and any
  // difference would show as a gap or overlap.
  EXPECT_DOUBLE_EQ(zmin, 0.0);
  EXPECT_DOUBLE_EQ(zmax, 1000.0);
  EXPECT_GE(ymin, 0.0);
  EXPECT_LE(ymax, 350.0);
  for (const auto& f : m.faces) {
    ASSERT_EQ(f.size(), 3u);
    // A negative index becomes a huge size_t and fails here too.
    for (int i : f) ASSERT_LT(static_cast<size_t>(i), nv);
  }
  // The cross-section at z = 0 equals the one at z = 1000: positions, normals and texture v
  // (which differs by a whole number of repeats).
  std::map<long, size_t> start, end;
  for (size_t i = 0; i < nv; ++i) {
    // Keys are x in whole thousandths, so 12.5 becomes 12500 and tiny rounding differences between
    // the two edges still match.
    long x = std::lround(m.positions[3 * i] * 1000);
    if (m.positions[3 * i + 2] == 0.0) start[x] = i;
    if (m.positions[3 * i + 2] == 1000.0) end[x] = i;
  }
  ASSERT_EQ(start.size(), end.size());
  ASSERT_GT(start.size(), 10u);
  for (const auto& [x, a] : start) {
    // Throws, and so fails the test, if the far edge has no vertex at this x.
    size_t b = end.at(x);
    EXPECT_NEAR(m.positions[3 * a + 1], m.positions[3 * b + 1], 1e-4);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.normals[3 * a + c], m.normals[3 * b + c], 1e-4);
    // A v of 0.25 at the start and 4.25 at the end differs by 4 and passes; an end value of 3.75
    // would leave 0.5 and show a seam.
    double dv = m.uvs[2 * b + 1] - m.uvs[2 * a + 1];
    EXPECT_NEAR(dv, std::round(dv), 1e-6);
  }
}

TEST(DefaultMesh, SmallValidMeshWithoutTexture) {
  XMesh m;
  ASSERT_TRUE(ParseX(ReadText("BackGround_Default_01.x"), &m));
  // Four vertices of three coordinates each, joined into two faces.
  EXPECT_EQ(m.positions.size(), 12u);
  EXPECT_EQ(m.faces.size(), 2u);
  EXPECT_EQ(m.normals.size(), 12u);
  EXPECT_TRUE(m.texture.empty());
}

TEST(BuiltInStage, TextShapeTheStageReaderNeeds) {
  std::string s = ReadText("stage0.txt");
  // The stage reader matches the first token whole and does not skip CR.
  EXPECT_EQ(s.rfind("script_stage_main", 0), 0u);
  EXPECT_EQ(s.find('\r'), std::string::npos);
  int depth = 0, min_depth = 0;
  for (char c : s) {
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    // Catches a closing brace that comes too early: "}{" ends at depth 0 but dips to -1.
    min_depth = std::min(min_depth, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(min_depth, 0);
  // The boss is spawned from MainLoop (the enemy manager does not exist during Initialize), and the
  // stage defines no background or drawing routines of its own.
  size_t init = s.find("@Initialize"), main = s.find("@MainLoop"), fin = s.find("@Finalize");
  size_t spawn = s.find("CreateEnemyBossFromSingleScriptFile");
  ASSERT_NE(main, std::string::npos);
  ASSERT_NE(spawn, std::string::npos);
  EXPECT_TRUE(spawn > main && spawn < fin);
  // A missing @Initialize gives npos, the largest value, so this fails for that as well.
  EXPECT_TRUE(init < main);
  EXPECT_NE(s.find("Clear;"), std::string::npos);
  // The search covers the whole text, so even a comment containing one of these would fail.
  for (const char* absent : {"@BackGround", "@DrawBottomObject", "@DrawTopObject", "#"})
    EXPECT_EQ(s.find(absent), std::string::npos) << absent;
}

}  // namespace
}  // namespace assettest
