// A box that moves through the stage and collides with it: a fighter, a grenade, a flail's ball.
#pragma once

#include <array>
#include <cstdint>

#include "base/box.hpp"
#include "base/flag.hpp"
#include "base/vec2.hpp"

struct Body : Box {
    Vec2 contact_normal;        ///< of the surface met in the last move
    float vx = 0.0f;            ///< px/s
    float vy = 0.0f;            ///< px/s, positive downward
    float ground_slope = 0.0f;  ///< rise over run of the ground under it
    Flag down_held;             ///< it drops through one-way surfaces
    Flag on_ground;
    std::array<std::uint8_t, 2> body_padding{};
};

constexpr Vec2 body_velocity(const Body& body) {
    return {body.vx, body.vy};
}

constexpr void body_set_velocity(Body& body, Vec2 velocity) {
    body.vx = velocity.x;
    body.vy = velocity.y;
}
