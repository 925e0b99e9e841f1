#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>

#include <cstring>
#include <filesystem>

namespace platform {

namespace {

fluid_settings_t* Settings(void* p) { return static_cast<fluid_settings_t*>(p); }
fluid_synth_t* Synth(void* p) { return static_cast<fluid_synth_t*>(p); }
fluid_player_t* Player(void* p) { return static_cast<fluid_player_t*>(p); }

// FluidSynth's own log would print to the console; the engine runs quietly.
void QuietLog(int, const char*, void*) {}

}  // namespace

std::string FindSoundFont() {
  const char* candidates[] = {SORVANE_SOUNDFONT, "/usr/share/sounds/sf2/default-GM.sf2",
                              "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  std::error_code ec;
  for (const char* path : candidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return {};
}

std::unique_ptr<MidiSynth> MidiSynth::Create(const std::string& soundFont) {
  if (soundFont.empty()) return nullptr;
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, QuietLog, nullptr);
  std::unique_ptr<MidiSynth> synth(new MidiSynth);
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  synth->settings_ = settings;
  fluid_settings_setnum(settings, "synth.sample-rate", Mixer::kRate);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* s = new_fluid_synth(settings);
  if (!s) return nullptr;
  synth->synth_ = s;
  if (fluid_synth_sfload(s, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  return synth;
}

MidiSynth::~MidiSynth() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [track, player] : players_) {
      fluid_player_stop(Player(player));
      delete_fluid_player(Player(player));
    }
    players_.clear();
  }
  if (synth_) delete_fluid_synth(Synth(synth_));
  if (settings_) delete_fluid_settings(Settings(settings_));
}

bool MidiSynth::IsMidiFile(const uint8_t* data, size_t size) {
  return data && size >= 14 && std::memcmp(data, "MThd", 4) == 0;
}

void MidiSynth::StopLocked(int track) {
  auto it = players_.find(track);
  if (it == players_.end()) return;
  fluid_player_stop(Player(it->second));
  delete_fluid_player(Player(it->second));
  players_.erase(it);
  fluid_synth_all_sounds_off(Synth(synth_), -1);
}

bool MidiSynth::Play(int track, const uint8_t* data, size_t size, int plays) {
  if (!IsMidiFile(data, size)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
  fluid_player_t* player = new_fluid_player(Synth(synth_));
  if (!player) return false;
  if (fluid_player_add_mem(player, data, size) != FLUID_OK) {
    delete_fluid_player(player);
    return false;
  }
  // The player's loop count is the number of plays after the first.
  fluid_player_set_loop(player, plays < 0 ? -1 : plays - 1);
  if (fluid_player_play(player) != FLUID_OK) {
    delete_fluid_player(player);
    return false;
  }
  players_[track] = player;
  return true;
}

void MidiSynth::Stop(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
}

bool MidiSynth::IsPlaying(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = players_.find(track);
  return it != players_.end() && fluid_player_get_status(Player(it->second)) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::MixInto(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (players_.empty()) return;  // nothing sounds without a player once notes have died away
  left_.assign(frames, 0.0f);
  right_.assign(frames, 0.0f);
  fluid_synth_write_float(Synth(synth_), frames, left_.data(), 0, 1, right_.data(), 0, 1);
  for (int f = 0; f < frames; ++f) {
    out[2 * f] += left_[f];
    out[2 * f + 1] += right_[f];
  }
}

}  // namespace platform
