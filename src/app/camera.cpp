/*
 * Works out where the view should be and moves it there bit by bit. camera_target picks a point to
 * follow and turns it into a corner, one axis at a time; camera_ease then covers part of the way.
 */
#include "app/camera.hpp"

#include <algorithm>

#include "base/canvas.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float ease_per_tick = 0.15f;  // share of the way to the target

Vec2 followed_point(const World& world, const Seats& seats, int spectate_target) {
    if (index_valid(spectate_target, max_fighters)) {
        return box_centre(world.fighters[spectate_target]);
    }
    // The average of the local players still in play. With none left, the view stays with the
    // local fighter.
    Vec2 sum;
    int players = 0;
    for (int slot = 0; slot < world.count; ++slot) {
        if (!is_local_human(seats, world, slot) || !world.fighters[slot].in_play) continue;
        sum += box_centre(world.fighters[slot]);
        ++players;
    }
    return players > 0 ? sum * (1.0f / to_float(players)) : box_centre(local_fighter(seats, world));
}

/// A stage smaller than the view is centred in it.
float view_start(float followed, float view_length, float stage_length) {
    // With a view of 400 on a stage of 1000, the start stays within 0 and 600: following 900 asks
    // for 700 and gets 600. On a stage of 300 it is -50, which leaves 50 free on both sides.
    const float room = stage_length - view_length;
    return room > 0.0f ? std::min(room, std::max(0.0f, followed - view_length * 0.5f))
                       : room * 0.5f;
}

}  // namespace

Vec2 camera_target(const World& world, const Seats& seats, int spectate_target) {
    const Vec2 followed = followed_point(world, seats, spectate_target);
    const Vec2 stage = stage_size(world.stage);
    return {view_start(followed.x, canvas_size.x, stage.x),
            view_start(followed.y, canvas_size.y, stage.y)};
}

void camera_ease(Camera& camera, Vec2 target) {
    // The new value is complete before it is assigned, so both fields read the old position.
    camera = {.position = vec2_mix(camera.position, target, ease_per_tick),
              .previous = camera.position};
}
