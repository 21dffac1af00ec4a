/*
 * Works out the guide for the attack that a fighter would fire now, without changing the world.
 * The weapon, its numbers and the charge are gathered into one Preview that the helpers read. A
 * teleport then gets a single path to its target, while other attacks are handled copy by copy:
 * cones become wedges along an axis that bends at walls, instant attacks become rays, and the
 * others are flown in small steps of their own rather than by the simulation.
 */
#include "combat/aim_preview.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/formulas.hpp"
#include "combat/motion/held.hpp"
#include "combat/rays.hpp"
#include "combat/shapes.hpp"
#include "combat/teleport.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float dot_spacing = 4.0f;         // px
constexpr float max_flight_shown = 400.0f;  // px
constexpr float blast_path_cut = 18.0f;     // px taken off a flight that ends in a blast

/// The attack that the fighter would fire now.
struct Preview {
    // These refer to the world's stage and to the fighter, so a Preview must not outlive them.
    const Stage& stage;
    const Fighter& fighter;
    WeaponId weapon;
    bool charged;
    const AttackDef& attack;
    AttackLevel numbers;
    int copies;

    float stat(StatId id) const { return fighter_stat(fighter, id); }
};

/// Dots from `from` up to, but without, `to`.
void segment_dots(std::vector<Vec2>& dots, Vec2 from, Vec2 to) {
    const float length = vec2_distance(from, to);
    // A segment of 10 px gets ceil(2.5) = 3 dots, at 0, 4 and 8 px. Equal ends give a count of 0,
    // so the division by the length is not reached. Callers add the final point themselves, which
    // keeps joined segments from doubling a dot.
    const int count = float_to_int(std::ceil(length / dot_spacing));
    for (int dot = 0; dot < count; ++dot) {
        dots.push_back(vec2_mix(from, to, to_float(dot) * dot_spacing / length));
    }
}

// Asked only once teleports and cones are ruled out. A kind that is not listed has a guide only if
// it falls.
bool shows_path(const Preview& preview) {
    switch (preview.attack.kind) {
        case AttackKind::beam:
        case AttackKind::boomerang:
        case AttackKind::fireball:
        case AttackKind::hook:
        case AttackKind::mine:
        case AttackKind::rocket:
        case AttackKind::lash:
        case AttackKind::blaster_bolt:
        case AttackKind::bullet: return true;
        case AttackKind::slash: return preview.charged;
        default: return preview.attack.gravity > 0.0f;
    }
}

float copy_angle(const Preview& preview, int copy) {
    const float offset =
        copy_angle_offset(preview.attack.kind, copy, preview.copies, preview.stat(StatId::spread));
    return vec2_angle(preview.fighter.aim_dir) + offset;
}

// With several copies the factor applies to each of them, the first included.
float copy_scale(const Preview& preview) {
    return preview.copies > 1 ? copy_size_factor : 1.0f;
}

float blast_radius(const Preview& preview) {
    return preview.numbers.blast_radius * preview.attack.size * preview.stat(StatId::attack_size);
}

/// A bouncing body goes its own way, which the guide does not follow.
bool rolls(const Preview& preview) {
    return preview.attack.wall == WallStyle::bounce;
}

int bounce_count(const Preview& preview) {
    const bool bounces = preview.attack.ricochets && !rolls(preview);
    // The fraction is cut off: a stat of 2.9 allows two bounces.
    return bounces ? float_to_int(preview.stat(StatId::ricochets)) : 0;
}

/// As much of a shot as finding its muzzle and reflecting it need.
Projectile probe_make(const Preview& preview, Vec2 direction) {
    return {.base = fighter_hand_position(preview.fighter, 0),
            .angle = vec2_angle(direction),
            .weapon = preview.weapon,
            .facing_left = preview.fighter.facing_left};
}

AimPath teleport_path(const Preview& preview) {
    const Fighter& fighter = preview.fighter;
    const Vec2 target =
        teleport_target(preview.stage, fighter, input_aim(fighter.input), preview.numbers.range);

    AimPath path{.circle_radius = blast_radius(preview)};
    segment_dots(path.points, box_centre(fighter), target);
    path.points.push_back(target);
    return path;
}

void cone_paths_add(std::vector<AimPath>& paths, const Preview& preview, float angle) {
    const Vec2 mouth =
        fighter_hand_position(preview.fighter, 0) + cone_mouth_offset * preview.fighter.aim_dir;
    const float reach =
        preview.stat(StatId::attack_size) * preview.numbers.range * copy_scale(preview);
    const BentLine axis = polyline_bounce(
        preview.stage, mouth, mouth + vec2_from_angle(angle, reach), bounce_count(preview));

    const std::span<const Vec2> points = axis.points();
    // Each straight piece of the axis becomes a wedge of its own. Starting at 1 pairs every point
    // with the one before it, and fewer than two points add nothing.
    for (std::size_t i = 1; i < points.size(); ++i) {
        paths.push_back({.points = {points[i - 1], points[i]},
                         .cone_half_angle = cone_half_angle * preview.stat(StatId::spread)});
    }
}

AimPath ray_path(const Preview& preview, Vec2 direction) {
    const Stage& stage = preview.stage;
    const float range = attack_reach(preview.attack, preview.numbers);
    Projectile ray = probe_make(preview, direction);
    const Vec2 muzzle = preview.attack.kind == AttackKind::lash ? ray.base : muzzle_position(ray);
    // The half turn makes the search go back against the shot, so that a muzzle inside a wall does
    // not start the ray there.
    ray.head = step_out_of_wall(stage, muzzle, ray.angle + pi);
    ray.tail = ray_cast(stage, ray.head, vec2_from_angle(ray.angle), range);

    AimPath path{.circle_radius = blast_radius(preview) * copy_scale(preview)};
    segment_dots(path.points, ray.head, ray.tail);
    // A ray bounces only if it ended in something solid; one that merely ran out of range stops
    // there. Each reflection replaces head and tail with the next straight piece.
    for (int left = bounce_count(preview); left > 0 && stage_point_solid(stage, ray.tail); --left) {
        beam_reflect(stage, ray, range);
        segment_dots(path.points, ray.head, ray.tail);
    }
    path.points.push_back(ray.tail);
    return path;
}

/// Only a shot that falls needs its true speed; any other flies straight at every speed.
Vec2 launch_velocity(const Preview& preview, Vec2 direction) {
    if (preview.attack.gravity <= 0.0f) return direction;
    const Fighter& fighter = preview.fighter;
    // Movement along the shot adds to its speed, but movement against it takes nothing away: a
    // shot at 300 becomes 350 when its fighter moves forward at 50, and stays 300 when he moves
    // back. A tumbling fighter adds nothing.
    const float carried =
        fighter.tumbling ? 0.0f : std::max(0.0f, vec2_dot(direction, body_velocity(fighter)));
    return direction * (preview.stat(StatId::projectile_speed) * preview.numbers.speed + carried);
}

// Drag is a factor per tick, so it is raised to the number of ticks that the step lasts; half a
// tick applies its square root. Gravity comes first and is damped with the rest.
Vec2 velocity_after(const AttackDef& attack, Vec2 velocity, float time) {
    velocity.y += attack.gravity * time;
    return attack.gravity > 0.0f ? velocity * det_powf(attack.drag, time / tick_time) : velocity;
}

AimPath flight_path(const Preview& preview, Vec2 direction) {
    const float blast = blast_radius(preview) * copy_scale(preview);
    const float range = attack_reach(preview.attack, preview.numbers);
    const float shown = std::min(range, max_flight_shown);
    Vec2 point = muzzle_position(probe_make(preview, direction));
    Vec2 velocity = launch_velocity(preview, direction);
    int bounces = bounce_count(preview);
    // A flight cut short by the display limit has no true end to mark, unless it meets a wall
    // before that.
    bool end_shown = range <= max_flight_shown;

    AimPath path;
    // Starting the count at the cut shortens the path without moving its start. With a blast and a
    // range of 100, the count runs from 18 and allows 21 steps of 4 px.
    for (float flown = blast > 0.0f ? blast_path_cut : 0.0f; flown < shown; flown += dot_spacing) {
        // The time to cover one dot spacing at the present speed, which keeps the dots even as a
        // shot speeds up. The floor of 1 prevents a division by zero where a falling shot almost
        // stands still.
        const float time = dot_spacing / std::max(1.0f, vec2_length(velocity));
        const Vec2 next = point + velocity * time;
        if (!stage_point_solid(preview.stage, next)) {
            velocity = velocity_after(preview.attack, velocity, time);
            path.points.push_back(point);
            point = next;
        } else if (bounces > 0) {
            // A bounce spends a step without moving the point or adding a dot; the next step tries
            // the new direction. The distance still counts up, so the loop ends even in a tight
            // corner.
            velocity = bounce_velocity(preview.stage, point, next, velocity);
            --bounces;
        } else {
            end_shown = true;
            break;
        }
    }
    // The point last reached has not been stored yet, as the loop stores a point only on leaving
    // it.
    path.points.push_back(point);
    if (end_shown && !rolls(preview)) path.circle_radius = blast;
    return path;
}

}  // namespace

std::vector<AimPath> aim_preview(const World& world, const Fighter& fighter) {
    const int slot = fighter_weapon_slot(fighter, fighter.current_slot);
    if (slot < 0) return {};
    // A full slot shows no guide, except while a tether of the fighter is found for it.
    if (slot_full(world.projectiles, fighter, slot) &&
        tether_find(world.projectiles, fighter, slot, 0) == nullptr) {
        return {};
    }

    const WeaponDef& weapon = weapon_table[fighter.weapon_ids[slot]];
    const bool charged = fighter.charge >= 1.0f;
    const Preview preview{
        .stage = world.stage,
        .fighter = fighter,
        .weapon = fighter.weapon_ids[slot],
        .charged = charged,
        .attack = weapon_attack(weapon, charged),
        .numbers = attack_numbers(weapon, fighter_weapon_stats(fighter, slot), fighter.charge),
        .copies = float_to_int(fighter_stat(fighter, StatId::copies))};
    // Handled before the loop, so a teleport has one path whatever the number of copies.
    if (preview.attack.kind == AttackKind::teleport) return {teleport_path(preview)};

    std::vector<AimPath> paths;
    // A copies stat below 1, or NaN, converts to a count that runs no loop and leaves the guide
    // empty.
    for (int copy = 0; copy < preview.copies; ++copy) {
        const float angle = copy_angle(preview, copy);
        if (preview.attack.area == Area::cone) {
            cone_paths_add(paths, preview, angle);
        } else if (shows_path(preview)) {
            const Vec2 direction = vec2_from_angle(angle);
            paths.push_back(preview.attack.instant ? ray_path(preview, direction)
                                                   : flight_path(preview, direction));
        }
    }
    return paths;
}
