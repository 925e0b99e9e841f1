/*
 * Loads sounds by name, keeps them in load order and passes play, stop and delete requests to the
 * one whose extension-less name matches, or to the music player when none does. Load finds the
 * file, tells its kind from the first 40 bytes and builds the matching sound class; Keep then
 * enters the sound in the list and both name indexes. The indexes hold iterators into the list, so
 * list and indexes have to change together. Update is to be called regularly, as it drives the
 * sounds and starts queued music.
 */
#include "framework/audio/direct_sound.h"

#include <cstdio>
#include <iterator>

#include "framework/app/error_log.h"
#include "framework/audio/sound_data_stream.h"
#include "framework/audio/sound_name.h"
#include "framework/file/load_work.h"

namespace {
CDirectSound* g_directSound = nullptr;

template <typename... Args>
void Log(const char* format, Args... args) {
  if (CError* log = GetErrorLog()) log->Log(format, args...);
}

// What is made of a file depends on what it is loaded as: its key names both.
const char* MadeAs(SoundKind kind, uint64_t size) {
  // Joined to the file's key, so one file loaded as two things gets two entries. Both MP3 kinds
  // share a suffix because MakeSound builds the same class for them; the size limit has to stay
  // the one MakeSound uses.
  switch (kind) {
    case SoundKind::Wave: return size < CDirectSound::kStreamFrom ? "\nwave" : "\nwave stream";
    case SoundKind::Ogg: return "\nogg";
    case SoundKind::Mp3:
    case SoundKind::Mp3InWave: return "\nmp3";
    case SoundKind::Midi: break;
  }
  return "\nmidi";
}

}  // namespace

CDirectSound* GetDirectSound() { return g_directSound; }

CDirectSound::CDirectSound(platform::HWND window, int useMusicPlayer,
                           std::unique_ptr<SoundFileSystem> files, bool openDevice)
    : window_(window), mixer_(std::make_unique<platform::Mixer>()), files_(std::move(files)) {
  g_directSound = this;
  Log("%s", "CDirectSoundを初期化します");
  if (useMusicPlayer == 1) music_ = std::make_unique<CDirectAudio>(*mixer_, *files_, limits_);
  auto silent = std::make_unique<SoundDataWave>(*mixer_, *files_);
  // If the silent sound cannot be made the manager simply goes on without it.
  if (silent->CreateSilent()) {
    silent->Play(0x1000000, 0.0, 0.0);
    Keep(std::move(silent));
  }
  if (openDevice) device_ = std::make_unique<platform::AudioDevice>(*mixer_);
  Log("%s", "CDirectSound初期化成功\n");
  // The manager works on without a device; the player is told once that nothing will be heard.
  if (device_ && device_->SoundIsOff()) {
    std::fprintf(stderr, "%s\n", kSoundOffText);
    std::fflush(stderr);
    Log("%s", kSoundOffText);
  }
}

CDirectSound::~CDirectSound() {
  // Cleared only if it still points here: a manager constructed later has put itself in this
  // place.
  if (g_directSound == this) g_directSound = nullptr;
  // The device goes first so that it no longer pulls the mix while the sounds are taken apart. The
  // indexes are emptied before the list their iterators point into.
  device_.reset();
  for (const auto& sound : sounds_) Log("音声ファイルを削除しました[%s]", sound->GetName().c_str());
  byName_.Clear();
  byBareName_.Clear();
  sounds_.clear();
  music_.reset();
  Log("%s", "CDSound終了しました");
}

SoundDataBase* CDirectSound::FindSound(const std::string& name) {
  // The extension is ignored, so "bgm.ogg" also finds a sound loaded as "bgm.wav".
  const auto found = byBareName_.Find(RemoveSoundExtension(name));
  return found.empty() ? nullptr : found.front()->get();
}

std::vector<std::string> CDirectSound::GetSoundNames() const {
  std::vector<std::string> names;
  for (const auto& sound : sounds_) names.push_back(sound->GetName());
  return names;
}

void CDirectSound::Keep(std::unique_ptr<SoundDataBase> sound) {
  // List iterators stay valid while other sounds come and go, which lets the indexes store them.
  // The sound must have its name by now, since it is indexed under it.
  const SoundList::iterator at = sounds_.insert(sounds_.end(), std::move(sound));
  byName_.Add((*at)->GetName(), at);
  byBareName_.Add((*at)->GetBareName(), at);
}

std::unique_ptr<SoundDataBase> CDirectSound::MakeSound(SoundKind kind, uint64_t size) {
  switch (kind) {
    case SoundKind::Wave:
      if (size < kStreamFrom) return std::make_unique<SoundDataWave>(*mixer_, *files_);
      return std::make_unique<SoundDataWaveStream>(*mixer_, *files_, refills_);
    case SoundKind::Ogg:
      return std::make_unique<SoundDataOggStream>(*mixer_, *files_, refills_);
    case SoundKind::Mp3:
    case SoundKind::Mp3InWave:
      return std::make_unique<SoundDataMp3Stream>(*mixer_, *files_, refills_);
    case SoundKind::Midi:
      // Load hands MIDI to the music player before it gets here, so it never sees this null.
      break;
  }
  return nullptr;
}

int CDirectSound::Load(const std::string& name, const std::shared_ptr<MemoryLedger>& ledger) {
  // Every candidate looked for, found or not, is charged to the running script, with what the load
  // makes of the file.
  const LoadWorkScope work;
  const std::string base = RemoveSoundExtension(name);
  // The name as given comes first, then the other extensions: "a.wav" also finds "a.mp3" or
  // "a.ogg". The first candidate that exists decides the result; if it fails to load, the later
  // ones are not tried.
  const std::string candidates[] = {name, base + ".wav", base + ".mp3", base + ".ogg", base + ".mid", base};
  for (size_t i = 0; i < 6; ++i) {
    uint8_t head[40];
    uint64_t size = 0;
    // The 40 passes over pack entries too short to fill the head.
    if (!files_->Sniff(candidates[i], head, size, 40)) continue;
    // The duplicate check is made on the name the sound would get, so a name given without its
    // extension is not loaded again on every play.
    const std::string& resolved = i == 0 ? name : candidates[i];
    // 0 therefore also means that the sound is already held, not only that loading failed.
    if (!byName_.Find(resolved).empty()) return 0;
    const SoundKind kind = SniffSoundKind(head, 40);
    if (kind == SoundKind::Midi) return music_ ? music_->Load(name, ledger) : 0;
    std::unique_ptr<SoundDataBase> sound = MakeSound(kind, size);
    sound->SetName(resolved);
    // Another name of a file already held shares what was made of it; the sound is an entry of its own.
    std::string key = files_->KeyOf(candidates[i]);
    // An empty key stays empty: with the suffix alone, unrelated files would share one entry.
    if (!key.empty()) key += MadeAs(kind, size);
    SoundLoad load(*files_, made_, std::move(key), size, ledger, limits_);
    if (!sound->Load(resolved, load)) {
      load.NoteFailure();
      if (kind == SoundKind::Mp3 || kind == SoundKind::Mp3InWave)
        Log("CDirectSound：対応していないファイルを読みこもうとしました[%s]", name.c_str());
      return 0;
    }
    Log("CDirectSound：ファイルを読みこみました[%s]", resolved.c_str());
    Keep(std::move(sound));
    return 1;
  }
  Log("CDirectAudio：対応していないファイルを読みこもうとしました[%s]", name.c_str());
  return 0;
}

// Stops the sounds whose loop count is not 1, except those with this bare name. Starting "bgm2"
// looped ends a looping "bgm1" but leaves one-shot sounds playing.
void CDirectSound::StopOtherLooping(const std::string& bareName) {
  for (const auto& sound : sounds_)
    if (sound->GetLoop() != 1 && sound->GetBareName() != bareName) sound->Stop();
}

int CDirectSound::Play(const std::string& name, int32_t loop, double start, double end) {
  if (SoundDataBase* sound = FindSound(name)) {
    // Endless is stored as a count of 16777216, which also passes the test for looping below. The
    // music player gets the caller's -1 unchanged, as it has its own rule for it.
    if (loop == -1) loop = 0x1000000;
    sound->Play(loop, start, end);
    if (loop >= 2) StopOtherLooping(sound->GetBareName());
    // A sound answered: unrelated music is not restarted.
    return 1;
  }
  return music_ ? music_->Play(name, 1, loop, start, end) : 0;
}

int CDirectSound::QueuePlay(const std::string& name, uint8_t primary, int32_t loop, int32_t start,
                            int32_t end) {
  const std::string bare = RemoveSoundExtension(name);
  int32_t stored = loop == -1 ? 0x1000000 : loop;
  const auto matching = byBareName_.Find(bare);
  // Every sound with this bare name is queued, whereas Play starts only the first.
  for (const SoundList::iterator& sound : matching) (*sound)->Queue(stored, start, end);
  if (!matching.empty() && stored >= 2) {
    StopOtherLooping(bare);
    return 1;
  }
  if (!matching.empty()) return 1;
  return music_ ? music_->QueuePlay(name, primary, loop, start, end) : 0;
}

void CDirectSound::Stop(const std::string& name) {
  if (SoundDataBase* sound = FindSound(name))
    sound->Stop();
  else if (music_)
    music_->Stop(name);
}

int CDirectSound::Delete(const std::string& name) {
  const auto found = byBareName_.Find(RemoveSoundExtension(name));
  if (found.empty()) return music_ ? music_->Delete(name) : 0;
  // Only the first match goes; another sound with the same bare name answers from then on. It
  // leaves the indexes before the erase, which frees the names they are searched by and ends the
  // iterator.
  const SoundList::iterator sound = found.front();
  Log("音声ファイルを削除しました[%s]", (*sound)->GetName().c_str());
  byName_.Remove((*sound)->GetName(), sound);
  byBareName_.Remove((*sound)->GetBareName(), sound);
  sounds_.erase(sound);
  return 1;
}

void CDirectSound::SetFade(const std::string& name, int32_t step) {
  SoundDataBase* sound = FindSound(name);
  if (!sound || !sound->GetBuffer()) return;
  int32_t volume = sound->GetBuffer()->GetVolume();
  // With a step of -100, a volume of -500 becomes -600. At -10000 the clamp gives -9999 and the
  // sum -10099, which is refused, so the volume stays at -10000.
  volume = volume < -9999 ? -9999 : (volume > 0 ? 0 : volume);
  sound->SetFadeStep(step);
  // Outside -10000..0 the volume is refused and stays, as the device did.
  sound->GetBuffer()->SetVolume(volume + step);
}

void CDirectSound::Update() {
  for (const auto& sound : sounds_) sound->Update();
  if (music_) music_->UpdateQueued();
}
