/*
 * Links a fighter's projectiles to their nearest fellows and shocks the targets that the links
 * touch. Drawing and damage both collect the points, find up to five neighbours for each and let
 * `arc_starts_at` drop the duplicates, so they follow the same rules. Damage first narrows the
 * targets to those open to a shock and then to those near a point, because the neighbour search is
 * the costly part. The lists in `world.tesla_scratch` are refilled for each fighter, and the
 * cooldown stored on a target is shared by all fighters.
 */
#include "combat/tesla.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/scalar.hpp"
#include "combat/hit_test.hpp"
#include "combat/hits.hpp"
#include "combat/targets.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr std::size_t arcs_per_point = 5;
constexpr float arc_radius_per_coil = 2.0f;  // px
constexpr float shock_interval = 0.2f;       // s

// Squared distances weed out far points without a square root. Their limit is this much too wide,
// so that rounding never decides.
constexpr float squared_limit_slack = 1.001f;

/// The points that one fighter's arcs run between.
struct ArcField {
    // Borrowed from the vector given to `field_collect`, which must outlive the field and stay
    // unchanged while it is used.
    std::span<const Vec2> points;
    float range = 0.0f;
    float radius = 0.0f;
};

/// Keeps the points in `storage`.
ArcField field_collect(const ProjectileList& list, const Fighter& fighter,
                       std::vector<Vec2>& storage) {
    // Without a coil the field is empty, whatever `storage` still holds from before.
    const int coils = fighter_trinket_count(fighter, trinket_tesla_coil);
    if (coils == 0) return {};
    storage.clear();
    for (const Projectile& projectile : list.live) {
        // Attacks with an area of their own carry no arcs. The points keep the order of the list,
        // which the tie-breaks by index rely on.
        if (projectile_owned(projectile, fighter) &&
            projectile_attack(projectile).area == Area::none) {
            storage.push_back(projectile.head);
        }
    }
    return {.points = storage,
            .range = fighter_stat(fighter, StatId::arc_range),
            .radius = arc_radius_per_coil * to_float(coils)};
}

struct Neighbour {
    float distance = 0.0f;
    std::size_t index = 0;
};

/// Of two at the same distance, the older projectile is the nearer.
bool nearer(const Neighbour& a, const Neighbour& b) {
    // The index makes the order strict, so the chosen neighbours do not depend on the order in
    // which the points are searched.
    return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
}

/// The nearest few of those offered, nearest first.
struct Neighbours {
    // The extra place takes the candidate that drops out when the list is full, so `offer` needs
    // no special case for it.
    std::array<Neighbour, arcs_per_point + 1> storage;
    std::size_t count = 0;

    std::span<const Neighbour> nearest() const { return {storage.data(), count}; }

    void offer(const Neighbour& candidate) {
        // An insertion sort from the far end. With 10, 20, 30, 40 and 50 held, an offer of 35
        // moves 40 and 50 up one place; the count stays at five, so 50 is forgotten. An offer of
        // 60 lands in the spare place and is forgotten at once.
        std::size_t place = count;
        for (; place > 0 && nearer(candidate, storage[place - 1]); --place) {
            storage[place] = storage[place - 1];
        }
        storage[place] = candidate;
        count = std::min(count + 1, arcs_per_point);
    }
};

Neighbours neighbours_find(const ArcField& field, std::size_t index) {
    Neighbours found;
    const Vec2 point = field.points[index];
    float squared_limit = field.range * field.range * squared_limit_slack;
    const auto search = [&](std::size_t first, std::size_t end) {
        for (std::size_t other = first; other < end; ++other) {
            const float squared = vec2_length_squared(field.points[other] - point);
            if (squared > squared_limit || other == index) continue;
            const float distance = std::sqrt(squared);
            // The exact comparison decides here, since the widened squared limit lets through
            // points slightly beyond the range.
            if (distance <= field.range) found.offer({distance, other});
            if (found.count < arcs_per_point) continue;
            const float farthest = found.nearest().back().distance;
            // Once five are held, only a point at least as near as the fifth matters. With that
            // one at 50 px the limit is 2502.5, so a tie still reaches `offer` and is settled by
            // index.
            squared_limit = farthest * farthest * squared_limit_slack;
        }
    };
    // Shots fired together fly together, so starting among them narrows the limit soonest.
    const std::size_t start = index - std::min(index, arcs_per_point);
    // Point 12 searches from 7 to the end and then from 0 to 6. For the first few points `start`
    // is 0 and the second search is empty.
    search(start, field.points.size());
    search(0, start);
    return found;
}

/// A pair has one arc, which starts at the older point if that one has chosen the newer.
bool arc_starts_at(const ArcField& field, std::size_t index, std::size_t neighbour) {
    // Between points 2 and 9, point 2 keeps the arc whenever it has chosen 9. Point 9 starts it
    // only if 2 has five nearer neighbours and left 9 out. Without this check a mutual pair would
    // yield two arcs.
    if (index < neighbour) return true;
    const Neighbours theirs = neighbours_find(field, neighbour);
    return std::ranges::count(theirs.nearest(), index, &Neighbour::index) == 0;
}

float& shock_cooldown(World& world, int target) {
    // The lambda names its reference return type so that callers can write to the cooldown as well
    // as read it.
    return target_visit(world, target,
                        [](auto& record) -> float& { return record.shock_cooldown; });
}

bool shockable(World& world, const Fighter& fighter, int target) {
    return target_hittable(world, fighter.slot, target) && !(shock_cooldown(world, target) > 0.0f);
}

void shock_deal(World& world, const Fighter& fighter, int target, Vec2 point) {
    const int damage = float_to_int(fighter_stat(fighter, StatId::shock_damage));
    // The cooldown belongs to the target and not to the attacker, so it also holds off the arcs of
    // other fighters.
    shock_cooldown(world, target) = shock_interval;
    hit_apply(world, {.point = point,
                      .source = box_centre(fighter),
                      .damage = damage,
                      .attacker = fighter.slot,
                      .target = target,
                      .sound = hit_sound(HitSoundClass::electric, damage)});
}

/// Shocks those of `targets` that the arcs from one point touch.
void point_shock(World& world, const Fighter& fighter, const ArcField& field, std::size_t index,
                 std::span<const int> targets) {
    const Neighbours neighbours = neighbours_find(field, index);
    for (const Neighbour& neighbour : neighbours.nearest()) {
        const HitSegment arc = {field.points[index], field.points[neighbour.index], field.radius};
        const HitBounds bounds = segment_bounds(arc);
        for (const int target : targets) {
            const Box& box = target_box(world, target);
            // Asked again although the list was filtered earlier: a previous arc may have shocked
            // this target since and started its cooldown.
            if (!bounds_meet(bounds, box) || !shockable(world, fighter, target)) continue;
            const std::optional<Vec2> point = segment_touch(arc, box);
            // The ownership test comes last because it may run a second neighbour search, which is
            // wasted on an arc that touches nothing.
            if (point && arc_starts_at(field, index, neighbour.index)) {
                shock_deal(world, fighter, target, *point);
            }
        }
    }
}

/// Works out arcs only from the points that have a target within their reach.
void fighter_shock(World& world, const Fighter& fighter) {
    TeslaScratch& scratch = world.tesla_scratch;
    const ArcField field = field_collect(world.projectiles, fighter, scratch.points);
    // A lone point has nothing to link to.
    if (field.points.size() < 2) return;

    scratch.open_targets.clear();
    for (int target = 0; target < target_count(world); ++target) {
        if (shockable(world, fighter, target)) scratch.open_targets.push_back(target);
    }
    for (std::size_t index = 0; index < field.points.size(); ++index) {
        const Vec2 point = field.points[index];
        // An arc from this point ends at most `range` away and shocks `radius` beyond its line. At
        // 100 and 4 px, no target farther than 104 px can be touched, so skipping the rest loses
        // no hit.
        const HitBounds reach = segment_bounds({point, point, field.range + field.radius});
        scratch.near_targets.clear();
        for (const int target : scratch.open_targets) {
            if (bounds_meet(reach, target_box(world, target))) {
                scratch.near_targets.push_back(target);
            }
        }
        if (!scratch.near_targets.empty()) {
            point_shock(world, fighter, field, index, scratch.near_targets);
        }
    }
}

}  // namespace

std::vector<TeslaArc> tesla_arcs(const ProjectileList& list, const Fighter& fighter) {
    // The list is read-only here, so the points live in a local vector. The arcs hold copies and
    // may outlast it.
    std::vector<Vec2> storage;
    const ArcField field = field_collect(list, fighter, storage);
    std::vector<TeslaArc> arcs;
    for (std::size_t index = 0; index < field.points.size(); ++index) {
        const Neighbours neighbours = neighbours_find(field, index);
        for (const Neighbour& neighbour : neighbours.nearest()) {
            if (!arc_starts_at(field, index, neighbour.index)) continue;
            arcs.push_back({field.points[index], field.points[neighbour.index], field.radius});
        }
    }
    return arcs;
}

void tesla_damage(World& world) {
    // The fighters take turns in this order, so when the arcs of two reach the same open target,
    // the earlier one's shock is dealt first.
    for (const Fighter& fighter : world_fighters(world)) fighter_shock(world, fighter);
}
