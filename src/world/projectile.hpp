// Every attack, from a punch to a rocket and its explosion, is a projectile. The record travels as
// bytes: layout.cpp pins its fields in place. Times are in seconds, angles in radians.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/flag.hpp"
#include "base/vec2.hpp"
#include "world/items/items.hpp"
#include "world/items/weapons.hpp"

/// The phase of a held attack.
enum class AnchorState : std::int32_t { anchored, loose, returning };

struct Projectile {
    // The `AttackLevel` that it was fired with, after its owner's stats.
    float blast = 0.0f;
    float damage = 0.0f;
    float fade_time = 0.0f;
    float fan = 0.0f;
    float active_time = 0.0f;
    float push = 0.0f;
    float range = 0.0f;
    float size = 0.0f;
    float speed = 0.0f;
    std::int32_t shots = 0;

    // Where it is. Each `_prev` is the value at the start of the tick.
    Vec2 base;  ///< the point that it starts from or hangs on
    Vec2 base_prev;
    Vec2 head;  ///< the leading point: a shot, a blade's tip, an explosion's centre
    Vec2 head_prev;
    Vec2 tail;  ///< the other end of its hit capsule
    Vec2 tail_prev;
    Vec2 velocity;           ///< px/s
    Vec2 orbit_offset;       ///< from its owner's centre
    float aim_angle = 0.0f;  ///< the direction that it was fired in
    float angle = 0.0f;      ///< its direction now
    float angle_prev = 0.0f;

    float blink = 0.0f;       ///< a resting mine's timer
    float power = 0.0f;       ///< the speed bonus of its firing
    float event_time = 0.0f;  ///< an explosion's length; the age at which a wisp leaves
    float fade_span = 0.0f;   ///< time over which its damage fades
    float rehit_cooldown = 0.0f;
    float length = 0.0f;            ///< of a rope or a lash; a suction's share of its reach
    float owner_change_age = 0.0f;  ///< `age` when an airblast took it over
    float boost_age = 0.0f;         ///< `age` at the last airblast boost; -1 for never
    float clock = 0.0f;             ///< the `age` from which `life` and fading count
    float life = 0.0f;
    float orbit_angle = 0.0f;
    float orbit_radius = 0.0f;  ///< px
    float hit_radius = 0.0f;    ///< px
    float rest_age = 0.0f;      ///< `age` when it came to rest; infinite while it moves
    float size_scale = 0.0f;
    float spread_factor = 0.0f;  ///< its owner's Spread stat at firing
    float crawl_side = 0.0f;     ///< 1 or -1: the way that a crawling bolt follows a surface
    float ground_slope = 0.0f;   ///< under a rolling body
    float orbit_index = 0.0f;    ///< a wisp's number within its firing
    float age = 0.0f;
    float age_prev = 0.0f;

    std::int32_t ricochets_left = 0;
    std::int32_t hits_left = 0;
    std::int32_t owner = 0;           ///< a fighter's slot
    std::int32_t previous_owner = 0;  ///< before an airblast took it over, or `no_slot`
    std::int32_t ricochet_count = 0;
    std::uint32_t hit_mask = 0;  ///< a bit for each of the first 32 targets that it has hit
    WeaponId weapon = 0;
    std::int32_t slot = 0;      ///< the weapon slot that fired it, or `no_slot`
    WeaponId fired_weapon = 0;  ///< what that slot held then
    std::int32_t hand = 0;      ///< 0 the main hand, then the off-hands
    std::int32_t charged = 0;   ///< 1 for the weapon's charged attack
    AnchorState anchor_state = AnchorState::anchored;

    Flag latched;     ///< stuck in, crawling on or hooked to something
    Flag uncounted;   ///< a side copy or a repeat, which no limit counts and no query finds
    Flag dead;        ///< erased at the end of the update
    Flag tag_bonus;   ///< this explosion has dealt its tag bonus
    Flag non_weapon;  ///< its attack is `default_attack`
    Flag held;        ///< a wisp that its owner has not let go
    Flag grounded;    ///< a rolling body is on the ground
    Flag no_knockback;
    Flag sucked;        ///< a suction moved it this tick
    Flag facing_left;   ///< its owner, at firing
    Flag charged_hook;  ///< a hook latched by a charged firing
    Flag swing_hit;     ///< a swing has struck a wall
    Flag recalled;      ///< called back; for a suction, let go
    Flag secondary;     ///< a side copy or a repeat, drawn dimmed
    std::array<std::uint8_t, 2> padding{};
};

/// All projectiles in the order of their creation, which decides every tie.
struct ProjectileList {
    std::vector<Projectile> live;
    /// Those created while the update walks `live`, which must not move then.
    std::vector<Projectile> pending;
    float orbit_phase = 0.0f;
};

inline const AttackDef& projectile_attack(const Projectile& projectile) {
    if (projectile.non_weapon) return default_attack;
    return weapon_attack(weapon_table[projectile.weapon], projectile.charged == 1);
}

inline AttackKind projectile_kind(const Projectile& projectile) {
    return projectile_attack(projectile).kind;
}

/// The seconds of its life that have passed. A ricochet starts them over.
constexpr float projectile_time(const Projectile& projectile) {
    return projectile.age - projectile.clock;
}

constexpr bool projectile_life_over(const Projectile& projectile) {
    return projectile_time(projectile) >= projectile.life;
}

/// Whether a mine has lain still for long enough to be set off.
constexpr bool mine_armed(const Projectile& mine) {
    constexpr float arming_time = 0.3f;  // s
    return mine.age >= mine.rest_age + arming_time;
}
