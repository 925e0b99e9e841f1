#pragma once
// The screen snapshots of the system task: HOME's three pictures (the whole screen, the play field,
// the play field at half size) and a script's rectangle of the screen. A request queues records and
// has the next scene drawn into the work target "PrintScreen"; after that scene's render pass each
// record's source rectangle is copied into the work target "PrintScreenMin" and the record's saved
// rectangle of it is written as a 24-bit BMP file. Written records leave the queue after the frame;
// once none is left both work targets are deleted.
//
// A menu that captures the same scene for its still (the pause, the continue menu, the stage clear)
// keeps it: the scene is drawn into the menu's target and the records are copied out of that one.
//
// A request made while a scene is being drawn (the render-pass switch is on) waits for the next
// scene, since the picture under way was begun before it; a request on a frame that is not drawn
// stays queued until a drawn frame. Files lie under the program directory only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SnapShotRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const SnapShotRect&) const = default;
};

struct SnapShotRecord {
  SnapShotRect destination;  // where the copy is drawn on "PrintScreenMin"
  SnapShotRect source;       // the part of the captured screen that is copied
  SnapShotRect saved;        // the part of "PrintScreenMin" written to the file
  std::string path;          // internal path of the BMP file, under the program directory
  // A script's: written only where a script may write a bitmap (checked again when it is written,
  // as the frame's scripts may have put something else there since).
  bool onScriptRequest = false;
  bool written = false;
  bool waitsForNextScene = false;  // queued while a scene was being drawn
};

class SnapShotQueue {
 public:
  static constexpr const char* kScreenTarget = "PrintScreen";
  static constexpr const char* kCopyTarget = "PrintScreenMin";

  SnapShotQueue() = default;
  // Deletes the work targets while records are still queued.
  ~SnapShotQueue();
  SnapShotQueue(const SnapShotQueue&) = delete;
  SnapShotQueue& operator=(const SnapShotQueue&) = delete;

  // HOME: program directory + "snapshot\snapshot%.3d[abc].bmp" with the first number none of whose
  // three names exists. False when the work targets cannot be made.
  bool TakeSnapShot();
  // Whether a file name is one of HOME's: "snapshot", three or more digits, a, b or c and ".bmp",
  // ignoring ASCII case as the resolver matches names.
  static bool IsHomeSnapShotFileName(std::string_view fileName);
  // A script's rectangle (left, top, right, bottom, clamped to the 640 x 480 screen) into the file
  // program directory + path, which must lie below "snapshot\", "script\" or "player\", through no
  // link but one of those folders itself, and may replace only a bitmap. True when queued; a refused
  // request leaves no trace. The running script's budget is charged the bytes of the file first, and a
  // spent one refuses it.
  bool SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // After a scene's render pass: writes the records queued before that scene began, in queue order.
  void WriteSnapShots();
  // After a drawn frame: drops the written records; has the next scene captured while some are left,
  // else deletes both work targets.
  void EndSnapShots();

  bool IsEmpty() const { return records_.empty(); }
  const std::vector<SnapShotRecord>& GetRecords() const { return records_; }

 private:
  // Restarts both pacers, asks for the frame to be redrawn for `repaintFrames` frames, makes the work
  // targets and has the scene drawn into "PrintScreen" (not while a scene is under way). False when a
  // target cannot be made.
  bool StartRequest(int32_t repaintFrames);
  void Queue(const SnapShotRect& destination, const SnapShotRect& source, const SnapShotRect& saved,
             std::string path, bool onScriptRequest = false);
  static bool MayWriteScriptSnapShot(const std::string& path);
  static void DeleteWorkTargets();

  std::vector<SnapShotRecord> records_;
};
