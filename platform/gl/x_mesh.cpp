/*
 * Reads the text of a mesh file by recursive descent and flattens it into one vertex buffer with
 * index lists per material. Lexer cuts the text into tokens, and Parser keeps one token of
 * lookahead while its methods call each other along the nesting of the file. Frames hand their
 * accumulated matrix down, and meshes apply it and append to shared lists of faces and materials.
 * Finish turns those lists into the result, so it has to run after File. Errors travel as
 * exceptions up to ParseXMesh, which turns them into a false return and an empty mesh.
 */
#include "platform/gl/x_mesh.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/gl/d3dx_math.h"

namespace platform {

namespace {

// Tokens: '{', '}', names, numbers and strings. Separators (',' and ';') carry no meaning for the
// objects read here, since every list is preceded by its count.
struct Token {
  // A token that was never filled in counts as the end of the input, which is how Next reports it.
  enum Kind { kOpen, kClose, kName, kNumber, kString, kEnd } kind = kEnd;
  std::string text;
  double number = 0;
};

// Reads forward only over text it does not own, so the text must outlive it. Token texts are
// copies and stay valid after the next read.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Picks the token's kind from its first character, then takes as many characters as belong to
  // it. A GUID in angle brackets is passed over and the token after it returned.
  Token Next() {
    SkipSpace();
    Token t;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      t.kind = Token::kOpen;
    } else if (c == '}') {
      ++pos_;
      t.kind = Token::kClose;
    } else if (c == '"') {
      const size_t end = text_.find('"', pos_ + 1);
      if (end == std::string_view::npos) throw std::runtime_error("unterminated string");
      t.kind = Token::kString;
      t.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
    } else if (c == '<') {
      const size_t end = text_.find('>', pos_);
      if (end == std::string_view::npos) throw std::runtime_error("unterminated GUID");
      pos_ = end + 1;
      // pos_ is already behind the '>', so this call reads what follows the GUID.
      return Next();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      size_t end = pos_ + 1;
      // A sign continues a number only straight after an exponent letter: "1.5e-3" is one number,
      // while "1-2" is read as 1 and then -2.
      while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.' ||
                                    text_[end] == 'e' || text_[end] == 'E' ||
                                    ((text_[end] == '-' || text_[end] == '+') &&
                                     (text_[end - 1] == 'e' || text_[end - 1] == 'E'))))
        ++end;
      const std::string number(text_.substr(pos_, end - pos_));
      char* stop = nullptr;
      t.number = std::strtod(number.c_str(), &stop);
      // Catches text such as a lone "-" or ".", where strtod converts nothing.
      if (stop == number.c_str()) throw std::runtime_error("bad number");
      t.kind = Token::kNumber;
      pos_ = end;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      size_t end = pos_ + 1;
      // Names may hold digits and '-' after their first character, so "Box-01" is one name. The
      // casts to unsigned char are needed because the ctype functions are undefined for negative
      // values, and bytes from 0x80 up may be negative as plain char.
      while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_' ||
                                    text_[end] == '-' || static_cast<unsigned char>(text_[end]) >= 0x80))
        ++end;
      t.kind = Token::kName;
      t.text = std::string(text_.substr(pos_, end - pos_));
      pos_ = end;
    } else {
      throw std::runtime_error(std::string("unexpected character '") + c + "'");
    }
    return t;
  }

  // Bytes not read yet.
  size_t Remaining() const { return text_.size() - pos_; }

  // Skips raw text up to and past the '}' matching a '{' just read: whatever lies inside (arrays,
  // "[...]", GUIDs, declarations) is no token of the data. Strings and comments are passed whole, so a
  // brace inside them does not count.
  void SkipToMatchingClose() {
    // Starts at 1 for the '{' already read. For "a { b } c }" the depth goes 1, 2, 1, 0, and pos_
    // ends just behind the last brace.
    int depth = 1;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        const size_t end = text_.find('"', pos_ + 1);
        // Leaves the loop for the throw below: without its closing quote the string runs to the
        // end of the text.
        if (end == std::string_view::npos) break;
        pos_ = end + 1;
        continue;
      }
      if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      ++pos_;
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) return;
    }
    throw std::runtime_error("unexpected end of file");
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
        ++pos_;
      } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  std::string_view text_;
  size_t pos_ = 0;
};

struct Corner {
  uint32_t position, normal;
};

// token_ is the next token not yet used. Each reading method expects it to be the first token of
// its own part and leaves it on the first one after, so callers can chain them without looking
// back. After an exception the parser is in no defined place and is not to be used further.
class Parser {
 public:
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  // Top-level objects start from the identity matrix, so a mesh outside any frame keeps its
  // coordinates.
  void File() {
    while (token_.kind != Token::kEnd) {
      if (token_.kind != Token::kName) throw std::runtime_error("object expected");
      // Copied because Advance overwrites token_, text included.
      const std::string kind = token_.text;
      Advance();
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      Object(kind, identity);
    }
  }

  // Everything collected, in the engine's vertex layout.
  void Finish(XMesh* out) {
    // Meshes drop faces of fewer than three corners, so a file holding nothing but such faces ends
    // here as well.
    if (faces_.empty()) throw std::runtime_error("no mesh");
    if (materials_.empty()) materials_.push_back(DefaultMaterial());
    // One format serves the whole file: if a single mesh has colours, the vertices of the others
    // carry one too, the opaque white of FaceCorner. The bytes below must follow this format:
    // position at 0, normal at 12, colour at 24 if present, then the texture coordinates at 24 or
    // 28, which makes 32 or 36 bytes.
    out->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | (hasColors_ ? D3DFVF_DIFFUSE : 0u);
    out->stride = VertexSizeOf(out->fvf);
    out->materials = materials_;
    out->subsets.assign(materials_.size(), {});
    for (const Face& face : faces_) {
      // Corners are not shared between faces, since the same position may need another normal in
      // each. The index of a face's first corner is therefore the number of vertices written so
      // far.
      const uint32_t first = out->vertexCount;
      for (const FaceCorner& c : face.corners) {
        const size_t at = out->vertices.size();
        out->vertices.resize(at + out->stride);
        uint8_t* p = out->vertices.data() + at;
        const float pos[3] = {c.position.x, c.position.y, c.position.z};
        const float normal[3] = {c.normal.x, c.normal.y, c.normal.z};
        std::memcpy(p, pos, 12);
        std::memcpy(p + 12, normal, 12);
        size_t offset = 24;
        if (hasColors_) {
          std::memcpy(p + offset, &c.color, 4);
          offset += 4;
        }
        const float uv[2] = {c.u, c.v};
        std::memcpy(p + offset, uv, 8);
        ++out->vertexCount;
      }
      const uint32_t material = face.material < materials_.size() ? face.material : 0;
      // Fans out from the first corner. A quad starting at vertex 10 gives 10, 11, 12 and then 10,
      // 12, 13; n corners give n - 2 triangles.
      for (size_t k = 2; k < face.corners.size(); ++k) {
        out->subsets[material].push_back(first);
        out->subsets[material].push_back(first + static_cast<uint32_t>(k) - 1);
        out->subsets[material].push_back(first + static_cast<uint32_t>(k));
      }
    }
  }

 private:
  struct FaceCorner {
    D3DXVECTOR3 position, normal;
    float u = 0, v = 0;
    D3DCOLOR color = 0xFFFFFFFF;
  };
  struct Face {
    std::vector<FaceCorner> corners;
    uint32_t material = 0;
  };

  static XMaterial DefaultMaterial() {
    XMaterial m;
    m.diffuse = {1, 1, 1, 1};
    return m;
  }

  void Advance() { token_ = lexer_.Next(); }

  double Number() {
    if (token_.kind != Token::kNumber) throw std::runtime_error("number expected");
    const double n = token_.number;
    Advance();
    return n;
  }
  float Float() { return static_cast<float>(Number()); }
  // Checks before converting, because casting a double outside the range of uint32_t is undefined.
  // The form !(n >= 0) would refuse a NaN as well as negative values, and 2.5 fails the floor
  // test.
  uint32_t Count(uint32_t limit = 1u << 24) {
    const double n = Number();
    if (!(n >= 0) || n > limit || n != std::floor(n)) throw std::runtime_error("bad count");
    return static_cast<uint32_t>(n);
  }
  // The count of a list whose elements hold at least numbersPerElement numbers each. Every number
  // takes two bytes at least (itself and a separator), so a count the rest of the text cannot hold
  // is refused before anything is sized by it. The first number of the list has been read already.
  uint32_t ListCount(uint32_t numbersPerElement, uint32_t limit = 1u << 24) {
    const uint32_t n = Count(limit);
    if (uint64_t{n} * numbersPerElement > (lexer_.Remaining() + 1) / 2 + 1)
      throw std::runtime_error("count larger than the file can hold");
    return n;
  }
  void Expect(Token::Kind kind, const char* what) {
    if (token_.kind != kind) throw std::runtime_error(std::string(what) + " expected");
    Advance();
  }

  // After the object's kind: an optional name, then its body in braces.
  void Object(const std::string& kind, const D3DXMATRIX& parent) {
    std::string name;
    if (token_.kind == Token::kName) {
      name = token_.text;
      Advance();
    }
    if (kind == "Frame") {
      Expect(Token::kOpen, "'{'");
      Frame(parent);
    } else if (kind == "Mesh") {
      Expect(Token::kOpen, "'{'");
      Mesh(parent);
    } else if (kind == "Material") {
      Expect(Token::kOpen, "'{'");
      DefineMaterial(name, Material());
    } else {
      // Template declarations and data objects this reader has no use for.
      SkipBody();
    }
  }

  // Skips an object's body, the current token being its '{'.
  void SkipBody() {
    if (token_.kind != Token::kOpen) throw std::runtime_error("'{' expected");
    lexer_.SkipToMatchingClose();
    Advance();
  }

  // A later definition of a name replaces the earlier one.
  void DefineMaterial(const std::string& name, const XMaterial& m) {
    // Without a name nothing can refer to the material.
    if (name.empty()) return;
    for (auto& [n, defined] : namedMaterials_)
      if (n == name) {
        defined = m;
        return;
      }
    namedMaterials_.emplace_back(name, m);
  }

  // Entered behind the '{'. Child objects get the matrix known when they are reached, so a frame's
  // transform applies to what follows it in the body. At the end of the text the token is neither
  // a name nor a brace, so the loop ends with an exception.
  void Frame(const D3DXMATRIX& parent) {
    // Frames nest; a file nesting them without end must not exhaust the stack.
    if (++depth_ > 64) throw std::runtime_error("frames nested too deeply");
    D3DXMATRIX local;
    D3DXMatrixIdentity(&local);
    D3DXMATRIX world = parent;
    while (token_.kind != Token::kClose) {
      if (token_.kind == Token::kOpen) {  // a reference to another object: not followed
        SkipBody();
        continue;
      }
      if (token_.kind != Token::kName) throw std::runtime_error("object expected in frame");
      const std::string kind = token_.text;
      Advance();
      if (kind == "FrameTransformMatrix") {
        if (token_.kind == Token::kName) Advance();
        Expect(Token::kOpen, "'{'");
        // The numbers come row by row: number 13, counted from 0, lands in m[3][1]. Row 3 holds
        // the translation, as vectors are rows here.
        for (int i = 0; i < 16; ++i) local.m[i / 4][i % 4] = Float();
        Expect(Token::kClose, "'}'");
        // Local comes first because row vectors are multiplied from the left: a point passes
        // through this frame, then through its parents.
        D3DXMatrixMultiply(&world, &local, &parent);
      } else {
        Object(kind, world);
      }
    }
    Advance();
    // Only a frame that ends normally counts down, so depth_ is the number of frames open around
    // the current token.
    --depth_;
  }

  // Reads the positions and faces, then the optional lists in whatever order they come, and only
  // at the closing brace builds the corners. Nothing can be combined earlier, as normals, colours
  // or materials may still follow.
  void Mesh(const D3DXMATRIX& world) {
    const uint32_t vertexCount = ListCount(3);
    std::vector<D3DXVECTOR3> positions(vertexCount);
    // The braces matter: elements of a braced list are evaluated from left to right, so x, y and z
    // are read in file order. Arguments of an ordinary call have no such order.
    for (auto& p : positions) p = {Float(), Float(), Float()};
    const uint32_t faceCount = ListCount(1);
    std::vector<std::vector<uint32_t>> faces(faceCount);
    for (auto& f : faces) {
      // At most 64 corners per face; each face costs at least the number holding its own count,
      // which is what the ListCount(1) above relies on.
      const uint32_t n = ListCount(1, 64);
      f.resize(n);
      for (auto& i : f) {
        i = Count();
        // This check lets the corner loop further down index positions without another test.
        if (i >= vertexCount) throw std::runtime_error("face index out of range");
      }
    }
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::vector<uint32_t>> normalFaces;
    std::vector<std::pair<float, float>> uvs;
    // Each colour list replaces the one before: a vertex keeps a colour only from the last list,
    // told by the list's number, so a list costs its own entries and not the vertex count again.
    std::vector<D3DCOLOR> colors;
    std::vector<uint32_t> colorList;
    uint32_t colorLists = 0;
    std::vector<uint32_t> faceMaterials;
    std::vector<XMaterial> materials;
    while (token_.kind != Token::kClose) {
      if (token_.kind == Token::kOpen) {
        SkipBody();
        continue;
      }
      if (token_.kind != Token::kName) throw std::runtime_error("object expected in mesh");
      const std::string kind = token_.text;
      Advance();
      // The object may carry a name of its own, which is not needed here.
      if (token_.kind == Token::kName) Advance();
      const bool known = kind == "MeshNormals" || kind == "MeshTextureCoords" || kind == "MeshVertexColors" ||
                         kind == "MeshMaterialList";
      if (!known) {
        SkipBody();
        continue;
      }
      Expect(Token::kOpen, "'{'");
      if (kind == "MeshNormals") {
        normals.resize(ListCount(3));
        for (auto& n : normals) n = {Float(), Float(), Float()};
        // Normals have their own faces, matched to the mesh's by face number and corner number,
        // not by vertex.
        normalFaces.resize(ListCount(1));
        for (auto& f : normalFaces) {
          f.resize(ListCount(1, 64));
          for (auto& i : f) {
            i = Count();
            if (i >= normals.size()) throw std::runtime_error("normal index out of range");
          }
        }
        Expect(Token::kClose, "'}'");
      } else if (kind == "MeshTextureCoords") {
        uvs.resize(ListCount(2));
        for (auto& uv : uvs) uv = {Float(), Float()};
        Expect(Token::kClose, "'}'");
      } else if (kind == "MeshVertexColors") {
        // Say the first list colours vertices 0 and 1, and a second only vertex 1. colorList then
        // holds 1 and 2 while colorLists is 2, so vertex 0 falls back to white and vertex 1 keeps
        // its new colour.
        if (colors.empty()) colors.assign(vertexCount, 0xFFFFFFFF), colorList.assign(vertexCount, 0);
        ++colorLists;
        // An entry is five numbers: a vertex index, then red, green, blue and alpha.
        const uint32_t n = ListCount(5);
        for (uint32_t k = 0; k < n; ++k) {
          const uint32_t index = Count();
          float c[4] = {Float(), Float(), Float(), Float()};
          uint32_t bytes[4];
          // Clamped first, so 1.2 gives 255; 0.5 gives 127.5, which lround takes to 128.
          for (int j = 0; j < 4; ++j) bytes[j] = static_cast<uint32_t>(std::lround(std::fmin(std::fmax(c[j], 0.f), 1.f) * 255));
          // A colour for a vertex that does not exist is read and dropped, whereas a bad index in
          // a face stops the parse.
          if (index < vertexCount) {
            colors[index] = D3DCOLOR_ARGB(bytes[3], bytes[0], bytes[1], bytes[2]);
            colorList[index] = colorLists;
          }
        }
        Expect(Token::kClose, "'}'");
        hasColors_ = true;
      } else if (kind == "MeshMaterialList") {
        // Not used to size anything, only compared at the end with the materials actually found.
        // Fewer are an error, more are kept.
        const uint32_t materialCount = Count(4096);
        faceMaterials.resize(ListCount(1));
        for (auto& id : faceMaterials) id = Count();
        while (token_.kind != Token::kClose) {
          if (token_.kind == Token::kOpen) {  // { Name }: a material defined earlier
            Advance();
            if (token_.kind != Token::kName) throw std::runtime_error("material name expected");
            const std::string name = token_.text;
            Advance();
            Expect(Token::kClose, "'}'");
            bool found = false;
            for (const auto& [n, m] : namedMaterials_)
              if (n == name) {
                // Stores a copy, so a later redefinition of the name does not change this mesh.
                materials.push_back(m);
                found = true;
                break;
              }
            if (!found) throw std::runtime_error("unknown material " + name);
          } else if (token_.kind == Token::kName && token_.text == "Material") {
            Advance();
            std::string name;
            if (token_.kind == Token::kName) name = token_.text, Advance();
            Expect(Token::kOpen, "'{'");
            materials.push_back(Material());
            // A named material given inline can be referred to by later meshes as well.
            DefineMaterial(name, materials.back());
          } else {
            throw std::runtime_error("material expected");
          }
        }
        Advance();
        if (materials.size() < materialCount) throw std::runtime_error("missing materials");
      }
    }
    Advance();
    // Collapse the frame transform: positions by the matrix, normals by its inverse transpose.
    D3DXMATRIX inverse;
    // A matrix without an inverse, such as one scaling an axis to zero, leaves the normals as they
    // are in the file.
    if (!D3DXMatrixInverse(&inverse, nullptr, &world)) D3DXMatrixIdentity(&inverse);
    // Material numbers in the file count from 0 within each mesh, but materials_ is shared. If
    // earlier meshes added 3 materials, id 1 of this one becomes 4.
    const uint32_t materialBase = static_cast<uint32_t>(materials_.size());
    for (auto& m : materials) materials_.push_back(m);
    for (uint32_t f = 0; f < faceCount; ++f) {
      Face face;
      // Faces beyond the end of the material list take id 0, and so, below, do ids with no
      // material behind them.
      const uint32_t id = f < faceMaterials.size() ? faceMaterials[f] : 0;
      face.material = materials.empty() ? 0 : materialBase + (id < materials.size() ? id : 0);
      for (size_t k = 0; k < faces[f].size(); ++k) {
        const uint32_t vi = faces[f][k];
        FaceCorner c;
        D3DXVECTOR4 p;
        D3DXVec3Transform(&p, &positions[vi], &world);
        c.position = {p.x, p.y, p.z};
        if (f < normalFaces.size() && k < normalFaces[f].size()) {
          // The inverse transpose keeps normals perpendicular under uneven scaling: with x
          // stretched by 2, the normal (1, 1, 0) becomes (0.5, 1, 0).
          const D3DXVECTOR3& n = normals[normalFaces[f][k]];
          // Row vector times the transpose of the inverse.
          c.normal = {n.x * inverse.m[0][0] + n.y * inverse.m[0][1] + n.z * inverse.m[0][2],
                      n.x * inverse.m[1][0] + n.y * inverse.m[1][1] + n.z * inverse.m[1][2],
                      n.x * inverse.m[2][0] + n.y * inverse.m[2][1] + n.z * inverse.m[2][2]};
        }
        // Texture coordinates and colours go by vertex index, so every face using the vertex
        // shares them. Vertices past the end of a short list keep the defaults.
        if (vi < uvs.size()) c.u = uvs[vi].first, c.v = uvs[vi].second;
        if (vi < colors.size() && colorList[vi] == colorLists) c.color = colors[vi];
        face.corners.push_back(c);
      }
      // Points and lines make no triangle and are dropped here, so each stored face yields at
      // least one.
      if (face.corners.size() >= 3) faces_.push_back(std::move(face));
    }
  }

  // Entered behind the '{' and returns behind the '}'. Eleven numbers come first in fixed order:
  // four for diffuse, the power, then three each for specular and emissive, whose alpha is set to
  // 0.
  XMaterial Material() {
    XMaterial m;
    m.diffuse = {Float(), Float(), Float(), Float()};
    m.power = Float();
    m.specular = {Float(), Float(), Float(), 0};
    m.emissive = {Float(), Float(), Float(), 0};
    while (token_.kind != Token::kClose) {
      if (token_.kind != Token::kName) throw std::runtime_error("object expected in material");
      const std::string kind = token_.text;
      Advance();
      if (token_.kind == Token::kName) Advance();
      // Both spellings are accepted; other nested objects are skipped with their bodies.
      if (kind != "TextureFilename" && kind != "TextureFileName") {
        SkipBody();
        continue;
      }
      Expect(Token::kOpen, "'{'");
      if (token_.kind != Token::kString) throw std::runtime_error("file name expected");
      m.textureFile = token_.text;
      Advance();
      Expect(Token::kClose, "'}'");
    }
    Advance();
    return m;
  }

  Lexer lexer_;
  Token token_;
  bool hasColors_ = false;
  int depth_ = 0;
  std::vector<Face> faces_;
  std::vector<XMaterial> materials_;
  // Filled as the file is read, so a reference finds only materials defined before it.
  std::vector<std::pair<std::string, XMaterial>> namedMaterials_;
};

}  // namespace

// In a header like "xof 0303txt 0032" bytes 0 to 3 and 8 to 11 are compared; the version and the
// float size are not looked at. The length test comes first, so taking the text from byte 16 on
// cannot throw. The reset of *out is needed on success too, as Finish appends to it and counts on
// from vertexCount.
bool ParseXMesh(std::string_view text, XMesh* out, std::string* error) {
  *out = XMesh{};
  if (text.size() < 16 || text.substr(0, 4) != "xof ") {
    if (error) *error = "not an .x file";
    return false;
  }
  if (text.substr(8, 4) != "txt ") {
    if (error) *error = "only text .x files are read";
    return false;
  }
  try {
    // Inside the try because the constructor already reads the first token and may throw.
    Parser parser(text.substr(16));
    parser.File();
    parser.Finish(out);
  } catch (const std::exception& e) {
    *out = XMesh{};
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace platform
