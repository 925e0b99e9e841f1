#pragma once
// A bullet driven by a `script_shot` block of an enemy or stage file. Its top level and "Initialize"
// run while it is constructed (inside the creating builtin, before the shot manager gives it an id);
// each frame its work runs "MainLoop" and moves it (speed and angle, or a movement program), its
// drawing runs "DrawLoop"; "Finalize" runs when it is destroyed. It registers only the collision its
// script asks for each frame and draws only what its script draws, except while it dies, when the
// engine fades it out along its last course. It never leaves by the play field's edge: only its end,
// a deletion, a bomb or the manager's clearing remove it. In laser mode it trails its positions, which
// its script can collide and draw as a curving laser.
#include <cstdint>
#include <memory>
#include <string>

#include "script/script_engine.h"
#include "script/script_value.h"
#include "script/script_vosk_base.h"
#include "stg/shot/laser_trail.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/pending_shot_owner.h"
#include "stg/shot/script_shot_movement.h"
#include "stg/shot/shot_type01.h"
#include "stg/shot/trail_slice_looks.h"

// What the creating builtin hands to the constructor. Texts and engine are shared with the compiled-
// script cache and the creator, so the shot keeps what it runs on however long it lives.
struct CSTGShotScriptRecord {
  std::string scriptPath;  // the enclosing file's path (captions, the script directory)
  std::string cachePath;   // the creator's registered path, under which further blocks are found
  std::shared_ptr<const std::string> fileText;
  std::shared_ptr<const std::string> blockText;
  std::shared_ptr<script::script_engine> engine;
  int32_t lineOffset = 0;
  float x = 0.0f;
  float y = 0.0f;
  float speed = 0.0f;
  float angle = 0.0f;  // degrees
  int32_t delay = 0;
  int32_t owner = CSTGShotBase::kNoOwner;  // the owner id the manager records with it
  script::script_value argument;           // may be empty
};

class CSTGShotScriptVosk : public CSTGShotType01, public CSTGScriptVoskBase, public stg::PendingShotOwner {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + kMachineBytes; }
  static constexpr int32_t kInitialLife = 5;
  static constexpr int32_t kBombResistantLife = 0x1000000;
  static constexpr int32_t kMinimumTrailLength = 8;

  // Reports a compile error, or runs the top level and "Initialize"; any error sets the error flag
  // (the first work removes the shot).
  explicit CSTGShotScriptVosk(CSTGShotScriptRecord record);
  // Its collision records deactivated and its programs destroyed unfired, then "Finalize" (no error,
  // the enemy manager present; its own errors are not reported), then the machine.
  ~CSTGShotScriptVosk() override;

  void Work() override;
  void Render() override;
  // Dying: darker by 4, removed after 60 frames. Alive: removed when the kill time is 0 and the delay
  // at most 1. No play-field test.
  int32_t UpdateDeletion() override;
  PendingShotList& PendingShots() override { return pendingShots_; }

  // The builtins' operations.
  // The graphic (built-in code or shot-data record) for the default drawing; laser mode off.
  void SetDefault(int32_t graphic);
  // Laser mode with its width, trail length (at least 8) and graphic.
  void SetLaser(float width, int32_t length, int32_t graphic);
  bool InLaserMode() const { return laserMode != 0; }
  // A position set from the script: speed 0 and any movement program stopped.
  void PlaceAt(float newX, float newY);
  // This frame's circle at (cx, cy); the chain of the graphic at the shot's position; the trail's
  // segments. Nothing once the destruction has begun.
  void RegisterCircle(float cx, float cy, float r);
  void RegisterGraphicCircles();
  void RegisterTrailSegments();
  // The delay marker, or the graphic in the manager's batches; nothing in laser mode or with a texture.
  void DrawGraphicDefault();
  // The trail as a curving laser (laser mode only).
  void DrawLaser();
  // The texture of the drawing state at once at (cx, cy) with the drawing state's colour.
  void DrawGraphic(float cx, float cy);
  // Obj_Delete: dying without a visible fade, gone at the next update.
  void DeleteAsObject();

  const script::script_value& GetArgument() const { return argument_; }
  const LaserTrail& Trail() const { return trail_; }
  std::vector<int32_t>& CreatedEffects() { return effectIds_; }
  script::script_machine* GetMachine() const { return machine_.get(); }

  ScriptShotMovement movement;
  int32_t laserMode = 0;
  int32_t trailLength = 0;
  float laserWidth = 0.0f;

 private:
  // Runs the event when the script defines it; false after a run-time error (not yet reported).
  bool RunEvent(const char* name);
  // A "MainLoop" or "DrawLoop" error: its box, then the return to the script list, asked as the last
  // thing of the shot's call.
  void FailInLoop();
  // The dying shot's own drawing (not in laser mode).
  void DrawDying();
  // The trail's seed quad and one slice per point; dying: the whole rectangle as seed, the ramp over
  // the first quarter, capped at the fade alpha, without the colour factors.
  void AddTrail(bool asDying);
  // The texture the drawing state names, when one of that name is loaded.
  bool HasLoadedTexture() const;

  // What the trail slices' rows and colours depend on, and their running values.
  struct SliceLook {
    bool asDying;
    int32_t length;
    float step, fade, red, green, blue;
    int32_t srcTop;
    bool operator==(const SliceLook&) const = default;
  };
  struct SliceState {
    float brightness;
    float offset;
  };

  PendingShotList pendingShots_;
  script::script_value argument_;
  LaserTrail trail_;
  TrailSliceLooks<SliceLook, SliceState> looks_;  // kept by the trail's drawing
  bool destroying_ = false;
};
