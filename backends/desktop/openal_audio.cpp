#include "backends/desktop/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace backends::desktop {

namespace {
ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

// Without a sound card OpenAL and the ALSA library under it each print their
// own errors to stderr before we say the same in one line. Both are quieted
// unless the player asked OpenAL for its log (ALSOFT_LOGLEVEL above 0); it
// reads the level at its first use, so this runs before the device opens.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietTheSoundLibraries() {
  const char* level = std::getenv("ALSOFT_LOGLEVEL");
  if (level && std::strtol(level, nullptr, 0) > 0) return;
  ::setenv("ALSOFT_LOGLEVEL", "0", 0);
  // ALSA lets a program replace the handler of its messages. It is looked
  // up rather than linked, as OpenAL may run without it; once loaded it
  // stays for the rest of the run.
  using SetHandler = int (*)(decltype(&IgnoreAlsaError));
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaError);
  }
}
}  // namespace

OpenALAudio::OpenALAudio(LogFn log) {
  QuietTheSoundLibraries();
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    log("audio: no sound device could be opened; the game plays silently");
    return;
  }
  context_ = alcCreateContext(Device(device_), nullptr);
  if (!context_ || !alcMakeContextCurrent(Context(context_))) {
    log("audio: the sound device gave no OpenAL context; the game plays silently");
    if (context_) alcDestroyContext(Context(context_));
    context_ = nullptr;
    alcCloseDevice(Device(device_));
    device_ = nullptr;
    return;
  }
  oneShots_.resize(kOneShotVoices);
  alGenSources(kOneShotVoices, oneShots_.data());
  if (alGetError() != AL_NO_ERROR) {
    log("audio: OpenAL could not make voices; the game plays silently");
    oneShots_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
    context_ = nullptr;
    device_ = nullptr;
  }
}

OpenALAudio::~OpenALAudio() {
  if (!context_) return;
  for (auto& [source, voice] : voices_) {
    alSourceStop(voice);
    alDeleteSources(1, &voice);
  }
  for (unsigned voice : oneShots_) alSourceStop(voice);
  if (!oneShots_.empty()) alDeleteSources(static_cast<ALsizei>(oneShots_.size()), oneShots_.data());
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context(context_));
  alcCloseDevice(Device(device_));
}

unsigned OpenALAudio::BufferFor(const engine::AudioClip& clip) {
  auto it = buffers_.find(&clip);
  if (it != buffers_.end()) return it->second;
  std::vector<int16_t> pcm(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), pcm.begin(), [](float s) {
    return static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
  });
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate);
  buffers_.emplace(&clip, buffer);
  return buffer;
}

void OpenALAudio::Play(const engine::AudioSource& source, const engine::AudioClip& clip,
                       float volume, bool restart) {
  if (!context_ || clip.samples.empty() || volume <= 0) return;  // 0 mutes: no voice at all
  const ALuint buffer = BufferFor(clip);
  ALuint voice = 0;
  if (restart) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) {
      alGenSources(1, &voice);
      if (alGetError() != AL_NO_ERROR) return;
      it = voices_.emplace(&source, voice).first;
    }
    voice = it->second;
  } else {
    voice = oneShots_[nextOneShot_];
    nextOneShot_ = (nextOneShot_ + 1) % oneShots_.size();
  }
  alSourceStop(voice);  // rewinds, and frees the buffer for rebinding
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(voice, AL_GAIN, std::min(volume, 1.0f));
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcePlay(voice);
}

}  // namespace backends::desktop
