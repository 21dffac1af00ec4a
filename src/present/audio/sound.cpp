#include "present/audio/sound.hpp"

#include <SDL3/SDL_log.h>

#include <cstdlib>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

Sound sound_load(const std::string& path) {
    Sound sound;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_filename(path.c_str(), &sound.channels, &sound.rate, &decoded);
    const std::unique_ptr<short, decltype(&std::free)> owner(decoded, std::free);
    if (frames < 1) {
        SDL_Log("Failed to load %s", path.c_str());
        return {};
    }
    sound.samples.assign(decoded, decoded + std::ptrdiff_t{frames} * sound.channels);
    return sound;
}
