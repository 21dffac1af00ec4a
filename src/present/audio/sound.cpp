/*
 * Reads an Ogg Vorbis file whole, checks it and decodes it to 16-bit samples; a failure on the way
 * ends as a `Sound` without samples, which `sound_load` logs.
 */
#include "present/audio/sound.hpp"

#define STB_VORBIS_HEADER_ONLY
#include <SDL3/SDL_log.h>
#include <stb_vorbis.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "base/file.hpp"
#include "present/audio/ogg.hpp"

namespace {

Sound sound_decode(ByteView file) {
    // The decoder takes the length as an `int`, so a larger file is refused before the cast.
    if (file.size() > INT_MAX || !ogg_intact(file)) return {};
    Sound sound;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()),
                                                &sound.channels, &sound.rate, &decoded);
    const std::unique_ptr<short, decltype(&std::free)> owner(decoded, std::free);
    if (frames < 1) return {};
    // A frame holds one sample for each channel: 1000 stereo frames make 2000 values.
    sound.samples.assign(decoded, decoded + std::ptrdiff_t{frames} * sound.channels);
    return sound;
}

}  // namespace

Sound sound_load(const std::string& path) {
    Sound sound = sound_decode(text_bytes(file_read(path).value_or("")));
    if (sound.samples.empty()) SDL_Log("Failed to load %s", path.c_str());
    return sound;
}
