#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>

#include <cstring>
#include <filesystem>

#include "platform/audio/big_endian.h"
#include "platform/audio/midi_running_status.h"

namespace platform {

namespace {

fluid_settings_t* Settings(void* p) { return static_cast<fluid_settings_t*>(p); }
fluid_synth_t* Synth(void* p) { return static_cast<fluid_synth_t*>(p); }
fluid_player_t* Player(void* p) { return static_cast<fluid_player_t*>(p); }

// FluidSynth's own log would print to the console; the engine runs quietly.
void QuietLog(int, const char*, void*) {}

// Settings for a synthesizer at the mixer's rate whose players run on rendered samples.
fluid_settings_t* NewSettings() {
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", Mixer::kRate);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  return settings;
}

}  // namespace

struct MidiSynth::Song {
  void* player = nullptr;  // fluid_player_t
  int plays = 1;           // -1 endless
  int turns = 0;           // times the song's end was reached
  bool atEnd = false;      // the end of this turn was seen (until the tick goes back)
  bool finished = false;   // the last turn ended
};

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
  fluid_settings_t* settings = NewSettings();
  if (!settings) return nullptr;
  synth->settings_ = settings;
  fluid_synth_t* s = new_fluid_synth(settings);
  if (!s) return nullptr;
  synth->synth_ = s;
  if (fluid_synth_sfload(s, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  return synth;
}

MidiSynth::~MidiSynth() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [track, song] : songs_) {
      fluid_player_stop(Player(song->player));
      delete_fluid_player(Player(song->player));
    }
    songs_.clear();
  }
  if (synth_) delete_fluid_synth(Synth(synth_));
  if (settings_) delete_fluid_settings(Settings(settings_));
  if (probeSynth_) delete_fluid_synth(Synth(probeSynth_));
  if (probeSettings_) delete_fluid_settings(Settings(probeSettings_));
}

bool MidiSynth::IsMidiFile(const uint8_t* data, size_t size) {
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
  const uint64_t headerSize = LoadBigEndian32(data + 4);
  if (headerSize < 6 || headerSize > size - 8) return false;
  const unsigned tracks = static_cast<unsigned>(data[10]) << 8 | data[11];
  if (tracks == 0) return false;
  uint64_t at = 8 + headerSize;
  for (unsigned found = 0; found < tracks;) {
    if (size - at < 8) return false;
    const uint64_t length = LoadBigEndian32(data + at + 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "MTrk", 4) == 0) ++found;
    at += 8 + length;
  }
  return true;
}

bool MidiSynth::Accepts(const uint8_t* data, size_t size) {
  if (!IsMidiFile(data, size)) return false;
  std::lock_guard<std::mutex> lock(probeMutex_);
  if (!probeSynth_) {
    if (!probeSettings_) probeSettings_ = NewSettings();
    if (probeSettings_) probeSynth_ = new_fluid_synth(Settings(probeSettings_));
    if (!probeSynth_) return false;
  }
  // The player reads the song when it first runs: one short render tells whether it could. It reads
  // the copy that Play hands it too (the player copies the bytes it is given).
  fluid_player_t* player = new_fluid_player(Synth(probeSynth_));
  if (!player) return false;
  const std::vector<uint8_t> song = WithStatusBytesWrittenOut(data, size);
  bool ok = fluid_player_add_mem(player, song.data(), song.size()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK;
  if (ok) {
    float left[64], right[64];
    fluid_synth_write_float(Synth(probeSynth_), 64, left, 0, 1, right, 0, 1);
    ok = fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  fluid_synth_system_reset(Synth(probeSynth_));
  return ok;
}

int MidiSynth::OnTick(void* data, int tick) {
  Song& song = *static_cast<Song*>(data);
  if (song.finished) return FLUID_OK;
  if (tick < fluid_player_get_total_ticks(Player(song.player))) {
    song.atEnd = false;
    return FLUID_OK;
  }
  if (song.atEnd) return FLUID_OK;  // the jump back to the start is on its way
  song.atEnd = true;
  ++song.turns;
  if (song.plays < 0 || song.turns < song.plays) return fluid_player_seek(Player(song.player), 0);
  song.finished = true;
  return FLUID_OK;
}

void MidiSynth::StopLocked(int track) {
  auto it = songs_.find(track);
  if (it == songs_.end()) return;
  fluid_player_stop(Player(it->second->player));
  delete_fluid_player(Player(it->second->player));
  songs_.erase(it);
  fluid_synth_all_sounds_off(Synth(synth_), -1);
}

bool MidiSynth::Play(int track, const uint8_t* data, size_t size, int plays) {
  if (!IsMidiFile(data, size) || plays == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
  auto song = std::make_unique<Song>();
  song->plays = plays < 0 ? -1 : plays;
  fluid_player_t* player = new_fluid_player(Synth(synth_));
  if (!player) return false;
  song->player = player;
  // One pass in the player: the turns are counted and started by OnTick.
  const std::vector<uint8_t> bytes = WithStatusBytesWrittenOut(data, size);
  if (fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK || fluid_player_set_loop(player, 1) != FLUID_OK ||
      fluid_player_set_tick_callback(player, &MidiSynth::OnTick, song.get()) != FLUID_OK ||
      fluid_player_play(player) != FLUID_OK) {
    delete_fluid_player(player);
    return false;
  }
  songs_[track] = std::move(song);
  return true;
}

void MidiSynth::Stop(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
}

bool MidiSynth::IsPlaying(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = songs_.find(track);
  if (it == songs_.end() || it->second->finished) return false;
  // A song the player could not read is done at its first render.
  return fluid_player_get_status(Player(it->second->player)) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::MixInto(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (songs_.empty()) return;  // nothing sounds without a player once notes have died away
  left_.assign(frames, 0.0f);
  right_.assign(frames, 0.0f);
  fluid_synth_write_float(Synth(synth_), frames, left_.data(), 0, 1, right_.data(), 0, 1);
  for (int f = 0; f < frames; ++f) {
    out[2 * f] += left_[f];
    out[2 * f + 1] += right_[f];
  }
}

}  // namespace platform
