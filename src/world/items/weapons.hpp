// What a weapon is made of: two attacks, and their numbers at each of three levels. The rows are
// in weapon_table.cpp. They are constant data, and no part of the world's state.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/vec2.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"
#include "world/sound_id.hpp"

/// The behaviour that a projectile follows.
enum class AttackKind : std::int32_t {
    arrow,
    beam,
    bolter_bolt,
    boomerang,
    bullet,
    detonation,
    explosion,
    fireball,
    ball_throw,
    flame,
    grenade,
    airblast,
    hook,
    mine,
    poke,
    blaster_bolt,
    punch,
    rocket,
    slash,
    spin,
    swing,
    teleport,
    uppercut,
    suck,
    lash,
    wisp,
};

/// Where an attack is held. A held attack moves with its fighter.
enum class Anchor { free, hand, centre };

enum class Motion {
    plain,
    out_and_back,  ///< a thrust that returns, a boomerang that comes home
    arc,           ///< swung round its anchor
    still,         ///< stays where it appeared, or just ahead of its anchor
};

/// What an attack does when it touches a wall.
enum class WallStyle { die, detonate, stick, crawl, bounce, stop, pass, turn_back, latch };

enum class Area {
    none,
    blast,  ///< its hit radius is its range
    cone,
};

/// An attack that never runs out of hits.
constexpr int unlimited_hits = 1 << 30;

struct AttackDef {
    std::string_view name;
    AttackKind kind = AttackKind::explosion;
    SoundId fire_sound = SoundId::none;
    Anchor anchor = Anchor::free;
    Motion motion = Motion::plain;
    WallStyle wall = WallStyle::die;
    Area area = Area::none;

    float accel = 0.0f;        ///< px/s^2 along the flight
    float body_size = 0.0f;    ///< px, the side of the square that a bouncing body collides with
    float restitution = 0.0f;  ///< share of the speed that a bounce keeps
    float drag = 1.0f;         ///< multiplies the velocity every tick
    float event_time = 0.0f;   ///< s: an explosion's life, a beam's flash, a wisp's launch delay
    float friction = 0.0f;     ///< px/s^2 while rolling on flat ground
    float gravity = 0.0f;      ///< px/s^2; below 0 it rises
    float hover_time = 0.0f;   ///< s that an out-and-back attack rests before it returns
    float homing = 0.0f;       ///< rad/s toward the owner's aim point
    float knockback = 1.0f;    ///< multiplies the knockback of its hits
    float hold_offset = 0.0f;  ///< px that a held attack sits ahead of its anchor
    float hit_radius = 0.0f;   ///< px
    float size = 1.0f;         ///< scales the picture and the blast
    float shake = 0.0f;        ///< strength of its screen shake
    float top_speed = 1.0f;    ///< acceleration ends at this multiple of the launch speed
    float spread = 0.0f;       ///< degrees either way, drawn for each firing
    float shot_spread = 0.0f;  ///< degrees either way, drawn for each of several shots
    int hits = 1;              ///< targets that it can damage by touch

    bool face_velocity = false;     ///< its angle follows its velocity
    bool mine_rest = false;         ///< stops dead once it is slow, and waits to be detonated
    bool ricochets = false;         ///< the Ricochets stat applies
    bool explodes = false;          ///< explodes when it dies
    bool converts = false;          ///< takes over the enemy projectiles that it catches
    bool vacuum_moves = false;      ///< a Vacuum can move it
    bool ease_in = false;           ///< its reach grows with the square of its progress
    bool fades = false;             ///< its damage fades with age or distance
    bool forward_speed = false;     ///< inherits the owner's speed along the shot
    bool instant = false;           ///< cast as a ray; hits only on its first tick
    bool tags = false;              ///< a direct hit earns bonus damage for its explosion
    bool orbits = false;            ///< circles its owner until launched
    bool walls_only = false;        ///< flies through platforms
    bool speed_stat = false;        ///< the Projectile Speed stat applies
    bool rebound = false;           ///< its ricochets bounce its fighter instead
    bool size_reach = false;        ///< the Attack Size stat lengthens it
    bool dies_out_of_hits = false;  ///< ends with its last hit
    bool tethered = false;          ///< on a chain or rope, and reeled in at the end of its life
    bool counted = false;           ///< counts toward the level's `max_alive`
};

/// The numbers of one attack at one level.
struct AttackLevel {
    float blast_radius = 0.0f;  ///< px
    float damage = 0.0f;
    float fade_time = 0.0f;    ///< s over which the damage fades; 0 for its whole life
    float fan = 0.0f;          ///< rad over which several shots spread; 0 for side by side
    float active_time = 0.0f;  ///< s; 0 for the time that `range` takes
    float push = 0.0f;         ///< px/s given to the owner: a lunge above 0, recoil below
    float range = 0.0f;        ///< px
    float size = 1.0f;
    float speed = 0.0f;  ///< px/s at launch
    int shots = 1;
};

struct WeaponLevel {
    AttackLevel basic;
    AttackLevel charged;
    float cooldown = 0.0f;    ///< s between attacks
    float reel_speed = 0.0f;  ///< px/s at which a latched rope is reeled in and out
    int max_alive = 1;        ///< `counted` projectiles, or placed mines, for one slot
    int max_held = 0;         ///< projectiles of one attack for one slot; 0 for no limit
};

/// The row of `hit_sounds`.
enum class HitSoundClass {
    blunt,
    slash,
    pierce,
    lash,
    bullet,
    energy,
    fire,
    explosive,
    magic,
    air,
    electric,
};

constexpr int hit_sound_class_count = static_cast<int>(HitSoundClass::electric) + 1;

struct HitSounds {
    SoundId light;
    SoundId heavy;
};

enum class BotChargeStyle { never, sometimes, always, by_distance };

enum class BotAimStyle {
    straight,
    lead,
    lead_low,  ///< with lead, without allowing for drop, at the feet
    straight_low,
};

enum class ChargeBlend {
    none,
    blend,       ///< a part charge blends the basic numbers toward the charged ones
    continuous,  ///< the basic attack lasts while it is held, one for each slot and hand
};

/// A span of distances, px.
struct RangeBand {
    float near = 0.0f;
    float far = 0.0f;
};

/// The swing of the drawn weapon when it fires, rad.
struct WeaponKick {
    float to = 0.0f;
    float from = 0.0f;
};

struct WeaponDef {
    std::string_view name;
    std::string_view description;
    std::string_view quote;
    HitSoundClass hit_sound_class = HitSoundClass::blunt;
    float flash_size = 0.0f;  ///< of the muzzle flash; 0 for none
    WeaponKick kick;
    AttackDef basic;
    AttackDef charged;
    std::array<WeaponLevel, item_level_count> levels;
    RangeBand bot_range;  ///< the distance that a bot keeps to its target
    BotChargeStyle bot_charge_style = BotChargeStyle::sometimes;
    BotAimStyle bot_aim_style = BotAimStyle::straight;
    ChargeBlend charge_blend = ChargeBlend::none;
    bool release_charged = false;  ///< a part charge fires on release
    bool muzzle_smoke = false;     ///< firing throws out a spent case
    bool reload_tilt = false;      ///< drawn tilted up during its cooldown
};

extern const std::array<WeaponDef, weapon_id_count> weapon_table;

/// Where a shot starts: px forward and sideways of the hand, by `WeaponId`.
extern const std::array<Vec2, weapon_id_count> muzzle_offsets;

/// By `HitSoundClass`.
extern const std::array<HitSounds, hit_sound_class_count> hit_sounds;

/// The attack of every projectile that belongs to no weapon: an explosion.
extern const AttackDef default_attack;

inline const AttackDef& weapon_attack(const WeaponDef& weapon, bool charged) {
    return charged ? weapon.charged : weapon.basic;
}

inline const AttackLevel& level_attack(const WeaponLevel& level, bool charged) {
    return charged ? level.charged : level.basic;
}
