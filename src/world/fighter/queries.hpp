// What follows from a fighter's record: its hands, its stance and what its trinkets have ready.
#pragma once

#include <cmath>

#include "base/vec2.hpp"
#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"
#include "world/stage/stage.hpp"

/// What one dash adds to `dash_recharge`, and so the time that one pair of Wings needs to recover.
constexpr float dash_recharge_time = 0.8f;  // s

/// Between two kicks off a wall with a Climb Claw.
constexpr float climb_cooldown_time = 1.2f;  // s

/// The fastest fall without Down held. Iron Weights slam only from a faster one.
constexpr float max_fall_speed = 520.0f;  // px/s

/// A crouching fighter slower than this is at rest.
constexpr float min_slide_speed = 20.0f;  // px/s

/// The number of Dual Wield off-hands. Their weapon slots are the first entries of `slots`: the
/// weapon put away last comes first.
int fighter_off_hands(const Fighter& fighter, PerItemSlot<int>& slots);

/// The weapon slot in a hand, where 0 is the main hand; `no_slot` for a hand that it lacks.
int fighter_hand_slot(const Fighter& fighter, int hand);

/// Where that hand holds its weapon.
Vec2 fighter_hand_position(const Fighter& fighter, int hand);

inline bool fighter_sliding(const Fighter& fighter) {
    return fighter.crouched && !fighter.rolling && std::abs(fighter.vx) > min_slide_speed;
}

/// 1 when only `positive` is held, -1 when only `negative` is, else 0.
constexpr float fighter_button_axis(const Fighter& fighter, Action negative, Action positive) {
    return static_cast<float>(fighter_button_held(fighter, positive)) -
           static_cast<float>(fighter_button_held(fighter, negative));
}

/// Makes the buttons held now the previous ones. True when one of them was newly pressed.
bool fighter_latch_buttons(Fighter& fighter);

/// The explosion of a landing with Iron Weights.
struct Slam {
    float radius = 0.0f;  ///< px
    float damage = 0.0f;
};

/// Whether landing at that speed makes a slam.
bool fighter_slams_at(const Fighter& fighter, float fall_speed);

Slam fighter_slam(const Fighter& fighter, float fall_speed);

/// The radius of the slam that landing now would make; 0 for none.
float fighter_slam_power(const Fighter& fighter);

/// How much of a trinket's recharge is left: 1 just used, 0 ready. `charge` counts the dashes of
/// several Wings from 0; a negative one means the last.
float fighter_trinket_cooldown(const Fighter& fighter, TrinketId id, int charge);

/// The side on which it touches a wall: -1 left, 1 right, 0 neither.
int fighter_wall_side(const Fighter& fighter, const Stage& stage);

/// Where it grips a wall on that side.
Vec2 fighter_wall_point(const Fighter& fighter, int side);

/// Moves the box back to `alpha` of the way through its last tick, for drawing. The caller puts
/// the live position back.
void fighter_interpolate(Fighter& fighter, float alpha);
