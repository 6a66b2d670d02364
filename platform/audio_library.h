// SDL2 and SDL2_mixer, loaded when the sound layer first opens rather than with the program:
// the two libraries and the forty-odd they bring (sound servers, codecs, the video side of
// SDL) would cost every start of a program their loading, although the lobby opens its
// sound only at sign-in and the other programs never do.
//
// Only the sound layer (audio.cpp) uses it. The functions keep SDL's own types and
// signatures; the libraries, once loaded, stay for the life of the process (SDL's threads
// may still run in them while it ends).
//
// Any thread.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace platform::audio {

struct AudioLibrary {
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_WasInit) wasInit = nullptr;
  decltype(&SDL_Quit) quit = nullptr;
  decltype(&SDL_SetHintWithPriority) setHintWithPriority = nullptr;
  decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver = nullptr;
  decltype(&SDL_RWFromFile) rwFromFile = nullptr;
  decltype(&SDL_RWclose) rwClose = nullptr;

  decltype(&Mix_Init) mixInit = nullptr;
  decltype(&Mix_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_ChannelFinished) channelFinished = nullptr;
  decltype(&Mix_MasterVolume) masterVolume = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_PlayChannel) playChannel = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_Pause) pause = nullptr;
  decltype(&Mix_Resume) resume = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_Paused) paused = nullptr;
};

// ALSA's error reporter, as its library declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);

// ALSA reports each device it cannot open on standard error, eight lines on a machine
// without a sound card, where silence is normal: this sends its reports nowhere (the sound
// layer falls back to the dummy driver and its caller says so once in its log). Does
// nothing where the ALSA library cannot be loaded.
void QuietAlsaErrors();

// The loaded libraries, loading them on the first call; null when either library or one
// of the functions above cannot be had (then there is no sound, as without a device).
const AudioLibrary* LoadAudioLibrary();

}  // namespace platform::audio
