// What the fuzzers draw with.
#pragma once

#include <SDL3/SDL_log.h>

#include "present/render/renderer.hpp"

/// A silent renderer with room in its atlas. Its megabytes are kept from one input to the next,
/// because allocating them takes far longer than the code under test.
inline Renderer& renderer_recycled() {
    static Renderer renderer;
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    renderer.atlas.pen_x = renderer.atlas.pen_y = renderer.atlas.shelf_height = 0;
    batch_flush(renderer);
    return renderer;
}
