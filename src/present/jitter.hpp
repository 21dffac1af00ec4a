// Random shaking for what is only drawn. It uses SDL's generator, never the world's.
#pragma once

#include <SDL3/SDL_stdinc.h>

#include "base/vec2.hpp"

/// Within `reach` either side of 0.
inline float random_offset(float reach) {
    return 2.0f * reach * SDL_randf() - reach;
}

/// Within `reach` on each axis.
inline Vec2 random_jitter(float reach) {
    return {random_offset(reach), random_offset(reach)};
}
