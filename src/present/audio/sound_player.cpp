#include "present/audio/sound_player.hpp"

#include <SDL3/SDL.h>

#include <span>

#include "base/array.hpp"
#include "base/scalar.hpp"
#include "present/resources.hpp"

namespace {

// Eight pellets that land together should be one sound, not one eight times as loud.
constexpr std::uint64_t restart_interval_ns = SDL_MS_TO_NS(40);

// A little variety keeps a rapid weapon from droning.
constexpr float lowest_pitch = 0.94f;
constexpr float highest_pitch = 1.06f;

void sound_queue(SDL_AudioStream* stream, const Sound& sound) {
    SDL_PutAudioStreamData(stream, sound.samples.data(),
                           static_cast<int>(std::span(sound.samples).size_bytes()));
}

/// Runs on the audio thread whenever the device takes from the voice.
void SDLCALL voice_refill(void* voice, SDL_AudioStream* stream, int bytes_missing, int /*total*/) {
    if (bytes_missing <= 0) return;
    if (const Sound* sound = static_cast<Voice*>(voice)->looping) sound_queue(stream, *sound);
}

void voices_create(SoundPlayer& player) {
    SDL_AudioSpec format{};
    SDL_GetAudioDeviceFormat(player.device, &format, nullptr);
    for (Voice& voice : player.voices) {
        voice.stream.reset(SDL_CreateAudioStream(&format, &format));
        SDL_BindAudioStream(player.device, voice.stream.get());
        SDL_SetAudioStreamGetCallback(voice.stream.get(), voice_refill, &voice);
    }
}

/// An idle voice; else the next in turn that does not loop; else the next in turn.
int voice_choose(const SoundPlayer& player) {
    for (int index = 0; index < voice_count; ++index) {
        const Voice& voice = player.voices[index];
        if (!voice.looping && SDL_GetAudioStreamQueued(voice.stream.get()) == 0) return index;
    }
    for (int step = 0; step < voice_count; ++step) {
        const int index = (player.next_voice + step) % voice_count;
        if (!player.voices[index].looping) return index;
    }
    return player.next_voice;
}

/// The loop ends first, so that the audio thread cannot refill what was just cleared.
void voice_silence(Voice& voice) {
    voice.looping = nullptr;
    SDL_ClearAudioStream(voice.stream.get());
}

/// Whether the sound may start now. If so, it may not start again for a while.
bool start_claim(SoundPlayer& player, SoundId id) {
    if (id == SoundId::none || player.device == 0) return false;
    const std::uint64_t now = SDL_GetTicksNS();
    std::uint64_t& ready_at = player.ready_at_ns[index_of(id)];
    if (player.sounds[index_of(id)].samples.empty() || now < ready_at) return false;
    ready_at = now + restart_interval_ns;
    return true;
}

VoiceHandle voice_start(SoundPlayer& player, const Sound& sound, float pitch) {
    const int index = voice_choose(player);
    player.next_voice = (index + 1) % voice_count;

    Voice& voice = player.voices[index];
    voice_silence(voice);
    const SDL_AudioSpec format = {SDL_AUDIO_S16LE, sound.channels, sound.rate};
    SDL_SetAudioStreamFormat(voice.stream.get(), &format, nullptr);
    SDL_SetAudioStreamFrequencyRatio(voice.stream.get(), pitch);
    sound_queue(voice.stream.get(), sound);
    return {index, ++voice.serial};
}

}  // namespace

SoundPlayer::~SoundPlayer() {
    if (device == 0) return;
    for (Voice& voice : voices) voice.stream.reset();
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void audio_open(SoundPlayer& player, std::string_view resources) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        player.device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    }
    if (player.device == 0) {
        SDL_Log("Failed to open audio: %s", SDL_GetError());
        return;
    }
    for (std::size_t id = 0; id < player.sounds.size(); ++id) {
        player.sounds[id] =
            sound_load(resource_path(resources, "sfx/").append(sound_names[id]).append(".ogg"));
    }
    voices_create(player);
}

VoiceHandle sound_play(SoundPlayer& player, SoundId id) {
    if (!start_claim(player, id)) return {};
    const float pitch = mix(lowest_pitch, highest_pitch, SDL_randf());
    const VoiceHandle handle = voice_start(player, player.sounds[index_of(id)], pitch);
    // Unless it is told that no more will come, the resampler holds the last few samples back, and
    // the voice would never count as idle again.
    SDL_FlushAudioStream(player.voices[handle.voice].stream.get());
    return handle;
}

VoiceHandle sound_loop(SoundPlayer& player, SoundId id) {
    if (!start_claim(player, id)) return {};
    const Sound& sound = player.sounds[index_of(id)];
    const VoiceHandle handle = voice_start(player, sound, 1.0f);
    player.voices[handle.voice].looping = &sound;
    return handle;
}

void voice_stop(SoundPlayer& player, VoiceHandle handle) {
    if (!handle) return;
    Voice& voice = player.voices[handle.voice];
    if (voice.serial == handle.serial) voice_silence(voice);
}

void volume_set(SoundPlayer& player, float gain) {
    if (player.device != 0) SDL_SetAudioDeviceGain(player.device, gain);
}
