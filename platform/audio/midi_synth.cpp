#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

constexpr int kChannelsPerBlock = 16;
constexpr int kDrumChannel = 9;

// FluidSynth's own log would print to the console; the engine runs quietly.
void QuietLog(int, const char*, void*) {}

struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};

// Controllers a block's reset does not set to their first values one by one: data entry and its
// increments would change whatever parameter the last song selected, the parameter numbers are set
// after the others, and the channel mode messages act rather than set.
bool SetApartOnReset(int controller) {
  return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101) || controller >= 120;
}

}  // namespace

// The sound font belongs to the synthesizer, which frees it; the synthesizer goes before its settings.
struct MidiSynth::Fluid {
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
};

std::string FindSoundFont() {
  const char* candidates[] = {SORVANE_SOUNDFONT, "/usr/share/sounds/sf2/default-GM.sf2",
                              "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  std::error_code ec;
  for (const char* path : candidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return {};
}

MidiSynth::MidiSynth() : fluid_(std::make_unique<Fluid>()) {}

MidiSynth::~MidiSynth() = default;

std::unique_ptr<MidiSynth> MidiSynth::Create(const std::string& soundFont) {
  if (soundFont.empty()) return nullptr;
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, QuietLog, nullptr);
  std::unique_ptr<MidiSynth> synth(new MidiSynth);
  Fluid& fluid = *synth->fluid_;
  fluid.settings.reset(new_fluid_settings());
  if (!fluid.settings) return nullptr;
  fluid_settings_setnum(fluid.settings.get(), "synth.sample-rate", Mixer::kRate);
  fluid_settings_setint(fluid.settings.get(), "synth.midi-channels", kSongsAtOnce * kChannelsPerBlock);
  fluid_settings_setint(fluid.settings.get(), "synth.lock-memory", 0);
  fluid.synth.reset(new_fluid_synth(fluid.settings.get()));
  if (!fluid.synth) return nullptr;
  fluid_synth_t* s = fluid.synth.get();
  if (fluid_synth_count_midi_channels(s) < kSongsAtOnce * kChannelsPerBlock) return nullptr;
  if (fluid_synth_sfload(s, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  for (int controller = 0; controller < 128; ++controller)
    fluid_synth_get_cc(s, 0, controller, &synth->freshControllers_[controller]);
  fluid_synth_get_pitch_wheel_sens(s, 0, &synth->freshBendRange_);
  for (const Block& block : synth->blocks_) synth->ResetLocked(block);
  return synth;
}

int MidiSynth::FirstChannel(const Block& block) const {
  return static_cast<int>(&block - blocks_) * kChannelsPerBlock;
}

void MidiSynth::ResetLocked(const Block& block) {
  fluid_synth_t* s = fluid_->synth.get();
  for (int c = 0; c < kChannelsPerBlock; ++c) {
    const int channel = FirstChannel(block) + c;
    fluid_synth_all_sounds_off(s, channel);
    fluid_synth_cc(s, channel, 121, 0);  // reset all controllers: most of them, pitch bend, NRPN offsets
    for (int controller = 0; controller < 120; ++controller) {
      const int value = freshControllers_[controller];
      if (!SetApartOnReset(controller) && value < 128) fluid_synth_cc(s, channel, controller, value);
    }
    // Setting a parameter number's coarse half clears its fine half.
    for (int controller : {99, 98, 101, 100}) fluid_synth_cc(s, channel, controller, freshControllers_[controller]);
    fluid_synth_pitch_wheel_sens(s, channel, freshBendRange_);
    const bool drums = c == kDrumChannel;
    fluid_synth_set_channel_type(s, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    fluid_synth_bank_select(s, channel, drums ? 128 : 0);
    fluid_synth_program_change(s, channel, 0);
  }
}

MidiSynth::Block* MidiSynth::FreeBlockLocked() {
  Block* found = nullptr;
  for (Block& block : blocks_)
    if (!block.taken && (!found || block.freedAt < found->freedAt)) found = &block;
  return found;
}

void MidiSynth::ReleaseLocked(Block& block) {
  block.taken = false;
  block.freedAt = ++frees_;
}

void MidiSynth::StopLocked(int track) {
  for (Block& block : blocks_) {
    if (!block.song || block.track != track) continue;
    if (block.taken) {
      for (int c = 0; c < kChannelsPerBlock; ++c) fluid_synth_all_sounds_off(fluid_->synth.get(), FirstChannel(block) + c);
      ReleaseLocked(block);
    }
    block.song.reset();
  }
}

bool MidiSynth::Play(int track, std::shared_ptr<const MidiSong> song, int plays) {
  if (!song || plays == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
  Block* block = FreeBlockLocked();
  if (!block) return false;
  ResetLocked(*block);
  block->taken = true;
  block->track = track;
  block->plays = plays < 0 ? -1 : plays;
  block->turns = 0;
  block->turnLength = std::max(song->Length(), kShortestTurn);
  block->position = 0;
  block->next = 0;
  block->song = std::move(song);
  return true;
}

void MidiSynth::Stop(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(track);
}

bool MidiSynth::IsPlaying(int track) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Block& block : blocks_)
    if (block.taken && block.track == track) return true;
  return false;
}

void MidiSynth::SendLocked(const MidiEvent& event, int firstChannel) {
  fluid_synth_t* s = fluid_->synth.get();
  const int channel = firstChannel + (event.status & 0x0F);
  switch (event.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(s, channel, event.data1);
      break;
    case 0x90:  // a velocity of 0 is a note-off
      fluid_synth_noteon(s, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(s, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(s, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(s, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(s, channel, event.data1);
      break;
    default:
      fluid_synth_pitch_bend(s, channel, event.data1 | event.data2 << 7);
      break;
  }
}

uint64_t MidiSynth::NextTime(const Block& block) const {
  const std::vector<MidiEvent>& events = block.song->Events();
  return block.next < events.size() ? std::min(events[block.next].at, block.turnLength) : block.turnLength;
}

void MidiSynth::AdvanceLocked(Block& block, size_t& budget) {
  const std::vector<MidiEvent>& events = block.song->Events();
  const int first = FirstChannel(block);
  for (;;) {
    for (; block.next < events.size() && events[block.next].at <= block.position; ++block.next) {
      if (budget == 0) return;
      --budget;
      SendLocked(events[block.next], first);
    }
    if (block.position < block.turnLength) return;
    // The turn ends at the song's own end: notes and pedals it left on are let go.
    fluid_synth_t* s = fluid_->synth.get();
    for (int channel = first; channel < first + kChannelsPerBlock; ++channel) {
      fluid_synth_cc(s, channel, 64, 0);
      fluid_synth_cc(s, channel, 66, 0);
      fluid_synth_all_notes_off(s, channel);
    }
    if (block.plays > 0 && ++block.turns >= block.plays) {
      ReleaseLocked(block);
      return;
    }
    block.position = 0;
    block.next = 0;
  }
}

void MidiSynth::MixInto(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  fluid_synth_t* s = fluid_->synth.get();
  bool playing = false;
  for (const Block& block : blocks_) playing = playing || block.taken;
  // Nothing sounds once the songs have ended and their notes have died away.
  if (!playing && fluid_synth_get_active_voice_count(s) == 0) return;
  left_.assign(frames, 0.0f);
  right_.assign(frames, 0.0f);
  // Rendered in steps that end where a song's next event or turn end falls. A song whose messages wait
  // for the next block's budget stays where it is meanwhile.
  size_t budget = static_cast<size_t>(frames) * kMessagesPerFrame;
  for (int done = 0;;) {
    uint64_t step = static_cast<uint64_t>(frames - done);
    for (Block& block : blocks_) {
      if (!block.taken) continue;
      AdvanceLocked(block, budget);
      if (block.taken && NextTime(block) > block.position) step = std::min(step, NextTime(block) - block.position);
    }
    if (step == 0) break;
    const int n = static_cast<int>(step);
    fluid_synth_write_float(s, n, left_.data(), done, 1, right_.data(), done, 1);
    for (Block& block : blocks_)
      if (block.taken && NextTime(block) > block.position) block.position += step;
    done += n;
  }
  for (int f = 0; f < frames; ++f) {
    out[2 * f] += left_[f];
    out[2 * f + 1] += right_[f];
  }
}

}  // namespace platform
