/*
 * Turns a touch into damage, stun, knockback, sound and score. `projectile_hit` works out the
 * damage from fade, ricochets and the way of touching, spends one of the projectile's hits and
 * passes a `Hit` to `hit_apply`, which scales it by the attacker's stats and gives it to a fighter
 * or a stage object. Tags live on the target: one touch sets a tag, and a matching explosion
 * spends it for more damage. Rockets and fireballs skip this path and detonate instead.
 */
#include "combat/hits.hpp"

#include <algorithm>
#include <cmath>

#include "base/array.hpp"
#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/bursts.hpp"
#include "combat/explosion.hpp"
#include "combat/formulas.hpp"
#include "combat/shapes.hpp"
#include "combat/targets.hpp"
#include "world/fighter/damage.hpp"
#include "world/fighter/impulse.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/objects.hpp"

namespace {

// Compared with the damage before the attacker's stats are applied, when the hit comes from a
// projectile.
constexpr int least_stunning_damage = 10;
constexpr float stun_per_damage = 0.002f;  // s
// Reached at 1500 damage, as 1500 * 0.002 = 3.
constexpr float longest_stun = 3.0f;       // s
constexpr int least_heavy_damage = 40;

// The usual pause after a hit. Grenades and ricochets set it back to zero.
constexpr float rehit_interval = 0.25f;  // s

// A grenade's touch is weak, but its explosion hurts far more if it follows at once.
constexpr float grenade_touch_factor = 0.2f;
constexpr float tag_time = 0.25f;  // s
constexpr float tag_damage_factor = 3.0f;
// A lower bound for the explosion's `event_time`, which may already be longer.
constexpr float tagged_explosion_time = 0.7f;  // s

constexpr float shake_per_damage = 0.003f;
constexpr float sparks_per_damage = 0.2f;
// Added to the share that grows with damage: a hit of 40 gives 0.2 * 40 + 6 = 14 sparks.
constexpr float least_sparks = 6.0f;

constexpr BurstParams hit_sparks = {
    .gravity = 300.0f, .life = 0.4f, .size = 3.0f, .speed = 180.0f, .spread = half_pi};

// Measures to the nearest point of the box, not to its centre, so a large target is not spared
// because its middle is far away. The distance goes in as a share of the blast's range: 30 px out
// of 120 is 0.25.
float blast_falloff(const Projectile& explosion, const Box& box) {
    const Vec2 nearest = box_nearest_point(box, explosion.head);
    return area_falloff(vec2_distance(explosion.head, nearest) / explosion.range);
}

/// Spends the target's tag if this explosion is the one that it waits for.
bool tag_claim(World& world, Projectile& explosion, int target) {
    // The lambda is generic because a target is either a fighter or a stage object, and both carry
    // the tag fields.
    return target_visit(world, target, [&](auto& tagged) {
        // Owner and weapon must both match. Any other explosion leaves the tag in place for the
        // right one.
        const bool due = tagged.tag_timer > 0.0f && tagged.tag_owner == explosion.owner &&
                         tagged.tag_weapon == explosion.weapon;
        if (!due) return false;
        // Cleared at once, so that a second explosion cannot claim the same tag.
        tagged.tag_timer = 0.0f;
        explosion.event_time = std::max(tagged_explosion_time, explosion.event_time);
        explosion.tag_bonus = true;
        world.cues->sound_trigger(SoundId::donk);
        return true;
    });
}

// A target holds one tag at a time: a new touch replaces the old tag, even that of another
// attacker.
void tag_set(World& world, const Projectile& projectile, int target) {
    target_visit(world, target, [&](auto& tagged) {
        tagged.tag_timer = tag_time;
        tagged.tag_owner = projectile.owner;
        tagged.tag_weapon = projectile.weapon;
    });
}

/// The factor that the way of touching puts on the damage. An explosion claims its tag here.
float touch_factor(World& world, Projectile& projectile, int target, Vec2 point) {
    const AttackDef& attack = projectile_attack(projectile);
    if (attack.area == Area::cone) return cone_falloff(projectile, point);
    if (attack.kind == AttackKind::grenade) return grenade_touch_factor;
    if (attack.kind != AttackKind::explosion) return 1.0f;
    // The claim changes the target and the explosion, so this must run just once per hit. A tagged
    // explosion with a falloff of 0.5 gets 3 * 0.5 = 1.5.
    const float bonus = tag_claim(world, projectile, target) ? tag_damage_factor : 1.0f;
    return bonus * blast_falloff(projectile, target_box(world, target));
}

// Runs once the damage is known, but before `hit_apply`, so a latching hook measures its rope
// before the blow takes effect.
void projectile_spend_hit(World& world, Projectile& projectile, int target) {
    const AttackDef& attack = projectile_attack(projectile);
    projectile.rehit_cooldown = rehit_interval;
    --projectile.hits_left;
    if (attack.kind == AttackKind::grenade) {
        // It may touch the next target at once, but never this one again.
        projectile.hit_mask |= target_bit(target);
        // No pause is needed, as the mask already shuts out this target. A ricochet clears the
        // mask and so lifts that ban.
        projectile.rehit_cooldown = 0.0f;
    }
    if (projectile.hits_left <= 0 && attack.dies_out_of_hits) projectile.dead = true;
    if (attack.wall == WallStyle::latch) hook_latch(world, projectile);
}

// The point that the knockback starts from. For an uppercut it lies just behind the target's
// centre, so that the way from source to centre follows the attack's angle wherever the attacker
// stands. By default it is the owner, not the projectile.
Vec2 knockback_source(const World& world, const Projectile& projectile, int target) {
    switch (projectile_kind(projectile)) {
        case AttackKind::explosion: return projectile.head;
        case AttackKind::uppercut:
            return box_centre(target_box(world, target)) - vec2_from_angle(projectile.angle);
        default: return box_centre(world.fighters[projectile.owner]);
    }
}

/// An explosion sounds like the weapon that caused it.
HitSoundClass projectile_sound_class(const Projectile& projectile) {
    // A negative weapon has no entry in the table, so it must be caught before the lookup.
    if (projectile.weapon < 0) return HitSoundClass::blunt;
    return weapon_table[projectile.weapon].hit_sound_class;
}

void object_take_hit(World& world, StageObject& object, const Hit& hit) {
    object.flash = 1.0f;
    object.health -= to_float(hit.damage);
    // Both sorts of object lose health, but one without a cell only sways here and does not break,
    // however low its health falls.
    if (object.cell == no_cell) {
        object.sway_speed += hit_knockback(hit, box_centre(object)).x * sway_per_impulse;
    } else if (object.health <= 0.0f) {
        stage_break_block(world, object, hit.attacker);
    }
}

// Sparks fly to the side on which the target stands from the attacker: angle 0 is right, pi is
// left. A hit of 40 shakes by 40 * 0.003 = 0.12.
void hit_show(Cues& cues, const Hit& hit, bool to_the_right) {
    const float damage = to_float(hit.damage);
    BurstParams sparks = hit_sparks;
    sparks.count = float_to_int(sparks_per_damage * damage + least_sparks);
    cues.burst_trigger(hit.attacker, hit.point, to_the_right ? 0.0f : pi, sparks);
    cues.shake_trigger(damage * shake_per_damage);
    cues.sound_trigger(hit.sound);
}

SoundId impact_sound_of(AttackKind kind) {
    switch (kind) {
        case AttackKind::arrow: return SoundId::impact_arrow;
        case AttackKind::boomerang: return SoundId::impact_boomerang;
        case AttackKind::bullet: return SoundId::impact_bullet;
        case AttackKind::ball_throw: return SoundId::flail_land;
        case AttackKind::grenade: return SoundId::grenade_bounce;
        case AttackKind::mine: return SoundId::impact_mine;
        case AttackKind::blaster_bolt:
        case AttackKind::wisp: return SoundId::impact_blaster;
        default: return SoundId::none;
    }
}

}  // namespace

// Rounds to the nearest whole number, halves away from zero, then lifts the result to 1: 2.5 gives
// 3, and 0.3 gives 1. Even a factor of zero therefore leaves one point.
int whole_damage(float damage) {
    return std::max(1, float_to_int(std::round(damage)));
}

// A hit of 9 gives no stun, one of 10 gives 0.02 s, and one of 2000 would give 4 s but is held to
// 3.
float hit_stun(int damage) {
    if (damage < least_stunning_damage) return 0.0f;
    return std::min(stun_per_damage * to_float(damage), longest_stun);
}

SoundId hit_sound(HitSoundClass sound_class, int damage) {
    const HitSounds& sounds = hit_sounds[index_of(sound_class)];
    return damage >= least_heavy_damage ? sounds.heavy : sounds.light;
}

void projectile_hit(World& world, Projectile& projectile, int target, Vec2 point) {
    const AttackDef& attack = projectile_attack(projectile);
    // These deal nothing by the touch itself, so no hit is spent and no tag is set or claimed
    // here.
    if (attack.kind == AttackKind::rocket || attack.kind == AttackKind::fireball) {
        projectile_detonate(world, projectile);
        return;
    }
    impact_sound(world, attack.kind);
    // Must come before `tag_set`, or an attack could claim the tag that it has just set.
    const float factor = touch_factor(world, projectile, target, point);
    if (attack.tags) tag_set(world, projectile, target);
    const int damage = whole_damage(damage_fade(projectile, point) * ricochet_bonus(projectile) *
                                    projectile.damage * factor);
    projectile_spend_hit(world, projectile, target);
    // Stun and sound follow the damage before the attacker's stats. With a damage stat of 1.5, a
    // hit of 30 deals 45 but keeps the light sound and a stun of 0.06 s.
    hit_apply(world, {.point = point,
                      .source = knockback_source(world, projectile, target),
                      .hitstun = hit_stun(damage),
                      .knockback = projectile.no_knockback ? 0.0f : attack.knockback,
                      .damage = damage,
                      .attacker = projectile.owner,
                      .target = target,
                      .sound = hit_sound(projectile_sound_class(projectile), damage)});
}

// Takes the hit by value, since it rewrites damage and knockback with the attacker's stats before
// passing them on. Callers must not apply those stats themselves.
void hit_apply(World& world, Hit hit) {
    Fighter& attacker = world.fighters[hit.attacker];
    hit.damage = whole_damage(fighter_stat(attacker, StatId::damage) * to_float(hit.damage));
    hit.knockback *= fighter_stat(attacker, StatId::knockback_dealt);
    // Read before the target takes the hit, which may move it or break it.
    const bool to_the_right = box_centre(target_box(world, hit.target)).x > box_centre(attacker).x;
    // The attacker freezes for as long as it stuns, which gives a blow its weight.
    fighter_add_stun(attacker, hit.hitstun);

    // Racers shove each other, but keep no score of it.
    const bool scores = !(target_is_fighter(hit.target) && match_race_running(world.match));
    // Hurting oneself does not count as damage dealt, though it still reaches `hit_land` below.
    if (scores && hit.target != hit.attacker) attacker.damage_dealt += to_float(hit.damage);
    if (target_is_fighter(hit.target)) {
        fighter_take_hit(world.fighters[hit.target], world, hit);
    } else {
        // Target numbers below `first_object_target` index the fighters; the rest index the
        // objects after subtracting it.
        object_take_hit(world, world.stage.objects[hit.target - first_object_target], hit);
    }
    hit_show(*world.cues, hit, to_the_right);
    if (scores) world.cues->hit_land(hit);
}

void impact_sound(World& world, AttackKind kind) {
    const SoundId sound = impact_sound_of(kind);
    if (sound != SoundId::none) world.cues->sound_trigger(sound);
}

// Does not check that a ricochet is left, so the caller must. Hits are refilled but never lowered:
// with 5 left and 3 in the definition, 5 stay. Clearing the mask and the pause lets it strike an
// earlier target again at once.
void projectile_ricochet(World& world, Projectile& projectile, Vec2 point) {
    --projectile.ricochets_left;
    ++projectile.ricochet_count;
    projectile.hits_left = std::max(projectile.hits_left, projectile_attack(projectile).hits);
    projectile.hit_mask = 0;
    projectile.rehit_cooldown = 0.0f;
    world.cues->sound_trigger(SoundId::ricochet);
    world.cues->burst_trigger(projectile.owner, point, 0.0f, fizzle_burst);
}

void hook_latch(World& world, Projectile& projectile) {
    const Vec2 owner_centre = box_centre(world.fighters[projectile.owner]);
    projectile.latched = true;
    // A latched hook must not run out of life while it holds.
    projectile.life = infinity;
    projectile.hits_left = 0;
    projectile.charged_hook = projectile.charged == 1;
    // The rope is as long as the present distance, up to the range: at 450 px with a range of 400
    // it becomes 400.
    projectile.length = std::min(projectile.range, vec2_distance(projectile.head, owner_centre));

    world.cues->sound_trigger(SoundId::latch);
    world.cues->shake_trigger(projectile_attack(projectile).shake);
    projectile_fizzle(world, projectile, projectile.head);
}
