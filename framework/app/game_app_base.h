#pragma once
// The base of the one application object: running and active flags, the application directory, the
// device settings from config.dat, the music port, the application's random generator and the list of
// registered pack archives. Every subsystem reaches it through GetGameApp().
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "framework/app/mersenne_twister.h"
#include "framework/file/pack_directory.h"

class CError;

// What one archive's registration holds for as long as it stays registered: the entries it
// registered and the bytes of its directory kept for lookups.
struct PackHoldings {
  size_t entries = 0;
  size_t directoryBytes = 0;
};

// The 68-byte "Device" record of config.dat, little-endian, as the application keeps it.
struct DeviceSettings {
  char header[12];       // "CONFIG_v004" and a NUL
  int32_t reserved;
  int32_t frameSkip;     // 0, 1, 2; -1 variable pacing
  int32_t colorDepth;    // 16 or 32
  int32_t fullScreen;    // 0 window, 1 full screen
  int32_t item[8];       // option items 0..7
  int32_t musicPortIndex;
  int32_t showLauncher;
};
static_assert(sizeof(DeviceSettings) == 68, "the Device record is 68 bytes");

struct Guid {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
  bool operator==(const Guid&) const = default;
};

class CGameAppBase {
 public:
  CGameAppBase();
  virtual ~CGameAppBase();
  CGameAppBase(const CGameAppBase&) = delete;
  CGameAppBase& operator=(const CGameAppBase&) = delete;

  virtual int Initialize() { return 1; }
  virtual int Finalize() { return 1; }
  virtual int MainLoop() { return 1; }

  // Start-up: running and active on, the application directory, the status log, the device settings
  // read from config.dat.
  int Init(void* instance);
  // The run loop: Initialize, then turns while running, then Finalize. 1 after a normal end, 0 when it
  // never started or Initialize failed.
  int Run();

  // What one turn of the run loop did.
  enum class TurnResult { kMessage, kSlept, kFrame, kEnd };
  // One turn: handles one waiting message, else sleeps 10 ms while inactive, else runs one frame.
  // kEnd when the loop is to stop: a quit message, or a frame whose MainLoop returned 0. Run loops
  // over it; a driver that runs the application step by step calls it after Initialize.
  TurnResult RunTurn();

  std::string GetCurrentDirectory() const { return directory_; }
  // Registers a pack archive (a name relative to the application directory) unless it is already
  // listed, cannot be opened, leads outside the application directory, holds more than
  // kMaxPackEntries entries, or holds an entry name that a registered archive holds too (the last two
  // with an "error" box under the load failures' rule). Only the new archive is read: the directory of
  // each registered one is kept from its registration.
  void AddPackFile(const std::string& name);
  // Removes every listed name equal to this one, byte for byte.
  void RemovePackFile(const std::string& name);
  const std::list<std::string>& GetPackList() const { return packs_; }
  // The directory a registered name's archive had when it was registered (empty for a file that is no
  // archive), or null for a name not registered.
  std::shared_ptr<const CPackDirectory> GetPackDirectory(const std::string& name) const;
  // What a registered name holds (nothing for a name not registered).
  PackHoldings GetPackHoldings(const std::string& name) const;

  // Random numbers. The application generator serves the logic; while the render pass runs (see
  // CRenderPassScope) GetRandReal and GetRandInt draw from the visual generator instead, with the same
  // formulas, so which frames were drawn never changes the logic's stream.
  void SeedRand(uint32_t seed);
  void SeedVisualRand(uint32_t seed);
  // Seeds both generators with one seed: the call a stage start makes wherever it seeds the
  // application generator.
  void SeedStageRand(uint32_t seed);
  double GetRandReal(double a, double b);
  int32_t GetRandInt(int32_t a, int32_t b);
  const CMersenneTwister& GetRandGenerator() const { return *rand_; }
  const CMersenneTwister& GetVisualRandGenerator() const { return *visualRand_; }
  // The one answer to "is the render pass running?".
  bool IsRenderPassRunning() const { return renderPass_; }

  int32_t IsRunning() const { return running_; }
  void SetRunning(int32_t running) { running_ = running; }
  int32_t IsActive() const { return active_; }
  void SetActive(int32_t active) { active_ = active; }
  DeviceSettings& GetDeviceSettings() { return settings_; }
  const Guid& GetMusicPort() const { return musicPort_; }
  void* GetInstance() const { return instance_; }

 protected:
  void* instance_ = nullptr;
  int32_t running_ = 0;
  int32_t active_ = 0;
  std::string directory_;
  DeviceSettings settings_{};
  Guid musicPort_{};
  std::unique_ptr<CMersenneTwister> rand_;
  std::unique_ptr<CMersenneTwister> visualRand_;  // drawn from while the render pass runs
  bool renderPass_ = false;
  std::list<std::string> packs_;
  // The directory of each registered name, read when it was registered.
  std::map<std::string, std::shared_ptr<const CPackDirectory>> packDirectories_;
  CError* errorLog_ = nullptr;  // created by Init, deleted with the application

 private:
  friend class CRenderPassScope;
};

// The application object, set by its constructor (null before one exists and after it is deleted).
CGameAppBase* GetGameApp();

// Turns the application's render-pass switch on for its lifetime and restores what it was: the frame
// opens one around its render pass, and a script drawing routine run outside the render pass opens one
// too (nesting is harmless). Without an application it does nothing.
class CRenderPassScope {
 public:
  explicit CRenderPassScope(CGameAppBase* app = GetGameApp());
  ~CRenderPassScope();
  CRenderPassScope(const CRenderPassScope&) = delete;
  CRenderPassScope& operator=(const CRenderPassScope&) = delete;

 private:
  CGameAppBase* app_;
  bool previous_ = false;
};
