/*
 * Contact with the stage becomes hits, bursts, sounds and changed motion. A hard tumble impact and
 * a wall around the fighter's centre hurt through stage_hit, while a slam spawns an explosion of
 * the fighter's own. Two things last between ticks: safe_point, recorded on good ground and read
 * when a pit is touched, and wall_ticks, which times the damage of being buried.
 */
#include "sim/fighter/impacts.hpp"

#include "base/scalar.hpp"
#include "combat/explosion.hpp"
#include "combat/hits.hpp"
#include "sim/fighter/bursts.hpp"
#include "world/fighter/damage.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/placement.hpp"
#include "world/fighter/queries.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float tumble_restitution = 0.75f;
constexpr float min_tumble_speed = 200.0f;        // px/s
constexpr float shake_per_impact = 0.00025f;      // for each px/s
constexpr float harmless_impact_speed = 400.0f;   // px/s
constexpr float damage_per_impact_speed = 0.06f;  // for each px/s above that

constexpr float foot_probe_reach = 1.0f;  // px below the box, and inside its right edge

constexpr int crush_interval = 5;  // ticks
constexpr int crush_damage = 1;

constexpr float hard_landing_speed = 150.0f;  // px/s

/// A hit by the stage: it neither stuns nor throws.
Hit stage_hit(const Fighter& fighter, int damage, int attacker, SoundId sound) {
    const Vec2 centre = box_centre(fighter);
    return {.point = centre,
            .source = centre,
            .damage = damage,
            .attacker = attacker,
            .target = fighter.slot,
            .sound = sound};
}

/// A block may be gone, and a slope may lead down into the pit again.
bool tile_safe(TileKind kind) {
    return kind == TileKind::solid || kind == TileKind::platform;
}

bool both_feet_safe(const Fighter& fighter, const Stage& stage) {
    const float ground_y = fighter.y + fighter.h + foot_probe_reach;
    // The right probe lies 1 px inside the box, because x + w may already belong to the next tile.
    // With one foot over a ledge the ground does not count.
    return tile_safe(stage_tile_at(stage, {fighter.x, ground_y})) &&
           tile_safe(stage_tile_at(stage, {fighter.x + fighter.w - foot_probe_reach, ground_y}));
}

void pit_rescue(Fighter& fighter, World& world) {
    // One burst where the fighter touched the pit, so before the move, and a second where it
    // reappears.
    world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, landing_dust);
    world.cues->sound_trigger(SoundId::fall);
    fighter_charge_reset(fighter, world);
    body_set_velocity(fighter, {});
    fighter.tumbling = false;
    fighter_set_feet(fighter, fighter.safe_point);
    world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, landing_dust);
}

}  // namespace

void fighter_tumble_impact(Fighter& fighter, World& world, Vec2 velocity) {
    const float impact = body_bounce(fighter, velocity, tumble_restitution);
    if (impact > 0.0f) {
        world.cues->sound_trigger(SoundId::bounce);
        world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, tumble_impact_burst);
        world.cues->shake_trigger(impact * shake_per_impact);
    }
    // At 900 px/s this is (900 - 400) * 0.06 = 30. Below 400 px/s it is not above 0, and the check
    // drops it. The hit is put down to last_attacker.
    const int damage = float_to_int((impact - harmless_impact_speed) * damage_per_impact_speed);
    if (damage > 0) {
        hit_apply(world,
                  stage_hit(fighter, damage, fighter.last_attacker, SoundId::hit_blunt_heavy));
    }
    // Set even without an impact, from the speed after the bounce, so a tumble can also end in
    // mid-air.
    fighter.tumbling = vec2_length(body_velocity(fighter)) >= min_tumble_speed;
}

void fighter_ground_check(Fighter& fighter, World& world) {
    if (fighter.on_ground && both_feet_safe(fighter, world.stage)) {
        // Kept through the air and over other tiles, so a rescue leads to the last spot where both
        // feet were safe.
        fighter.safe_point = box_bottom_centre(fighter);
    }
    if (stage_box_touches(world.stage, TileKind::pit, fighter)) pit_rescue(fighter, world);
}

void fighter_crush(Fighter& fighter, World& world) {
    if (!stage_point_wall(world.stage, box_centre(fighter))) {
        fighter.wall_ticks = 0;
        return;
    }
    // Counted before the test, so the damage starts on the fifth tick in a row inside a wall, and
    // comes again on the tenth.
    ++fighter.wall_ticks;
    if (fighter.wall_ticks % crush_interval == 0) {
        fighter_take_hit(fighter, world,
                         stage_hit(fighter, crush_damage, fighter.slot, SoundId::none));
    }
}

void fighter_land(Fighter& fighter, World& world, float fall_speed) {
    const Vec2 feet = box_bottom_centre(fighter);
    if (fall_speed > hard_landing_speed) {
        world.cues->sound_trigger(SoundId::land);
        world.cues->burst_trigger(fighter.slot, feet, 0.0f, landing_dust);
    }
    // Apart from the dust and sound above: whether there is a slam depends on fighter_slams_at
    // alone.
    if (fighter_slams_at(fighter, fall_speed)) {
        const Slam slam = fighter_slam(fighter, fall_speed);
        explosion_spawn(world, {.centre = feet,
                                .radius = slam.radius,
                                .damage = slam.damage,
                                .owner = fighter.slot,
                                .sound = SoundId::pound});
    }
}
