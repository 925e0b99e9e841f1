// The scene's common-data files and replay copies. Save files are read from disk only, never from a
// pack, and written whole through the safe write, so a failed save leaves the previous file as it
// was. Every path is confined to the program directory and the confined form is what is opened; a
// save also stays out of links and replaces only a common-data file.
#include <memory>

#include "framework/file/file.h"
#include "framework/file/file_reader.h"
#include "framework/file/record_file.h"
#include "platform/path_text.h"
#include "platform/safe_write.h"
#include "platform/write_target.h"
#include "script/run_budget.h"
#include "script/script_vosk_base.h"
#include "stg/stage/common_data_paths.h"
#include "stg/stage/stg_system.h"

namespace {

// A confined path whose last component is a file name (not empty, "." or "..").
bool NamesAFile(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(platform::FileNameOffset(path));
  return !name.empty() && name != "." && name != "..";
}

}  // namespace

bool CSTGSystem::SaveCommonDataArea(const std::string& path, const std::string& name,
                                    CCommonDataArea::WriteFailure* failure) {
  const CCommonDataArea* area = commonData_.Find(name);
  if (area == nullptr) return false;
  // The file, then each byte of its block as the block is made in memory, is charged before anything
  // is written: a spent budget writes nothing.
  CCommonDataArea::WriteFailure why = CCommonDataArea::WriteFailure::BudgetSpent;
  std::optional<std::vector<uint8_t>> block;
  if (script::run_budget::charge_file(0)) block = area->Serialize(&why);
  if (failure != nullptr) *failure = why;
  if (!block) {
    if (why == CCommonDataArea::WriteFailure::TooDeep) DebugLog("[" + name + "] common data nests too deep to be saved");
    return false;
  }
  if (!NamesAFile(path) || CheckCommonDataSaveTarget(path) != platform::WriteTarget::Allowed) return false;
  // Within what the play's scripts may write: past it the save fails as one that cannot be written.
  if (!writeQuota_.Take(path, block->size())) return false;
  return platform::WriteFileAtomically(CSTGScriptVoskBase::ProgramDirectory() + path, block->data(), block->size());
}

bool CSTGSystem::LoadCommonDataArea(const std::string& path, const std::string& name) {
  CCommonDataArea* area = commonData_.Find(name);
  if (area == nullptr) area = commonData_.Add(CCommonDataAreaList::Create(name));
  if (area == nullptr) return false;  // past the play's memory line
  area->Empty();
  if (!NamesAFile(path)) return false;
  CFile file;
  if (file.Open(CSTGScriptVoskBase::ProgramDirectory() + path, 1) != 1) return false;
  // A load is charged as the save of its file was, before it is read.
  if (!script::run_budget::charge_file(file.GetSize())) return false;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (file.ReadWhole(&data, &size) != 1) return false;
  return area->LoadFromBytes(data.get(), size, *typeRegistry_);
}

CCommonDataArea::WriteFailure CSTGSystem::StoreCommonDataInReplay(const std::string& name) {
  CCommonDataArea::WriteFailure why = CCommonDataArea::WriteFailure::None;
  if (playbackFlag == 1) return why;
  CCommonDataArea* area = commonData_.Find(name);
  if (area != nullptr && !area->StoreReplayCopy(&why) && why == CCommonDataArea::WriteFailure::TooDeep)
    DebugLog("[" + name + "] common data nests too deep for the replay");
  return why;
}

bool CSTGSystem::LoadCommonDataFromReplay(const std::string& name) {
  if (playbackFlag != 1) return false;
  CRecordFile replay;
  if (replay.ReadFromFile(replayPath) != 1 || !replay.IsExists(CommonDataRecordKey(""))) return false;
  CCommonDataArea* area = commonData_.Find(name);
  if (area == nullptr) return false;
  const std::vector<uint8_t> block = replay.GetRecord(CommonDataRecordKey(name));
  if (!script::run_budget::charge_file(block.size())) return false;
  return area->LoadFromBytes(block.data(), block.size(), *typeRegistry_);
}

std::optional<std::string> CSTGSystem::GetCommonDataSavePath() const {
  std::string path = mainScriptPath_;
  const std::string directory = CSTGScriptVoskBase::ProgramDirectory();
  CFileReader reader;
  if (reader.Load(directory + path) == 1 && reader.IsFromPack() == 1) {
    path = reader.GetPackPath();
    if (path.compare(0, directory.size(), directory) == 0) path.erase(0, directory.size());
  }
  return DefaultCommonDataSaveName(path);
}
