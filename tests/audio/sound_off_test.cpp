// Without a usable audio device the program says so in one line of its own, on standard error and in
// the status log, and the sound library's own error lines stay off the terminal. The sound manager then
// works as it does with a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/app/error_log.h"
#include "framework/audio/direct_sound.h"
#include "memory_sound_files.h"

namespace {

// Sets environment variables for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

struct Opened {
  std::string err;
  std::string logged;
  bool oneShotEnded = false;
};

// Makes the program's own sound manager under the given driver and plays a short sound on it.
Opened OpenSound(const char* driver) {
  ScopedEnv sdl("SDL_AUDIODRIVER", driver);
  // A device name ALSA cannot know, so its open fails (and ALSA reports it) on any machine.
  ScopedEnv device("AUDIODEV", "sorvane_no_such_pcm");
  auto files = std::make_unique<MemorySoundFiles>();
  files->disk["se\\tick.wav"] = MakeWave(44100, 2, std::vector<int16_t>(2 * 200, 2000));
  CError log;
  SetErrorLog(&log);
  Opened opened;
  testing::internal::CaptureStderr();
  {
    CDirectSound sound(nullptr, 0, std::move(files), true);
    opened.logged = log.GetLastText();
    opened.err = testing::internal::GetCapturedStderr();
    // The mix still runs: a one-shot sound reaches its end by itself.
    EXPECT_EQ(sound.Load("se\\tick.wav"), 1);
    EXPECT_EQ(sound.Play("se\\tick", 1, 0, 0), 1);
    for (int i = 0; i < 2000 && !opened.oneShotEnded; ++i) {
      opened.oneShotEnded = !sound.FindSound("se\\tick")->GetBuffer()->IsPlaying();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  SetErrorLog(nullptr);
  return opened;
}

TEST(SoundOff, SaidOnceInOurOwnWordsWhenTheDeviceDoesNotOpen) {
  struct Case {
    const char* driver;
    const char* what;
  } cases[] = {
      {"alsa", "ALSA cannot open its device"},
      {"sorvane_no_such_driver", "SDL has no such driver"},
  };
  for (const Case& c : cases) {
    Opened opened = OpenSound(c.driver);
    EXPECT_EQ(opened.err, std::string(CDirectSound::kSoundOffText) + "\n") << c.what;
    EXPECT_EQ(opened.logged, CDirectSound::kSoundOffText) << c.what;
    EXPECT_TRUE(opened.oneShotEnded) << c.what;
  }
}

TEST(SoundOff, NothingIsSaidWhenTheDeviceOpens) {
  Opened opened = OpenSound("dummy");
  EXPECT_EQ(opened.err, "");
  EXPECT_EQ(opened.logged, "CDirectSound初期化成功\n");
  EXPECT_TRUE(opened.oneShotEnded);
}

}  // namespace
