// Trinkets and the stats that they change. A trinket does nothing by itself: each rule that one
// can bend asks `fighter_stat`. The rows are in trinket_table.cpp.
#pragma once

#include <array>
#include <string_view>

#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"

/// The row of `stat_table`.
enum class StatId {
    attack_rate,
    charge_speed,
    projectile_speed,
    projectile_lifetime,
    attack_size,
    spread,
    copies,
    damage_each,
    repeat_damage,
    off_hand_damage,
    ricochets,
    shock_damage,
    arc_range,
    knockback_dealt,
    recoil_power,
    weapon_movement,
    knockback_taken,
    size,
    damage,
    contact_damage,
    run_speed,
    speed_damage,
    dash_speed,
    dashes,
    gravity_up,
    fast_fall,
    slam_damage,
    slam_area,
    climbing,
};

constexpr int stat_count = static_cast<int>(StatId::climbing) + 1;

/// What one level of a trinket sets each stat to; 0 leaves the stat alone.
struct StatBlock {
    float attack_rate = 0.0f;
    float charge_speed = 0.0f;
    float projectile_speed = 0.0f;
    float projectile_lifetime = 0.0f;
    float attack_size = 0.0f;
    float spread = 0.0f;
    float copies = 0.0f;
    float damage_each = 0.0f;
    float repeat_damage = 0.0f;
    float off_hand_damage = 0.0f;
    float ricochets = 0.0f;
    float shock_damage = 0.0f;
    float arc_range = 0.0f;
    float knockback_dealt = 0.0f;
    float recoil_power = 0.0f;
    float weapon_movement = 0.0f;
    float knockback_taken = 0.0f;
    float size = 0.0f;
    float damage = 0.0f;
    float contact_damage = 0.0f;
    float run_speed = 0.0f;
    float speed_damage = 0.0f;
    float dash_speed = 0.0f;
    float dashes = 0.0f;
    float gravity_up = 0.0f;
    float fast_fall = 0.0f;
    float slam_damage = 0.0f;
    float slam_area = 0.0f;
    float climbing = 0.0f;
};

/// How an item card writes a stat's value.
enum class StatDisplay { multiplier, reduction, bonus, number, distance, climbing };

/// How the values of several trinkets make one.
enum class StatCombine {
    stack,  ///< gains add up, losses multiply
    strongest,
};

struct StatDef {
    float StatBlock::*field = nullptr;
    std::string_view name;
    StatDisplay display = StatDisplay::multiplier;
    StatCombine combine = StatCombine::stack;
    float base = 0.0f;  ///< the value without trinkets
    float cap = 0.0f;   ///< 0 for none
};

struct TrinketDef {
    std::string_view name;
    std::string_view description;
    std::array<StatBlock, item_level_count> levels;
    std::string_view quote;
};

extern const std::array<StatDef, stat_count> stat_table;
extern const std::array<TrinketDef, trinket_id_count> trinket_table;

/// The fighter's value of one stat, over all its equipped trinkets.
float fighter_stat(const Fighter& fighter, StatId stat);
