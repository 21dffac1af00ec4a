// The record of one fighter, and the questions that can be asked of it alone. It travels as bytes:
// layout.cpp pins its fields in place. Times are in seconds.
#pragma once

#include <array>
#include <cstdint>

#include "base/array.hpp"
#include "base/flag.hpp"
#include "base/vec2.hpp"
#include "world/body.hpp"
#include "world/input_frame.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"

// The body box of a standing fighter of size 1.
constexpr float fighter_width = 12.0f;   // px
constexpr float fighter_height = 24.0f;  // px

// The motion of a fighter of size 1 without trinkets. The tick moves it so, the bots plan their
// routes and forecasts for it, and the scene turns a rolling body about the same radius.
constexpr float fighter_gravity = 1000.0f;    // px/s^2
constexpr float fighter_jump_speed = 400.0f;  // px/s
constexpr float fighter_run_speed = 150.0f;   // px/s, times the Run Speed stat
constexpr float fighter_tumble_drag = 0.98f;  // share of the speed that a tick leaves a tumble
constexpr float fighter_roll_radius = 10.0f;  // px, times the fighter's size

/// A shot that a Doubler will fire again.
struct RepeatShot {
    float charge = 0.0f;
    float delay = 0.0f;
    float damage_factor = 0.0f;
    std::int32_t slot = 0;
};

constexpr int max_repeats = 64;

template <typename T>
using PerItemSlot = std::array<T, max_item_slots>;

inline constexpr PerItemSlot<ItemId> empty_item_slots =
    array_filled<ItemId, max_item_slots>(no_item);

struct Fighter : Body {
    InputFrame input;
    Vec2 aim_dir;  ///< unit vector from the main hand toward the aim point

    // Attacking and being hit.
    std::array<RepeatShot, max_repeats> repeats{};
    std::int32_t repeat_count = 0;
    float charge = 0.0f;  ///< 0..1
    PerItemSlot<float> cooldowns{};
    float hit_flash = 0.0f;  ///< 1 when hit, then fading
    float health = 0.0f;
    float hitstun = 0.0f;     ///< stun left; an attacker's freeze counts here too
    float stun_taken = 0.0f;  ///< length of the current unbroken stun
    float tag_timer = 0.0f;   ///< while above 0, the tagging weapon's explosion hurts more
    std::int32_t tag_owner = 0;
    WeaponId tag_weapon = 0;
    float kick_from = 0.0f;   ///< rad, where the drawn weapon's kick starts
    float shot_clock = 0.0f;  ///< time since it last fired
    float kick_to = 0.0f;     ///< rad, where the kick ends
    float size = 0.0f;        ///< the Size stat, refreshed every tick
    float shock_cooldown = 0.0f;
    float contact_cooldown = 0.0f;

    // Tallies.
    float damage_dealt = 0.0f;
    std::int32_t kills = 0;
    std::int32_t match_wins = 0;

    std::int32_t slot = 0;                    ///< its own index in the world
    std::int32_t last_attacker = 0;           ///< whose knockback reached it last
    std::int32_t current_slot = 0;            ///< the weapon slot in the main hand
    PerItemSlot<std::int32_t> slot_stamps{};  ///< `stamp_counter` when each slot was last left
    std::int32_t stamp_counter = 0;
    std::int32_t wall_ticks = 0;  ///< ticks in a row with its centre inside a wall

    // The loadout. A slot takes the owned level of an item when the item is put into it.
    std::array<std::int32_t, trinket_id_count> trinket_levels{};
    PerItemSlot<std::int32_t> trinket_slot_levels{};
    PerItemSlot<TrinketId> trinket_ids = empty_item_slots;
    std::int32_t trinket_count = 1;  ///< slots in use
    std::array<std::int32_t, weapon_id_count> weapon_levels{};
    PerItemSlot<std::int32_t> weapon_slot_levels{};
    PerItemSlot<WeaponId> weapon_ids = empty_item_slots;
    std::int32_t weapon_count = 1;  ///< slots in use

    Flag in_play;  ///< alive and taking part
    Flag is_bot;
    Flag crouched;
    Flag spinning;  ///< a spin attack slows its fall
    Flag tumbling;  ///< knocked out of control: walls hurt
    Flag pvp;       ///< may hit and be hit by other players in the sandbox
    Flag rolling;
    std::uint8_t padding_after_flags = 0;

    // Movement.
    Vec2 prev_pos;    ///< (x, y) a tick ago, for drawing between ticks
    Vec2 safe_point;  ///< where a pit puts it back
    float coyote_timer = 0.0f;
    float dash_recharge = 0.0f;  ///< each dash adds to it, and time wears it off
    float dash_timer = 0.0f;     ///< no steering while above 0
    float jump_buffer = 0.0f;
    float climb_cooldown = 0.0f;
    float wall_kick_timer = 0.0f;
    float slide_dust_timer = 0.0f;
    float step_timer = 0.0f;  ///< counts the distance to the next footstep
    float wall_grab_timer = 0.0f;
    float roll_angle = 0.0f;  ///< rad
    float roll_speed = 0.0f;  ///< rad/s
    float tumble_angle = 0.0f;
    float wall_speed = 0.0f;     ///< px/s at which it ran into a wall
    std::int32_t wall_side = 0;  ///< the wall that it slides on: -1 left, 1 right, 0 none

    std::uint16_t prev_buttons = 0;  ///< `input.buttons` of the last tick not spent in stun
    Flag charging;
    Flag charged_queued;   ///< a full charge waits for the cooldown to end
    Flag attack_consumed;  ///< this press of Attack released a hook or recalled a weapon
    Flag facing_left;
    Flag jump_cut;  ///< a rising jump may still be cut short
    std::uint8_t padding_at_end = 0;
};

constexpr bool fighter_button_held(const Fighter& fighter, Action action) {
    return (fighter.input.buttons & action_bit(action)) != 0;
}

constexpr bool fighter_button_pressed(const Fighter& fighter, Action action) {
    return (fighter.input.buttons & ~fighter.prev_buttons & action_bit(action)) != 0;
}

constexpr bool fighter_button_released(const Fighter& fighter, Action action) {
    return (~fighter.input.buttons & fighter.prev_buttons & action_bit(action)) != 0;
}
