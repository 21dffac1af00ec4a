// One sound effect, decoded from its Ogg Vorbis file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Sound {
    std::vector<std::int16_t> samples;  ///< interleaved; empty when the sound did not load
    int channels = 0;
    int rate = 0;  ///< Hz
};

/// A failure is logged and gives an empty sound.
Sound sound_load(const std::string& path);
