#include "platform/audio_library.h"

#include "platform/module.h"

namespace platform::audio {
namespace {

// The shared objects of SDL 2's and SDL_mixer 2's current interfaces.
constexpr char kSdl[] = "libSDL2-2.0.so.0";
constexpr char kMixer[] = "libSDL2_mixer-2.0.so.0";
constexpr char kAlsa[] = "libasound.so.2";

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

template <class F>
bool Find(const Module& module, const char* name, F& function) {
  function = reinterpret_cast<F>(module.Symbol(name));
  return function != nullptr;
}

bool FindSdl(const Module& sdl, AudioLibrary& a) {
  return Find(sdl, "SDL_InitSubSystem", a.initSubSystem) &&
         Find(sdl, "SDL_QuitSubSystem", a.quitSubSystem) && Find(sdl, "SDL_WasInit", a.wasInit) &&
         Find(sdl, "SDL_Quit", a.quit) &&
         Find(sdl, "SDL_SetHintWithPriority", a.setHintWithPriority) &&
         Find(sdl, "SDL_GetCurrentAudioDriver", a.getCurrentAudioDriver) &&
         Find(sdl, "SDL_RWFromFile", a.rwFromFile) && Find(sdl, "SDL_RWclose", a.rwClose);
}

bool FindMixer(const Module& mixer, AudioLibrary& a) {
  return Find(mixer, "Mix_Init", a.mixInit) &&
         Find(mixer, "Mix_OpenAudioDevice", a.openAudioDevice) &&
         Find(mixer, "Mix_CloseAudio", a.closeAudio) &&
         Find(mixer, "Mix_AllocateChannels", a.allocateChannels) &&
         Find(mixer, "Mix_ChannelFinished", a.channelFinished) &&
         Find(mixer, "Mix_MasterVolume", a.masterVolume) &&
         Find(mixer, "Mix_LoadWAV_RW", a.loadWavRw) && Find(mixer, "Mix_FreeChunk", a.freeChunk) &&
         Find(mixer, "Mix_PlayChannel", a.playChannel) &&
         Find(mixer, "Mix_HaltChannel", a.haltChannel) && Find(mixer, "Mix_Pause", a.pause) &&
         Find(mixer, "Mix_Resume", a.resume) && Find(mixer, "Mix_Playing", a.playing) &&
         Find(mixer, "Mix_Paused", a.paused);
}

}  // namespace

const AudioLibrary* LoadAudioLibrary() {
  // Loaded once, under the static's own guard. Never unloaded (held by static pointers, so
  // never destroyed): SDL's threads may still run in the libraries while the process ends.
  static const AudioLibrary* loaded = []() -> const AudioLibrary* {
    static const Module* const sdl = new Module(Module::Load(kSdl));
    static const Module* const mixer = new Module(Module::Load(kMixer));
    static AudioLibrary library;
    if (!FindSdl(*sdl, library) || !FindMixer(*mixer, library))
      return nullptr;
    return &library;
  }();
  return loaded;
}

void QuietAlsaErrors() {
  // SDL has loaded ALSA by now where it uses it; loading it here again only takes a
  // reference, and it is never unloaded either.
  static const Module* alsa = new Module(Module::Load(kAlsa));
  using SetHandler = int (*)(AlsaErrorHandler);
  SetHandler setHandler = nullptr;
  if (Find(*alsa, "snd_lib_error_set_handler", setHandler))
    setHandler(IgnoreAlsaError);
}

}  // namespace platform::audio
