#include "combat/motion/vacuum.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "combat/bursts.hpp"
#include "combat/hits.hpp"
#include "combat/motion/held.hpp"
#include "combat/rays.hpp"
#include "combat/shapes.hpp"
#include "combat/targets.hpp"
#include "world/fighter/impulse.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float suction_growth = 4.0f * tick_time;     // share of its reach, each tick
constexpr float suction_shrinking = 5.0f * tick_time;  // the same, once it is let go
constexpr float suction_accel = 900.0f;                // px/s^2
constexpr float suction_sway = 0.05f;                  // rad/px, on the dummy
constexpr float suction_refresh = 0.1f;  // share of their life that each beat gives own shots back

constexpr float fling_share = 0.16f;  // of the airblast's speed, added to a projectile's
constexpr float fling_power = 1.5f;
constexpr float stolen_ball_life = 5.0f;  // s

/// What a cone does to the projectiles inside it.
struct Draught {
    float fling = 0.0f;    ///< px/s away from the mouth
    float pull = 0.0f;     ///< px/s toward it
    float refresh = 0.0f;  ///< share of their life that the owner's projectiles get back
};

bool cone_contains(const Projectile& cone, Vec2 point) {
    const Vec2 offset = point - cone.head;
    if (!(vec2_length(offset) < beam_reach(cone))) return false;
    const float off_axis = std::remainder(vec2_angle(offset) - cone.aim_angle, two_pi);
    return std::abs(off_axis) <= cone_half_angle * cone.spread_factor;
}

float cone_knockback(const World& world, const Projectile& cone) {
    return fighter_stat(world.fighters[cone.owner], StatId::knockback_dealt);
}

/// Bends the cone off walls. Each piece acts as a cone of its own.
std::span<Projectile> cone_pieces(World& world, Projectile& cone, BeamPieceStorage& storage) {
    const std::span<Projectile> pieces = beam_pieces(world.stage, cone, storage);
    const int bends = static_cast<int>(pieces.size()) - 1;
    if (cone.ricochet_count < bends) world.cues->sound_trigger(SoundId::ricochet);
    cone.ricochet_count = bends;
    return pieces;
}

/// Hits every target inside the piece that the whole cone has not hit yet, and after each hit
/// calls `then` with the target and its centre. A target without a bit in the mask is never hit.
template <typename Then>
void piece_hit_targets(World& world, Projectile& cone, Projectile& piece, Then then) {
    for (int target = 0; target < target_count(world) && target_bit(target) != 0; ++target) {
        if ((cone.hit_mask & target_bit(target)) != 0) continue;
        if (!target_hittable(world, cone.owner, target)) continue;
        const Vec2 centre = box_centre(target_box(world, target));
        if (!cone_contains(piece, centre)) continue;

        cone.hit_mask |= target_bit(target);
        projectile_hit(world, piece, target, centre);
        then(target, centre);
    }
}

// Projectiles in the cone.

bool vacuum_can_move(const Projectile& projectile, const AttackDef& attack) {
    const bool orbiting = attack.orbits && projectile.velocity == Vec2{};
    const bool striking = attack.instant && !projectile.latched;
    return attack.vacuum_moves && !projectile.recalled && !orbiting && !striking;
}

/// What its owner still has a hold on cannot be taken, except a flail's ball.
bool can_be_stolen(const AttackDef& attack) {
    return attack.kind == AttackKind::ball_throw ||
           !(attack.tethered || attack.mine_rest || attack.counted);
}

void projectile_steal(World& world, Projectile& projectile, const Projectile& cone) {
    projectile.previous_owner = projectile.owner;
    projectile.owner = cone.owner;
    projectile.owner_change_age = projectile.age;
    projectile.hand = cone.hand;
    projectile.fired_weapon = cone.weapon;
    if (projectile_kind(projectile) == AttackKind::ball_throw) {
        projectile.slot = cone.slot;  // its chain now hangs from the Vacuum
        projectile.life = projectile_time(projectile) + stolen_ball_life;
    } else {
        projectile.slot = no_slot;
    }

    projectile.secondary = false;
    projectile.hit_mask = 0;
    projectile.rehit_cooldown = 0.0f;
    world.cues->burst_trigger(cone.owner, projectile.head, cone.aim_angle, spray_burst);
}

void projectile_fling(Projectile& projectile, Vec2 inward, float added_speed) {
    projectile.velocity = -(added_speed + vec2_length(projectile.velocity)) * inward;
    // Once a tick, however many pieces and copies of the cone it is in.
    if (projectile.age != projectile.boost_age) {
        projectile.power *= fling_power;
        projectile.boost_age = projectile.age;
    }
}

void projectile_blow(World& world, Projectile& projectile, const Projectile& cone,
                     const Draught& draught) {
    const AttackDef& attack = projectile_attack(projectile);
    const Vec2 inward = vec2_normalize(cone.head - projectile.head);
    const float knockback = cone_knockback(world, cone);
    const bool pulled = draught.pull > 0.0f;

    const bool torn_loose = projectile.latched;
    if (torn_loose) {
        projectile.latched = false;
        if (attack.kind == AttackKind::arrow) projectile.hits_left = attack.hits;
        projectile.velocity = pulled ? cone.speed * inward * knockback : Vec2{};
    }

    if (pulled) projectile.sucked = true;
    projectile.velocity += draught.pull * inward * knockback;
    if (draught.fling > 0.0f) projectile_fling(projectile, inward, knockback * draught.fling);

    // Or it would go straight back into the wall that it came out of.
    const Vec2 next = projectile.head + projectile.velocity * tick_time;
    if (torn_loose && stage_point_solid(world.stage, next)) {
        projectile.velocity =
            bounce_velocity(world.stage, projectile.head, next, projectile.velocity);
    }
    if (attack.face_velocity) projectile.angle = vec2_angle(projectile.velocity);
}

/// Makes a projectile younger by that share of its life, but never younger than new.
void projectile_refresh(Projectile& projectile, float share) {
    const float life = std::isinf(projectile.life) ? projectile.fade_span : projectile.life;
    projectile.clock =
        std::max(std::min(projectile.clock + life * share, projectile.age), projectile.clock);

    // A hook fades with its distance from `base`, not with its age.
    if (projectile_kind(projectile) == AttackKind::hook) {
        const Vec2 rope = projectile.head - projectile.base;
        projectile.base +=
            vec2_normalize(rope) * std::min(vec2_length(rope), share * projectile.range);
    }
}

void vacuum_affect_projectiles(World& world, const Projectile& cone, const Draught& draught) {
    const bool converts = projectile_attack(cone).converts;
    for (Projectile& projectile : world.projectiles.live) {
        const AttackDef& attack = projectile_attack(projectile);
        if (!vacuum_can_move(projectile, attack) || !cone_contains(cone, projectile.head)) continue;

        if (converts && projectile.owner != cone.owner && can_be_stolen(attack)) {
            projectile_steal(world, projectile, cone);
        }
        projectile_blow(world, projectile, cone, draught);
        if (draught.refresh > 0.0f && projectile.owner == cone.owner) {
            projectile_refresh(projectile, draught.refresh);
        }
    }
}

// The suction.

void suction_resize(const Fighter& owner, Projectile& suction) {
    const bool held = owner.in_play && attack_sustained(owner, suction);
    suction.recalled = !held;
    suction.length = held ? std::min(1.0f, suction.length + suction_growth)
                          : clamp01(suction.length - suction_shrinking);
    suction.dead = !held && suction.length <= 0.0f;
}

/// Lets the suction hit everything again, at its slot's attack rate. True on such a beat.
bool suction_rearm(const Fighter& owner, Projectile& suction) {
    if (!(suction.rehit_cooldown <= 0.0f)) return false;

    // It outlives an emptied slot while it shrinks away.
    const WeaponId slot_weapon = owner.weapon_ids[suction.slot];
    const WeaponDef& weapon = weapon_table[slot_weapon >= 0 ? slot_weapon : suction.weapon];
    const float cooldown = weapon.levels[owner.weapon_slot_levels[suction.slot]].cooldown;
    suction.rehit_cooldown = cooldown / fighter_stat(owner, StatId::attack_rate);
    suction.hit_mask = 0;
    return true;
}

/// Speeds fighters up toward the mouth, until they move at the suction's own speed.
void fighters_pull(World& world, const Projectile& piece, float knockback) {
    for (int slot = 0; slot < world.count; ++slot) {
        Fighter& fighter = world.fighters[slot];
        const Vec2 centre = box_centre(fighter);
        if (!target_hittable(world, piece.owner, slot) || !cone_contains(piece, centre)) continue;

        const Vec2 inward = vec2_normalize(piece.head - centre);
        const Vec2 velocity = body_velocity(fighter);
        const float lacking = std::max(0.0f, knockback * piece.speed - vec2_dot(velocity, inward));
        const float gain = std::min(suction_accel * knockback * tick_time, lacking);
        const float taken = fighter_stat(fighter, StatId::knockback_taken);
        body_set_velocity(fighter, velocity + inward * gain * taken);
    }
}

void dummy_pull(Stage& stage, const Projectile& piece, float knockback) {
    for (StageObject& object : stage.objects) {
        const Vec2 centre = box_centre(object);
        if (object.cell >= 0 || !cone_contains(piece, centre)) continue;

        const float distance = vec2_distance(piece.head, centre);
        const float sideways = distance > 0.0f ? (piece.head.x - centre.x) / distance : 1.0f;
        object.sway_speed += sideways * suction_accel * knockback * suction_sway * tick_time;
    }
}

// The airblast.

void target_blow_away(World& world, const Projectile& piece, int target, Vec2 centre) {
    const Vec2 offset = centre - piece.head;
    const float distance = vec2_length(offset);
    const Vec2 direction = distance > 0.0f ? offset / distance : Vec2{1.0f, 0.0f};
    const Vec2 impulse =
        direction * piece.speed * cone_falloff(piece, centre) * cone_knockback(world, piece);

    if (target_is_fighter(target)) {
        Fighter& fighter = world.fighters[target];
        fighter_apply_knockback(fighter, piece.owner,
                                impulse * fighter_stat(fighter, StatId::knockback_taken));
        return;
    }
    StageObject& object = world.stage.objects[target - first_object_target];
    if (object.cell < 0) object.sway_speed += impulse.x * sway_per_impulse;
}

}  // namespace

void suction_step(World& world, Projectile& suction) {
    const Fighter& owner = world.fighters[suction.owner];
    suction_resize(owner, suction);
    const bool refreshes = suction_rearm(owner, suction) && !suction.uncounted;
    const Draught draught{.pull = suction_accel * tick_time,
                          .refresh = refreshes ? suction_refresh : 0.0f};
    const float knockback = cone_knockback(world, suction);

    BeamPieceStorage storage;
    for (Projectile& piece : cone_pieces(world, suction, storage)) {
        fighters_pull(world, piece, knockback);
        dummy_pull(world.stage, piece, knockback);
        piece_hit_targets(world, suction, piece,
                          [&](int, Vec2) { suction.rehit_cooldown = piece.rehit_cooldown; });
        vacuum_affect_projectiles(world, piece, draught);
    }
}

void airblast_burst(World& world, Projectile& airblast) {
    const Draught draught{.fling = fling_share * airblast.speed,
                          .refresh = airblast.uncounted ? 0.0f : 1.0f};

    BeamPieceStorage storage;
    for (Projectile& piece : cone_pieces(world, airblast, storage)) {
        piece_hit_targets(world, airblast, piece, [&](int target, Vec2 centre) {
            target_blow_away(world, piece, target, centre);
        });
        vacuum_affect_projectiles(world, piece, draught);
    }
}
