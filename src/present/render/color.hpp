// Colours as four floats in 0..1, with straight alpha. They become bytes only inside a vertex.
#pragma once

#include <cstdint>

#include "base/scalar.hpp"

/// Opaque white unless told otherwise, which as a tint changes nothing.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(Color, Color) = default;
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
};

constexpr Color color_white = {1.0f, 1.0f, 1.0f};
constexpr Color color_black = {0.0f, 0.0f, 0.0f};
constexpr Color color_grey = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f};

constexpr Color color_with_alpha(Color color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

/// Multiplies the alpha.
constexpr Color color_scale_alpha(Color color, float factor) {
    return color_with_alpha(color, color.a * factor);
}

/// Multiplies red, green and blue, and keeps the alpha.
constexpr Color color_scale_rgb(Color color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

/// `from` at `amount` 0, `to` at 1, in all four channels.
constexpr Color color_mix(Color from, Color to, float amount) {
    return {mix(from.r, to.r, amount), mix(from.g, to.g, amount), mix(from.b, to.b, amount),
            mix(from.a, to.a, amount)};
}

/// RGBA8 with red in the lowest byte. Channels are kept within 0..1, and NaN counts as 0.
constexpr std::uint32_t color_pack(Color color) {
    const auto byte = [](float channel) -> std::uint32_t {
        if (channel > 1.0f) return 255;
        return channel > 0.0f ? static_cast<std::uint32_t>(channel * 255.0f) : 0;
    };
    return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}
