/*
 * One use of a weapon slot becomes projectiles here, along with its sound, effects and push on the
 * fighter. A Firing is filled by steps that depend on each other: limits trim the shot count,
 * reach is fixed, a direction is drawn, and power is worked out along that direction. The result
 * is frozen into one pattern projectile, from which each shot and each copy is made. Detonations
 * and teleports leave this path early. Random numbers come from the world's own generator, so the
 * order and number of draws affect later results.
 */
#include "combat/firing.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/explosion.hpp"
#include "combat/formulas.hpp"
#include "combat/instant.hpp"
#include "combat/motion/lash.hpp"
#include "combat/rays.hpp"
#include "combat/teleport.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

// What a charge adds to a basic attack just before it would become the charged one.
constexpr float part_charge_bonus = 0.5f;

// Used when an attack has no fan: its shots then fly side by side instead of spreading.
constexpr float parallel_shot_gap = 6.0f;  // px

// A slash starts ahead of the hand, and a bigger one further out.
constexpr float slash_offset = 14.0f;           // px
// Added to the fixed offset, so a slash of scale 1 starts 26 px from its base and one of scale 2
// starts 38 px away.
constexpr float slash_offset_per_size = 12.0f;  // px

constexpr float firing_shake_share = 0.5f;

// Recoil grows more slowly than damage, so that heavy weapons stay usable with a Recoil Coil.
constexpr float recoil_exponent = 0.75f;

// A spent case flies up and a little backward.
constexpr float spent_case_angle = 1.9707963f;  // rad from the shot
constexpr BurstParams spent_case = {
    .gravity = 700.0f, .life = 0.6f, .size = 1.0f, .speed = 110.0f, .spread = 0.35f, .count = 1};

/// What the steps of one firing share.
struct Firing {
    FireRequest request;
    bool charged;
    const WeaponDef& weapon;
    const WeaponLevel& level;
    // Must stay a reference to the table's own entry. The held-shot limit compares addresses to
    // recognise projectiles of this same attack, and a copy would match none.
    const AttackDef& attack;
    AttackLevel numbers;  ///< bent by the limits, then by the fighter's stats and speed
    float life = 0.0f;
    // Seconds over which damage fades. It equals the life unless the attack has its own fade time.
    float fade_span = 0.0f;
    Vec2 direction{};  ///< the aim, with this firing's spread
    float power = 1.0f;
    float inherited_speed = 0.0f;  ///< px/s of the fighter's own, added to each shot
    // Stays 1 until the limits, the power and the teleport branch are behind, then takes the
    // fighter's stat.
    int copies = 1;
};

Firing firing_begin(const Fighter& fighter, const FireRequest& request) {
    const WeaponDef& weapon = weapon_table[fighter.weapon_ids[request.slot]];
    const WeaponLevel& level = fighter_weapon_stats(fighter, request.slot);
    // Anything short of a full charge is still the basic attack, so 0.99 fires that one with a
    // part-charge bonus.
    const bool charged = request.charge >= 1.0f;
    return {.request = request,
            .charged = charged,
            .weapon = weapon,
            .level = level,
            .attack = weapon_attack(weapon, charged),
            .numbers = attack_numbers(weapon, level, request.charge)};
}

/// False when the slot has no room for the attack. With room for only some shots, it fires those.
bool firing_fit_limits(Firing& firing, const ProjectileList& list, const Fighter& fighter) {
    const FireRequest& request = firing.request;
    // A repeat passes this limit, so echoes may bring the mines above `max_alive`.
    if (firing.attack.kind == AttackKind::mine && !request.repeat) {
        const int mines = slot_count_if(list, fighter, request.slot, [](const Projectile& other) {
            return projectile_kind(other) == AttackKind::mine;
        });
        if (mines >= firing.level.max_alive) return false;
    }
    // Zero means no limit. With `max_held` 5, three shots out and four wanted, two are fired. The
    // refusal above the subtraction keeps the remainder at 1 or more.
    if (firing.level.max_held > 0 && !request.secondary) {
        const int out = slot_count_if(list, fighter, request.slot, [&](const Projectile& other) {
            // Secondary projectiles are left out. Side copies are marked secondary, so a split
            // shot takes one place and not one for each copy.
            return &projectile_attack(other) == &firing.attack && !other.secondary;
        });
        if (out >= firing.level.max_held) return false;
        firing.numbers.shots = std::min(firing.numbers.shots, firing.level.max_held - out);
    }
    const bool continuous = firing.weapon.charge_blend == ChargeBlend::continuous;
    // The uncharged attack of such a weapon is refused while this hand already has one going, so
    // holding the trigger does not stack them.
    if (continuous && !firing.charged && !request.repeat) {
        return suction_find(list, fighter, request.slot, request.hand) == nullptr;
    }
    return true;
}

void weapon_kick(Fighter& fighter, const WeaponKick& kick) {
    fighter.kick_from = kick.from;
    fighter.shot_clock = 0.0f;
    fighter.kick_to = kick.to;
}

void mines_detonate(World& world, const Fighter& fighter, const Firing& firing) {
    bool any = false;
    // This walks `live` while it detonates. The new explosions wait in `pending`, which keeps the
    // list from growing under the loop.
    for (Projectile& mine : world.projectiles.live) {
        if (projectile_owned(mine, fighter) && mine.slot == firing.request.slot &&
            projectile_attack(mine).mine_rest && mine_armed(mine)) {
            projectile_detonate(world, mine);
            any = true;
        }
    }
    // With no armed mine the use still counts as fired, and a different sound tells the player so.
    world.cues->sound_trigger(any ? firing.attack.fire_sound : SoundId::detonate_empty);
}

// An active time wins over the range. Otherwise the life is the flight time: 600 px at a steady
// 300 px/s gives 2 s. A speed of zero gives 0 and never reaches the division in travel_time.
float plain_life(const AttackDef& attack, const AttackLevel& numbers) {
    if (numbers.active_time > 0.0f) return numbers.active_time;
    return numbers.speed > 0.0f ? travel_time(attack, numbers.speed, numbers.range) : 0.0f;
}

/// The life is fixed before the speed is raised, so a faster shot also flies further.
void firing_scale_reach(Firing& firing, const Fighter& fighter) {
    AttackLevel& numbers = firing.numbers;
    // The stat is read for attacks that it applies to. For the rest the factor of 1 leaves both
    // life and fade alone.
    const float lifetime = attack_has_lifetime(firing.attack, numbers)
                               ? fighter_stat(fighter, StatId::projectile_lifetime)
                               : 1.0f;
    firing.life = plain_life(firing.attack, numbers) * lifetime;
    firing.fade_span = numbers.fade_time > 0.0f ? numbers.fade_time * lifetime : firing.life;

    const float speed_factor = attack_speed_factor(fighter, firing.attack);
    numbers.speed *= speed_factor;
    // A tether ends at its range, not at its life, so both factors must go into the range. With
    // speed 1.5 and lifetime 1.2, 200 px becomes 360 px.
    if (firing.attack.tethered) numbers.range = numbers.range * speed_factor * lifetime;
}

void firing_aim(Firing& firing, const Fighter& fighter, std::uint32_t& rng) {
    // Degrees in the table, radians from here on. A spread of 10 with a stat of 0.5 allows up to 5
    // degrees to either side of the aim.
    const float spread =
        radians_per_degree * firing.attack.spread * fighter_stat(fighter, StatId::spread);
    const float deviation = rng_range(rng, -spread, spread);
    firing.direction = vec2_from_angle(deviation + vec2_angle(fighter.aim_dir));
}

// Needs the direction from firing_aim, because some attacks count just the speed along it.
void firing_add_power(Firing& firing, const Fighter& fighter) {
    const float speed = attack_carried_speed(fighter, firing.attack, firing.direction);
    if (firing.attack.forward_speed) firing.inherited_speed = speed;
    firing.power = speed_power(fighter, speed);
    // At half charge the factor is 1.25, so 20 damage becomes 25 for a fighter at rest, if
    // movement adds nothing. A charged attack has its own numbers and gets no such bonus.
    if (!firing.charged && !firing.weapon.release_charged) {
        firing.power *= 1.0f + part_charge_bonus * firing.request.charge;
    }
    // `damage_factor` changes the damage but not `power`, which the projectile keeps separately
    // and which also sets its drawn size.
    const float damage = firing.numbers.damage * firing.request.damage_factor * firing.power;
    // Damage is a whole number from here, and never below 1 however small the factors are.
    firing.numbers.damage = std::max(1.0f, std::round(damage));
}

/// The projectile that every shot of the firing starts out as.
Projectile pattern_make(const Firing& firing, const Fighter& fighter) {
    const AttackLevel& numbers = firing.numbers;
    const AttackDef& attack = firing.attack;
    const FireRequest& request = firing.request;
    const float angle = vec2_angle(firing.direction);
    Projectile pattern = {
        .blast = numbers.blast_radius,
        .damage = numbers.damage,
        .fade_time = numbers.fade_time,
        .fan = numbers.fan,
        .active_time = numbers.active_time,
        .push = numbers.push,
        .range = numbers.range,
        .size = numbers.size,
        .speed = numbers.speed,
        .shots = numbers.shots,
        .base = fighter_hand_position(fighter, request.hand),
        .velocity = numbers.speed * firing.direction,
        .aim_angle = angle,
        .angle = angle,
        .power = firing.power,
        .event_time = attack.event_time,
        .fade_span = firing.fade_span,
        .boost_age = -1.0f,
        .life = firing.life,
        .rest_age = infinity,
        .size_scale = numbers.size * attack.size * fighter_stat(fighter, StatId::attack_size),
        .spread_factor = fighter_stat(fighter, StatId::spread),
        .ricochets_left =
            attack.ricochets ? float_to_int(fighter_stat(fighter, StatId::ricochets)) : 0,
        .hits_left = attack.hits,
        .owner = fighter.slot,
        .previous_owner = no_slot,
        .weapon = fighter.weapon_ids[request.slot],
        .slot = request.slot,
        .fired_weapon = fighter.weapon_ids[request.slot],
        .hand = request.hand,
        .charged = firing.charged ? 1 : 0,
        .facing_left = fighter.facing_left,
        .secondary = request.secondary,
    };
    // Reads `weapon`, `facing_left`, `angle` and `base`, so those must be set by now. It also
    // comes before an uppercut turns `angle` away from the aim.
    pattern.head = muzzle_position(pattern);

    // A 2 s fuse at charge 0.75 has 0.5 s left. The floor of one tick keeps the life above zero at
    // full charge, where shot_launch sets the grenade off at once.
    if (attack.kind == AttackKind::grenade) {
        // Charging cooks the fuse.
        pattern.life = std::max(tick_time, (1.0f - request.charge) * pattern.life);
    } else if (attack.kind == AttackKind::uppercut) {
        // A quarter turn towards up, from either facing: level aims of 0 and pi both end up
        // pointing the same way. `aim_angle` keeps the real aim.
        pattern.angle += pattern.facing_left ? half_pi : -half_pi;
    }
    return pattern;
}

/// Copies are smaller and weaker than the whole, and some attacks reach as far as they are big.
void pattern_scale(Projectile& pattern, const Firing& firing, const Fighter& fighter) {
    if (firing.copies > 1) {
        pattern.size_scale *= copy_size_factor;
        pattern.damage = copy_damage(fighter, pattern.damage);
    }
    // Dividing out the level's and the attack's own sizes leaves the Attack Size stat times the
    // copy factor. With a stat of 1.2 and copies, that is 0.9, so 100 px becomes 90 px. The copy
    // factor must already be in `size_scale`.
    if (firing.attack.size_reach) {
        pattern.range = pattern.range * pattern.size_scale / (pattern.size * firing.attack.size);
    }
    // A cone's speed is the strength of its pull or push.
    if (firing.attack.area == Area::cone) pattern.speed *= firing.request.damage_factor;
}

// Nothing moves the fighter here. The projectile records where the teleport goes in `head`, where
// it began in `base`, and the raw aim in `tail`.
void teleport_prime(World& world, const Fighter& fighter, Projectile teleport, bool repeat) {
    const Vec2 aim = input_aim(fighter.input);
    teleport.head = teleport_target(world.stage, fighter, aim, teleport.range);
    teleport.base = box_centre(fighter);
    teleport.tail = aim;
    // can_hit in the hit test refuses a projectile with no hits left, so a teleport hurts nobody
    // on its way.
    teleport.hits_left = 0;
    teleport.uncounted = repeat;
    projectile_save_prev(teleport);
    world.projectiles.live.push_back(teleport);
}

/// The angle between one copy of one shot and the firing's direction.
float shot_deviation(const Firing& firing, std::uint32_t& rng, float spread, float fan_place,
                     int copy) {
    float deviation = 0.0f;
    // A lone shot takes no scatter and draws no random number. With several, each copy draws its
    // own, so copies of one shot also drift apart.
    if (firing.numbers.shots > 1) {
        const float scatter = rng_range(rng, -firing.attack.shot_spread, firing.attack.shot_spread);
        // Scatter is in degrees and the fan in radians. Three shots with a fan of 0.4 sit at -0.2,
        // 0 and 0.2 before scatter, then the spread stat widens or narrows it all.
        deviation = (scatter * radians_per_degree + firing.numbers.fan * fan_place) * spread;
    }
    if (firing.copies > 1) {
        deviation += copy_angle_offset(firing.attack.kind, copy, firing.copies, spread);
    }
    return deviation;
}

Projectile shot_make(const Firing& firing, const Projectile& pattern, float fan_place,
                     float deviation) {
    Projectile shot = pattern;
    if (shot.fan <= 0.0f) {
        // Three shots get -6, 0 and 6 px, so the row stays centred on the hand. A single shot has
        // a place of 0 and does not move.
        const float sideways = to_float(shot.shots - 1) * parallel_shot_gap * fan_place;
        shot.base += vec2_from_angle(pattern.angle + half_pi, sideways);
    }
    // Both angles turn together, which keeps an uppercut's quarter turn between them.
    shot.aim_angle += deviation;
    shot.angle += deviation;
    const Vec2 heading = vec2_from_angle(shot.angle);
    shot.velocity = (firing.numbers.speed + firing.inherited_speed) * heading;
    // Placed last, since it depends on the final `base` and `angle`. A slash ignores the muzzle
    // and goes further out as it grows.
    shot.head = firing.attack.kind == AttackKind::slash
                    ? shot.base + (slash_offset_per_size * shot.size_scale + slash_offset) * heading
                    : muzzle_position(shot);
    return shot;
}

/// A wisp starts inside its owner. Until it leaves, its `angle` counts from the owner's aim.
void wisp_begin_orbit(Projectile& wisp, const Fighter& fighter, int index) {
    wisp.held = fighter_button_held(fighter, Action::attack);
    wisp.orbit_index = to_float(index);
    // The wisp with index 2 leaves 0.12 s after the first.
    wisp.event_time += wisp_launch_gap * wisp.orbit_index;
    wisp.head = box_centre(fighter);
    wisp.velocity = {};
    // Wraps the difference into half a turn either way. An angle of 3.1 against an aim of -3.1
    // gives about -0.08 instead of 6.2.
    wisp.angle = std::remainder(wisp.aim_angle - vec2_angle(fighter.aim_dir), two_pi);
}

void shot_launch(World& world, const Firing& firing, Projectile& shot) {
    // A fully charged grenade explodes at the muzzle and never joins `live`.
    if (firing.attack.kind == AttackKind::grenade && firing.charged) {
        projectile_detonate(world, shot);
        return;
    }
    // Setup has to be finished before the push, because `shot` is a local of the caller and the
    // list must receive it complete.
    if (firing.attack.instant) instant_attack_setup(world, shot);
    if (firing.attack.kind == AttackKind::lash) lash_setup(world, shot);
    world.projectiles.live.push_back(shot);
}

void shots_launch(World& world, const Fighter& fighter, const Firing& firing,
                  const Projectile& pattern) {
    const int shots = firing.numbers.shots;
    for (int index = 0; index < shots; ++index) {
        // From -0.5 for the first shot to 0.5 for the last.
        const float fan_place = shots == 1 ? 0.0f : to_float(index) / to_float(shots - 1) - 0.5f;
        // Copies multiply with shots: 3 shots in 2 copies launch 6 projectiles.
        for (int copy = 0; copy < firing.copies; ++copy) {
            const float deviation =
                shot_deviation(firing, world.rng, pattern.spread_factor, fan_place, copy);
            Projectile shot = shot_make(firing, pattern, fan_place, deviation);
            // The middle copy stands for the shot itself: index 1 of three, and also index 1 of
            // two.
            const bool side_copy = copy != firing.copies / 2;
            shot.secondary = side_copy || firing.request.secondary;
            shot.uncounted = side_copy || firing.request.repeat;
            // This numbering runs without gaps over all shots and copies, so no two wisps of a
            // firing share a launch time.
            if (firing.attack.orbits) wisp_begin_orbit(shot, fighter, index * firing.copies + copy);
            shot_launch(world, firing, shot);
        }
    }
}

void firing_sound(Cues& cues, const Firing& firing) {
    cues.sound_trigger(firing.request.repeat ? SoundId::echo : firing.attack.fire_sound);
}

void firing_show(Cues& cues, const Firing& firing, const Projectile& pattern) {
    if (firing.weapon.flash_size > 0.0f) cues.muzzle_flash(pattern, firing.weapon.flash_size);
    if (firing.weapon.muzzle_smoke) {
        // A little more than a right angle from the shot. The sign follows the facing, so the case
        // goes up on both sides.
        const float turn = pattern.facing_left ? spent_case_angle : -spent_case_angle;
        cues.burst_trigger(pattern.owner, pattern.base, pattern.aim_angle + turn, spent_case);
    }
    if (firing.charged) cues.shake_trigger(firing_shake_share * firing.attack.shake);
}

/// The attack's own lunge or recoil, then the Recoil Coil's.
void firing_move_fighter(Fighter& fighter, const Firing& firing, const Projectile& pattern) {
    const AttackLevel& numbers = firing.numbers;
    const float movement = fighter_stat(fighter, StatId::weapon_movement);
    Vec2 direction = firing.direction;
    if (firing.attack.kind == AttackKind::uppercut) {
        // It rises as high out of a fall as from the ground.
        direction = vec2_from_angle(pattern.angle);
        const Vec2 velocity = body_velocity(fighter);
        // Just the part of the velocity that opposes the rise is removed. Falling at 300 px/s
        // gives -300 and ends with no fall, while sideways speed and any existing rise are kept.
        const float against = std::min(0.0f, vec2_dot(direction, velocity));
        body_set_velocity(fighter, velocity - direction * against);
    }
    const Vec2 push = direction * numbers.push * movement;
    // A positive push goes along the shot and a negative one against it, through different calls.
    // Zero does neither.
    if (numbers.push > 0.0f) fighter_recoil(fighter, push);
    if (numbers.push < 0.0f) fighter_push(fighter, push);

    // Uses the shots left by the limits and the damage before it is split, so copies do not alter
    // the recoil. Total damage of 16 gives 8, and 32 gives about 13.5, before the stats.
    const float recoil = det_powf(to_float(numbers.shots) * numbers.damage, recoil_exponent) *
                         fighter_stat(fighter, StatId::recoil_power) * movement;
    // Runs against the true aim, without this firing's random spread.
    if (recoil > 0.0f) fighter_push(fighter, -fighter.aim_dir * recoil);
}

}  // namespace

bool attack_fire(World& world, Fighter& fighter, FireRequest request) {
    Firing firing = firing_begin(fighter, request);
    if (!firing_fit_limits(firing, world.projectiles, fighter)) return false;
    // Comes after the limits, so a refused attack leaves the weapon still.
    if (!request.secondary) weapon_kick(fighter, firing.weapon.kick);
    if (firing.attack.kind == AttackKind::detonation) {
        mines_detonate(world, fighter, firing);
        return true;
    }

    firing_scale_reach(firing, fighter);
    firing_aim(firing, fighter, world.rng);
    firing_add_power(firing, fighter);
    Projectile pattern = pattern_make(firing, fighter);
    if (firing.attack.kind == AttackKind::teleport) {
        teleport_prime(world, fighter, pattern, request.repeat);
        firing_sound(*world.cues, firing);
        return true;
    }

    // Read after the teleport branch, so a teleport is never split.
    firing.copies = float_to_int(fighter_stat(fighter, StatId::copies));
    pattern_scale(pattern, firing, fighter);
    shots_launch(world, fighter, firing, pattern);
    firing_sound(*world.cues, firing);
    firing_show(*world.cues, firing, pattern);
    firing_move_fighter(fighter, firing, pattern);
    return true;
}
