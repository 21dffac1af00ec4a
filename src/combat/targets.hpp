// What can be hit: the fighters and the stage's objects, numbered as in `Hit::target`.
#pragma once

#include <cstdint>
#include <limits>

#include "world/world.hpp"

/// One past the last target.
inline int target_count(const World& world) {
    return first_object_target + static_cast<int>(world.stage.objects.size());
}

constexpr bool target_is_fighter(int target) {
    return target < first_object_target;
}

/// Calls `visit` with the target's `Fighter` or `StageObject`. The two name their box, tag and
/// shock cooldown alike.
template <typename AnyWorld, typename Visit>
decltype(auto) target_visit(AnyWorld& world, int target, Visit visit) {
    if (target_is_fighter(target)) return visit(world.fighters[target]);
    return visit(world.stage.objects[target - first_object_target]);
}

inline const Box& target_box(const World& world, int target) {
    return target_visit(world, target, [](const Box& box) -> const Box& { return box; });
}

/// The targets that `Projectile::hit_mask` has room for.
constexpr int hit_mask_bits = std::numeric_limits<decltype(Projectile::hit_mask)>::digits;

/// The target's bit in `Projectile::hit_mask`; 0 for those that the mask has no room for.
constexpr std::uint32_t target_bit(int target) {
    return target < hit_mask_bits ? 1U << target : 0U;
}

/// Whether the fighter in the slot `attacker` can hurt the target now.
inline bool target_hittable(const World& world, int attacker, int target) {
    if (!target_is_fighter(target)) {
        const int cell = world.stage.objects[target - first_object_target].cell;
        return cell < 0 || world.stage.tiles[cell] == TileKind::block;
    }
    const Fighter& fighter = world.fighters[target];
    if (target >= world.count || target == attacker || !fighter.in_play) return false;
    return world.match.phase != MatchPhase::sandbox ||
           (world.fighters[attacker].pvp && fighter.pvp);
}
