#pragma once
// The second base of every game object driven by a second-generation script: its texts and path, the
// compiled block and the machine, the block's line offset in its file, the error flag, the drawing
// state, the effects it created; plus include expansion, line counting and the script error boxes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/file/parsed_file_limit.h"
#include "script/script_engine.h"
#include "script/script_machine.h"

class CSTGScriptVoskBase {
 public:
  // What the machine is counted as beyond its frames and threads (which it counts itself), in the
  // object that holds it.
  static constexpr uint64_t kMachineBytes = sizeof(script::script_machine);

  CSTGScriptVoskBase() = default;
  virtual ~CSTGScriptVoskBase();
  CSTGScriptVoskBase(const CSTGScriptVoskBase&) = delete;
  CSTGScriptVoskBase& operator=(const CSTGScriptVoskBase&) = delete;

  // Line feeds from the start of the file text up to and including `position` (a pointer into it).
  int32_t CountLines(const char* position) const;
  // The engine's compile error in a box; the caller sets the error flag.
  void ReportCompileError();
  // The machine's run-time error in a box, then the error flag.
  void ReportRuntimeError();
  // `text` compiled against the registry with the builtin rows of a table (the engine carries its
  // compile error, if any).
  static std::shared_ptr<script::script_engine> CompileBlock(const std::shared_ptr<script::type_registry>& registry,
                                                             const std::string& text,
                                                             const std::vector<script::builtin_row>& rows);
  // The machine of the compiled block, with this object as its owner and, unless 0, the step bound.
  // False when there is no block or it failed to compile (its box, the error flag) and when the
  // machine cannot be made (its run-time box, the error flag).
  bool MakeMachine(uint64_t stepLimit = 0);
  // The top level and then, when named, that event; a run-time error is shown and sets the error
  // flag: false.
  bool RunTopLevel(const char* event = nullptr);
  // The largest text an include expansion may make; one that would grow past it is refused. It is
  // parsed as a file read whole is, so it has that limit.
  static constexpr size_t kMaxIncludeExpansionBytes = kMaxParsedFileSize;
  // The text with every directive of `keyword` ("#include_script" or "#include_function") replaced by
  // the named file's text, each file (by its resolved path) once, later directives for it deleted;
  // nothing after an error that was shown in a box. An empty text is a success.
  std::optional<std::string> ExpandIncludeFunction(const char* keyword, const char* text, int32_t length);

  // The program directory (the executable's, ending in '\\') that script-given paths are read under.
  static std::string ProgramDirectory();

  // The script file's path, shown in error captions.
  const std::string& GetPath() const { return path_; }
  // The registered path: the cache key of the file whose compiled blocks this object uses.
  const std::string& GetCachePath() const { return cachePath_; }
  void SetCachePath(std::string path) { cachePath_ = std::move(path); }

  // Whether the running script defines the routine (false without a machine).
  bool HasRoutine(const std::string& name) const { return machine_ && machine_->has_event(name); }
  // Runs the routine when the script defines it. A run-time error is shown in its box and sets the
  // error flag: false. True otherwise (also without a machine or the routine).
  bool CallRoutine(const std::string& name);
  // CallRoutine for a drawing routine ("DrawLoop", "BackGround", "DrawBottomObject", "DrawTopObject"):
  // it runs under the application's drawing switch whoever calls it, so its random draws come from the
  // visual generator and never move the recorded sequence.
  bool CallDrawingRoutine(const std::string& name);
  // The drawing alpha and colour (0..255), for callers that run a drawing routine under their own.
  int32_t GetDrawAlpha() const { return alpha_; }
  void SetDrawAlpha(int32_t alpha) { alpha_ = alpha; }
  void GetDrawColour(int32_t* red, int32_t* green, int32_t* blue) const {
    *red = red_;
    *green = green_;
    *blue = blue_;
  }
  void SetDrawColour(int32_t red, int32_t green, int32_t blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
  }
  // The texture drawn by name (none when no texture of the name is loaded), the three angles the
  // script gave (degrees, in its order) and the scale.
  const std::string& GetDrawTexture() const { return texture_; }
  void SetDrawTexture(std::string name) { texture_ = std::move(name); }
  void GetDrawAngles(float* x, float* y, float* z) const {
    *x = angleX_;
    *y = angleY_;
    *z = angleZ_;
  }
  void SetDrawAngles(float x, float y, float z) {
    angleX_ = x;
    angleY_ = y;
    angleZ_ = z;
  }
  void GetDrawScale(float* x, float* y) const {
    *x = scaleX_;
    *y = scaleY_;
  }
  void SetDrawScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  bool HasError() const { return errorFlag_ != 0; }
  // The ids of the effect objects the script created; they are deleted with it.
  std::vector<int32_t>& CreatedEffectIds() { return effectIds_; }
  // Sets the error flag (a builtin that found the script's own fault, besides raising it).
  void MarkError() { errorFlag_ = 1; }
  // The whole file's text the object was read from (null before it is read).
  const std::shared_ptr<const std::string>& GetFileText() const { return fileText_; }

 protected:
  // The texts, the registry and the engine are shared with the compiled-script cache's record, so an
  // object keeps all it runs on however long it lives: clearing the cache or ending the play only
  // drops the other references. Members end in reverse order: the machine (and the values it holds)
  // before the engine, the engine before the registry its values' types belong to.
  std::shared_ptr<const std::string> fileText_;   // whole script file
  std::shared_ptr<const std::string> blockText_;  // the compiled, include-expanded block text
  std::shared_ptr<script::type_registry> registry_;
  std::shared_ptr<script::script_engine> engine_;
  std::unique_ptr<script::script_machine> machine_;  // made and ended by the derived class
  int32_t lineOffset_ = 0;
  std::string path_;       // script file path (system code page), shown in captions
  std::string cachePath_;  // file whose compiled blocks this object uses
  int32_t errorFlag_ = 0;

  // Drawing state. The texture is held by name and looked up when drawn, so a deleted texture simply
  // reads as none.
  std::string texture_;
  int32_t alpha_ = 255;
  int32_t red_ = 255, green_ = 255, blue_ = 255;
  float angleX_ = 0, angleY_ = 0, angleZ_ = 0;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;

  std::vector<int32_t> effectIds_;

 private:
  void ShowScriptError(int32_t line, const std::string& message, bool runTime);
};
