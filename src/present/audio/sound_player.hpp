// Plays the sound effects, decoded whole at start-up, on a fixed number of voices. A player that
// was not opened, or found no device, is silent and safe to call.
#pragma once

#include <SDL3/SDL_audio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "present/audio/sound.hpp"
#include "world/sound_id.hpp"

constexpr int voice_count = 24;

/// One playing of a sound. When its voice has gone to another sound, it refers to nothing.
struct VoiceHandle {
    int voice = -1;  ///< -1 when nothing was played
    std::uint32_t serial = 0;

    explicit operator bool() const { return voice >= 0; }
};

struct Voice {
    struct StreamDestroy {
        void operator()(SDL_AudioStream* stream) const { SDL_DestroyAudioStream(stream); }
    };

    std::unique_ptr<SDL_AudioStream, StreamDestroy> stream;
    std::atomic<const Sound*> looping = nullptr;  ///< all that the audio thread reads of a voice
    std::uint32_t serial = 0;                     ///< counts the sounds that it was given
};

/// Must be destroyed before SDL_Quit.
struct SoundPlayer {
    ~SoundPlayer();

    std::array<Sound, sound_count> sounds;  ///< by `SoundId`
    /// By `SoundId`: when it may start again, on SDL's clock.
    std::array<std::uint64_t, sound_count> ready_at_ns{};
    std::array<Voice, voice_count> voices;
    SDL_AudioDeviceID device = 0;  ///< 0 while closed
    int next_voice = 0;            ///< the next to be taken over when none is idle
};

/// Opens the default device and decodes every sound. Failures are logged.
void audio_open(SoundPlayer& player, std::string_view resources);

/// Plays once, at a slightly random pitch. Nothing is played for `SoundId::none`, or when the same
/// sound started less than 40 ms ago.
VoiceHandle sound_play(SoundPlayer& player, SoundId id);

/// Like `sound_play`, but at its own pitch, and again and again until it is stopped.
VoiceHandle sound_loop(SoundPlayer& player, SoundId id);

/// Stops that sound if it is still playing, and never another one.
void voice_stop(SoundPlayer& player, VoiceHandle handle);

/// The master volume; 1 leaves the sounds as they are.
void volume_set(SoundPlayer& player, float gain);
