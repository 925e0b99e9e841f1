/*
 * Turns shot-data text into records, puts them into a table at their ids and makes the file's
 * image the texture of the table's batches. LoadShotDataFile drives the work: it forms a key, asks
 * the play's cache, and only on a miss reads and parses the file into a ShotDataFile, whose
 * records it then copies into the table. ReadShotDataText runs the same parser straight into a
 * table. The parser hands over a record when its block closes, so an error further on leaves the
 * earlier ones delivered. Its helpers share one tokenizer, and each must leave it just past what
 * it consumed.
 */
#include "stg/shot/shot_data_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "framework/app/game_app_base.h"
#include "framework/file/file_key.h"
#include "framework/file/file_reader.h"
#include "framework/file/load_work.h"
#include "framework/file/tokenizer.h"
#include "framework/graphics/blend_mode.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "platform/path_text.h"
#include "platform/program_directory.h"
#include "script/script_boxes.h"

namespace {

const char kErrorIntro[] = "子弹定义文件有错误。\n";
constexpr uint32_t kImageColorKey = 0xFF000000;

// Truncates before clamping, so 0.9 becomes 0 and then 1, 254.9 becomes 254, and 300 becomes 255.
// For ids this keeps the later table index inside the 256 entries.
int32_t ToGraphicRange(double value) { return std::clamp(TruncateToInt32(value), 1, 255); }

// The next token, which must have the type.
void ExpectNext(Tokenizer& t, int32_t type) {
  // ReadToken answers the current token and moves on, so after the check the tokenizer already
  // stands on the one behind it.
  const Token token = t.ReadToken();
  t.Expect(token, type);
}

// "( a , b , ... )" with every element read by ReadToken, so line breaks may stand between them.
template <size_t N>
std::array<double, N> ReadList(Tokenizer& t) {
  ExpectNext(t, Token::kOpenParen);
  std::array<double, N> values{};
  // The count must be exact. With N = 3, "(1, 2)" fails where the second comma is wanted, and "(1,
  // 2, 3, 4)" fails where the closing parenthesis is wanted.
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) ExpectNext(t, Token::kComma);
    values[i] = t.ReadToken().GetReal();
  }
  ExpectNext(t, Token::kCloseParen);
  return values;
}

// The key (current) and "=" of a parenthesised or spin form.
void SkipKeyAndEquals(Tokenizer& t) {
  t.ReadToken();
  ExpectNext(t, Token::kEquals);
}

SourceRect ToRect(double left, double top, double right, double bottom) {
  return {TruncateToInt32(left), TruncateToInt32(top), TruncateToInt32(right), TruncateToInt32(bottom)};
}

// From the token after the block's opening brace through the token after its closing one.
void ReadAnimationData(Tokenizer& t, CSTGShotDataRecord& record) {
  record.animated = 1;
  // A second AnimationData block in the same record replaces the frames of the first instead of
  // adding to them.
  record.frames.clear();
  while (t.GetToken().text != "}") {
    if (t.GetToken().text != "animation_data") {
      t.ReadToken();
      continue;
    }
    SkipKeyAndEquals(t);
    const std::array<double, 5> v = ReadList<5>(t);
    // For example, (5, 0, 16, 32, 48) becomes a frame of duration 5 with left 0, top 16, right 32
    // and bottom 48.
    record.frames.push_back({TruncateToInt32(v[0]), ToRect(v[1], v[2], v[3], v[4])});
  }
  t.ReadToken();
}

// Called with each record as its block closes.
using RecordSink = std::function<void(const CSTGShotDataRecord&)>;

// Starts on the token after the opening brace and ends on the one after the closing brace. Keys
// may come in any order, and a repeated key overwrites the earlier value. Nothing is stored before
// the brace closes, so a block broken off by an error leaves no partial record.
void ReadShotDataBlock(Tokenizer& t, const RecordSink& store) {
  CSTGShotDataRecord record;
  for (;;) {
    const std::string key = t.GetToken().text;
    if (key == "}") {
      store(record);
      t.ReadToken();
      return;
    }
    if (key == "id" || key == "alpha") {
      const int32_t value = ToGraphicRange(t.ReadAssignedValue().GetReal());
      (key == "id" ? record.id : record.alpha) = value;
      // ReadAssignedValue leaves the value as the current token, so it has to be stepped over
      // here, unlike after ReadList.
      t.ReadToken();
    } else if (key == "render") {
      const std::string word = t.ReadAssignedValue().text;
      if (word == "ALPHA") record.render = kBlendAlpha;
      if (word == "ADD") record.render = kBlendAdd;
      t.ReadToken();
    } else if (key == "delay_color") {
      SkipKeyAndEquals(t);
      const std::array<double, 3> v = ReadList<3>(t);
      record.delayRed = TruncateToInt32(v[0]);
      record.delayGreen = TruncateToInt32(v[1]);
      record.delayBlue = TruncateToInt32(v[2]);
    } else if (key == "rect") {
      SkipKeyAndEquals(t);
      const std::array<double, 4> v = ReadList<4>(t);
      record.rect = ToRect(v[0], v[1], v[2], v[3]);
    } else if (key == "angular_velocity") {
      SkipKeyAndEquals(t);
      // A plain value goes into both ends of the range: "2" gives 2 to 2, while rand(1, 3) gives 1
      // to 3. The two ends are stored as written, without being put in order.
      if (t.GetToken().text == "rand") {
        t.ReadToken();
        const std::array<double, 2> v = ReadList<2>(t);
        record.spinMin = v[0];
        record.spinMax = v[1];
      } else {
        record.spinMin = record.spinMax = t.ReadToken().GetReal();
      }
    } else if (key == "AnimationData") {
      t.ReadToken();
      ExpectNext(t, Token::kOpenBrace);
      // This consumes the inner closing brace. Left to the loop here, that brace would end the
      // whole record early.
      ReadAnimationData(t, record);
    } else {
      // Anything else, the end of the text included (its read reports the unclosed block).
      t.ReadToken();
    }
  }
}

std::string ReadShotDataRecords(const char* text, size_t length, const RecordSink& store) {
  Tokenizer t(text, length);
  std::string image;
  while (t.GetToken().type != Token::kEnd) {
    const std::string word = t.GetToken().text;
    if (word == "ShotImage") {
      image = t.ReadAssignedValue().GetString();
      t.ReadToken();
    } else if (word == "ShotData") {
      t.ReadToken();
      ExpectNext(t, Token::kOpenBrace);
      ReadShotDataBlock(t, store);
    } else {
      t.ReadToken();
    }
  }
  return image;
}

void PutRecord(ShotDataTable& table, const CSTGShotDataRecord& record) {
  // The index is in range because an id is either the default 1 or came through ToGraphicRange. A
  // record with an id already present replaces the whole entry, keeping none of its fields.
  table[static_cast<size_t>(record.id)] = record;
}

// Reads and parses the file; false when it is found nowhere.
bool ReadShotDataFile(const std::string& fullPath, ShotDataFile& file) {
  CFileReader reader;
  // The reader refuses a path that leaves the program directory: it reads as missing.
  if (!reader.Load(fullPath)) return false;
  const char* bytes = reinterpret_cast<const char*>(reader.GetData());
  file.hasHeader = HasShotDataHeader(bytes, reader.GetSize());
  // A file without a header still counts as read, so the cache can keep that answer and later
  // loads need not open it again. A missing file answers false and is not kept.
  if (!file.hasHeader) return true;
  try {
    file.image = ReadShotDataRecords(bytes, reader.GetSize(),
                                     [&file](const CSTGShotDataRecord& record) { file.records.push_back(record); });
  } catch (const error_string& e) {
    // The error is kept as data beside the records already closed, so that a later load from the
    // cache puts in the same records and shows the same message.
    file.failed = true;
    file.error = e.GetMessage();
    file.image.clear();
  }
  return true;
}

// Every shot-data file some play holds.
FileKeyedCache<ShotDataFile>& KeptShotDataFiles() {
  static FileKeyedCache<ShotDataFile> files;
  return files;
}

}  // namespace

uint64_t ShotDataFile::Bytes() const {
  uint64_t bytes = sizeof(ShotDataFile) + records.size() * sizeof(CSTGShotDataRecord) + image.size() + error.size();
  for (const CSTGShotDataRecord& record : records) bytes += record.frames.size() * sizeof(CSTGShotAnimationFrame);
  return bytes;
}

const ShotDataFile* ShotDataFiles::Find(const std::string& key) {
  const auto held = held_.find(key);
  // Files this play already holds are answered first; the program's cache and the ledger are asked
  // only otherwise. The pointer leads into the file that the entry in held_ holds.
  if (held != held_.end()) return &*held->second;
  FileKeyedCache<File>::Hold hold = KeptShotDataFiles().Find(key, ledger_);
  if (!hold) return nullptr;
  return &*(held_[key] = std::move(hold));
}

const ShotDataFile* ShotDataFiles::Keep(const std::string& key, File file) {
  // Measured before the call below, whose arguments move the contents out of the file.
  const uint64_t bytes = file.Bytes();
  FileKeyedCache<File>::Hold hold =
      KeptShotDataFiles().Keep(key, std::make_shared<const File>(std::move(file)), bytes, ledger_);
  if (!hold) return nullptr;
  return &*(held_[key] = std::move(hold));
}

std::string ReadShotDataText(const char* text, size_t length, ShotDataTable& table) {
  return ReadShotDataRecords(text, length, [&table](const CSTGShotDataRecord& record) { PutRecord(table, record); });
}

bool HasShotDataHeader(const char* data, size_t size) {
  // The view is bounded by size, so the data needs no terminating zero.
  const std::string_view bytes(data, size);
  return bytes.find("#UserShotData") != std::string_view::npos ||
         bytes.find("#PlayerShotData") != std::string_view::npos;
}

bool LoadShotDataFile(const std::string& path, ShotDataTable& table, const ShotDataImageTarget& target,
                      ShotDataFiles* cache) {
  const CGameAppBase* app = GetGameApp();
  const std::string directory = app != nullptr ? app->GetCurrentDirectory() : platform::ApplicationDirectory();
  const LoadWorkScope work;
  const std::string key = FileKeyOf(directory + path);
  if (key.empty()) return false;
  const ShotDataFile* file = cache != nullptr ? cache->Find(key) : nullptr;
  // Declared outside the branch because without a cache the pointer refers to this local until the
  // function ends.
  ShotDataFile read;
  if (file == nullptr) {
    if (!ReadShotDataFile(directory + path, read)) return false;
    file = cache != nullptr ? cache->Keep(key, std::move(read)) : &read;
    if (file == nullptr) return false;  // past the play's memory line
  }
  if (!file->hasHeader) return false;
  // The records go in before the failure check, so a file that broke off half way still delivers
  // the blocks it had closed.
  for (const CSTGShotDataRecord& record : file->records) PutRecord(table, record);
  if (file->failed) {
    script::show_load_failure_box(key, "error",
                                  kErrorIntro + platform::SystemToUtf8(path) + "\n" +
                                      TokenizerMessageToUtf8(file->error));
    return false;
  }

  std::string image = file->image;
  // With path "data\a.txt", the image ".\b.png" becomes "data\b.png". The change is made on a
  // copy, as the kept file may be loaded again through another spelling of its path. The directory
  // check comes after this step and so sees the joined name.
  if (image.compare(0, 2, ".\\") == 0) image = path.substr(0, platform::FileNameOffset(path)) + image.substr(2);
  // The image's name is outside input as well: one that leaves the program directory counts as
  // missing, so nothing is loaded and the batches keep their image.
  if (image.empty() || !platform::IsWithinApplicationDirectory(image)) return true;
  CTextureManager* textures = GetTextureManager();
  // A texture someone else loaded first stays theirs: only one this load created is recorded.
  if (textures != nullptr && textures->LoadTexture(image, kImageColorKey, kFormatA8R8G8B8) == 1 &&
      target.recordCreatedTexture) {
    target.recordCreatedTexture(image);
  }
  // The name is set whatever LoadTexture answered, so a texture loaded earlier serves as well.
  if (target.alphaBatch != nullptr) target.alphaBatch->SetTexture(image);
  if (target.additiveBatch != nullptr) target.additiveBatch->SetTexture(image);
  return true;
}
