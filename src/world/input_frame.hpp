// One fighter's input for one tick: all that a player, a bot or a peer can do to the world.
#pragma once

#include <cstdint>

#include "base/vec2.hpp"
#include "world/command_word.hpp"
#include "world/limits.hpp"

/// In the order of their bits in `InputFrame::buttons`.
enum class Action {
    left,
    right,
    up,
    down,
    jump,
    attack,
    charge,
    level_down,
    level_up,
    ready,
    next_weapon,
    previous_weapon,
    menu,
    chat,
};

constexpr int action_count = static_cast<int>(Action::chat) + 1;

constexpr std::uint16_t action_bit(Action action) {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(action));
}

struct InputFrame {
    float aim_x = 0.0f;  ///< the world point aimed at
    float aim_y = 0.0f;
    std::uint16_t buttons = 0;  ///< the `action_bit` of every action held
    std::uint16_t zero = 0;
    CommandWord command = no_command;
    std::int32_t weapon_slot = no_slot;  ///< the slot to switch to
};

constexpr Vec2 input_aim(const InputFrame& frame) {
    return {frame.aim_x, frame.aim_y};
}

constexpr void input_set_aim(InputFrame& frame, Vec2 point) {
    frame.aim_x = point.x;
    frame.aim_y = point.y;
}
