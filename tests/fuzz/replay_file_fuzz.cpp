// Replay files come from other players: any bytes must be refused as damaged or read into stage records
// that the stage start can use as they are, and what is read must write back and read again unchanged.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "framework/file/record_file.h"
#include "framework/input/direct_input.h"
#include "stg/stage/replay_file.h"

namespace {

bool SameStages(const StageRecords& a, const StageRecords& b) {
  for (int i = 0; i < kStageSlots; ++i) {
    const StageRecord& x = a[i];
    const StageRecord& y = b[i];
    if (x.present != y.present || x.keyData != y.keyData || x.fpsSamples != y.fpsSamples ||
        x.keyDataSize != y.keyDataSize || x.sampleCount != y.sampleCount || x.seed != y.seed ||
        x.startScore != y.startScore || x.startLives != y.startLives || x.startBombs != y.startBombs)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRecordFile file;
  file.ReadFromImage(data, size);  // records before any damage stay, as when reading from disk
  std::optional<ReplayContents> replay = ReadReplayFile(file);
  if (!replay) return 0;

  CDirectInput input(nullptr, nullptr);
  for (const StageRecord& r : replay->stages) {
    if (r.present != 1) continue;
    if (r.keyDataSize < 19 || r.keyData.size() != static_cast<size_t>(r.keyDataSize)) std::abort();
    if (r.sampleCount < 0 || r.fpsSamples.size() != static_cast<size_t>(r.sampleCount)) std::abort();
    if (r.frames != 0) std::abort();
    // The stage start hands the block to the input: it must be taken.
    input.EndReplay();
    if (input.SetReplayData(r.keyData.data(), r.keyData.size()) != 1) std::abort();
  }

  CRecordFile rewritten = BuildReplayFile(*replay);
  std::vector<uint8_t> image = rewritten.BuildImage();
  CRecordFile reread;
  if (reread.ReadFromImage(image.data(), image.size()) != 1) std::abort();
  std::optional<ReplayContents> again = ReadReplayFile(reread);
  if (!again || !SameStages(replay->stages, again->stages) || again->playerFile != replay->playerFile ||
      again->replayName != replay->replayName || again->builtInType != replay->builtInType)
    std::abort();
  return 0;
}
