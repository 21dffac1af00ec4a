#include "world/fighter/queries.hpp"

#include <algorithm>

#include "base/scalar.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/query.hpp"

namespace {

// Hands, in px from the centre of a fighter of size 1 that faces right. The off-hands after the
// first fan out behind it in pairs, one above and one below.
constexpr Vec2 main_hand_offset = {4.0f, 2.0f};
constexpr Vec2 off_hand_offset = {-3.0f, 4.0f};
constexpr Vec2 off_hand_pair_spacing = {-3.0f, 2.0f};

// A slam has strength 1 from this fall, and grows with the speed up to a limit.
constexpr float slam_unit_speed = 700.0f;  // px/s
constexpr float max_slam_strength = 3.0f;

constexpr float wall_probe_reach = 1.0f;  // px beyond the box
constexpr float ankle_height = 2.0f;      // px
constexpr float wall_grip_depth = 0.4f;   // of the box's height, from its top

Vec2 hand_offset(int hand) {
    if (hand == 0) return main_hand_offset;
    const float pair = to_float(hand / 2);
    const float spacing_y = hand % 2 == 1 ? off_hand_pair_spacing.y : -off_hand_pair_spacing.y;
    return Vec2{off_hand_pair_spacing.x, spacing_y} * pair + off_hand_offset;
}

float wings_cooldown(const Fighter& fighter, int charge) {
    if (charge < 0) charge = std::max(fighter_trinket_count(fighter, trinket_wings) - 1, 0);
    const float earlier_charges = to_float(charge) * dash_recharge_time;
    return clamp01((fighter.dash_recharge - earlier_charges) / dash_recharge_time);
}

/// A steep slope leans away from the waist, so it is felt for at the ankle.
bool wall_at(const Fighter& fighter, const Stage& stage, float x) {
    if (stage_point_wall(stage, {x, box_centre(fighter).y})) return true;
    const Vec2 ankle{x, fighter.y + fighter.h - ankle_height};
    return stage_tile_at(stage, ankle) == TileKind::slope && stage_point_wall(stage, ankle);
}

}  // namespace

int fighter_off_hands(const Fighter& fighter, PerItemSlot<int>& slots) {
    // An insertion sort: equal stamps keep their order, and std::stable_sort would allocate.
    int spare_weapons = 0;
    for (int slot = 0; slot < fighter.weapon_count; ++slot) {
        if (slot == fighter.current_slot || fighter.weapon_ids[slot] < 0) continue;
        int place = spare_weapons++;
        while (place > 0 && fighter.slot_stamps[slots[place - 1]] < fighter.slot_stamps[slot]) {
            slots[place] = slots[place - 1];
            --place;
        }
        slots[place] = slot;
    }
    return std::min(fighter_trinket_count(fighter, trinket_dual_wield), spare_weapons);
}

int fighter_hand_slot(const Fighter& fighter, int hand) {
    if (hand == 0) return fighter.current_slot;
    PerItemSlot<int> slots{};
    const int off_hands = fighter_off_hands(fighter, slots);
    return hand > 0 && hand <= off_hands ? slots[hand - 1] : no_slot;
}

Vec2 fighter_hand_position(const Fighter& fighter, int hand) {
    Vec2 offset = hand_offset(hand);
    if (fighter.facing_left) offset.x = -offset.x;
    return box_centre(fighter) + offset * fighter.size;
}

bool fighter_latch_buttons(Fighter& fighter) {
    const bool any_pressed = (fighter.input.buttons & ~fighter.prev_buttons) != 0;
    fighter.prev_buttons = fighter.input.buttons;
    return any_pressed;
}

bool fighter_slams_at(const Fighter& fighter, float fall_speed) {
    return fall_speed > max_fall_speed && fighter_has_trinket(fighter, trinket_iron_weights);
}

Slam fighter_slam(const Fighter& fighter, float fall_speed) {
    const float strength = std::min(fall_speed / slam_unit_speed, max_slam_strength);
    return {.radius = std::sqrt(strength) * fighter_stat(fighter, StatId::slam_area),
            .damage = fighter_stat(fighter, StatId::slam_damage) * strength};
}

float fighter_slam_power(const Fighter& fighter) {
    if (fighter.on_ground || !fighter_slams_at(fighter, fighter.vy)) return 0.0f;
    return fighter_slam(fighter, fighter.vy).radius;
}

float fighter_trinket_cooldown(const Fighter& fighter, TrinketId id, int charge) {
    if (id == trinket_wings) return wings_cooldown(fighter, charge);
    if (id == trinket_climb_claw && charge < 1 && fighter.climb_cooldown > 0.0f) {
        return fighter.climb_cooldown / climb_cooldown_time;
    }
    return 0.0f;
}

int fighter_wall_side(const Fighter& fighter, const Stage& stage) {
    if (wall_at(fighter, stage, fighter.x - wall_probe_reach)) return -1;
    if (wall_at(fighter, stage, fighter.x + fighter.w + wall_probe_reach)) return 1;
    return 0;
}

Vec2 fighter_wall_point(const Fighter& fighter, int side) {
    return {side > 0 ? fighter.x + fighter.w : fighter.x, fighter.y + fighter.h * wall_grip_depth};
}

void fighter_interpolate(Fighter& fighter, float alpha) {
    fighter.x = mix(fighter.prev_pos.x, fighter.x, alpha);
    fighter.y = mix(fighter.prev_pos.y, fighter.y, alpha);
}
