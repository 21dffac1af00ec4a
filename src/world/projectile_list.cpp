/*
 * Searches one fighter's projectiles, and marks, removes or blends entries of the list. The
 * finders share one scan that passes over dead entries, so a projectile drops out of their answers
 * once it is marked, though it stays in the list. The pointers they return lead to the entries
 * themselves and must not outlive them.
 */
#include "world/projectile_list.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/scalar.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float stuck_fade_floor = 0.1f;
constexpr float stuck_fade_span = 0.5f;

// An arrow gives way a little before it vanishes.
constexpr float arrow_foothold_margin = 0.6f;  // s

template <typename Matches>
const Projectile* find_owned(const ProjectileList& list, const Fighter& fighter, Matches matches) {
    for (const Projectile& projectile : list.live) {
        if (projectile_owned(projectile, fighter) && matches(projectile)) return &projectile;
    }
    return nullptr;
}

// Uncounted projectiles are left out, so a side copy from the same slot and hand is not taken for
// the main one.
bool in_hand(const Projectile& projectile, int slot, int hand) {
    return projectile.slot == slot && projectile.hand == hand && !projectile.uncounted;
}

/// The box round two points, grown by `radius` on every side.
Box box_around(Vec2 a, Vec2 b, float radius) {
    // The smaller coordinate and the absolute difference let the points come in either order: x of
    // 10 and 4 with a radius of 2 gives a box from 2 to 12.
    return {.x = std::min(a.x, b.x) - radius,
            .y = std::min(a.y, b.y) - radius,
            .w = std::fabs(a.x - b.x) + 2.0f * radius,
            .h = std::fabs(a.y - b.y) + 2.0f * radius};
}

}  // namespace

const Projectile* tether_find(const ProjectileList& list, const Fighter& fighter, int slot,
                              int hand) {
    return find_owned(list, fighter, [=](const Projectile& projectile) {
        const AttackKind kind = projectile_kind(projectile);
        return (kind == AttackKind::lash || kind == AttackKind::hook) &&
               in_hand(projectile, slot, hand);
    });
}

const Projectile* suction_find(const ProjectileList& list, const Fighter& fighter, int slot,
                               int hand) {
    return find_owned(list, fighter, [=](const Projectile& projectile) {
        return projectile_kind(projectile) == AttackKind::suck && in_hand(projectile, slot, hand);
    });
}

const Projectile* hook_attached(const ProjectileList& list, const Fighter& fighter) {
    return find_owned(list, fighter, [](const Projectile& projectile) {
        return projectile.latched && projectile_kind(projectile) == AttackKind::hook;
    });
}

Projectile* hook_attached(ProjectileList& list, const Fighter& fighter) {
    // std::as_const picks the const overload, without which this would call itself for ever. The
    // cast takes off only the const added here, as the caller's list is mutable.
    return const_cast<Projectile*>(hook_attached(std::as_const(list), fighter));
}

bool spin_active(const ProjectileList& list, const Fighter& fighter) {
    return find_owned(list, fighter, [](const Projectile& projectile) {
               return projectile_kind(projectile) == AttackKind::spin;
           }) != nullptr;
}

bool slot_full(const ProjectileList& list, const Fighter& fighter, int slot) {
    // Two filters apply: slot_count_if drops projectiles flagged uncounted, and this test drops
    // those whose attack is not counted.
    const int out = slot_count_if(list, fighter, slot, [](const Projectile& projectile) {
        return projectile_attack(projectile).counted;
    });
    return out >= fighter_weapon_stats(fighter, slot).max_alive;
}

void projectiles_kill_kind(ProjectileList& list, const Fighter& fighter, AttackKind kind) {
    for (Projectile& projectile : list.live) {
        if (projectile_owned(projectile, fighter) && projectile_kind(projectile) == kind) {
            // Marking leaves the size of the list alone, so a loop over it elsewhere can go on.
            projectile.dead = true;
        }
    }
}

void projectiles_kill_owner(ProjectileList& list, int owner) {
    for (Projectile& projectile : list.live) {
        if (projectile.owner == owner) projectile.dead = true;
    }
}

void projectiles_erase_owner(ProjectileList& list, int owner) {
    std::erase_if(list.live,
                  [=](const Projectile& projectile) { return projectile.owner == owner; });
}

float stuck_fade(const Projectile& projectile) {
    const float life_left = projectile.life - projectile_time(projectile);
    // With 1.5 s left this is 0.1 + 0.5 * 0.5 = 0.35. The clamp holds it at 0.6 before the last 3
    // s and at 0.1 once life has run out.
    return stuck_fade_floor + stuck_fade_span * clamp01(life_left / mine_warning_time);
}

// Only appends: boxes from an earlier call stay in the stage, so a second call doubles them.
void stage_boxes_collect(const ProjectileList& list, const Fighter& fighter, Stage& stage) {
    for (const Projectile& projectile : list.live) {
        if (!projectile_owned(projectile, fighter)) continue;
        const AttackKind kind = projectile_kind(projectile);
        const Vec2 head = projectile.head;
        if (kind == AttackKind::boomerang && projectile.charged == 1) {
            stage.solid_boxes.push_back(box_around(head, head, projectile.hit_radius));
        } else if (kind == AttackKind::arrow && projectile.latched &&
                   projectile.life - arrow_foothold_margin > projectile_time(projectile)) {
            stage.oneway_boxes.push_back(box_around(head, projectile.tail, projectile.hit_radius));
        }
    }
}

// Needs the values saved by projectile_save_prev, and overwrites the current ones, so a second
// call would blend what is already blended.
void projectiles_interpolate(std::span<Projectile> projectiles, float alpha) {
    for (Projectile& projectile : projectiles) {
        projectile.base = vec2_mix(projectile.base_prev, projectile.base, alpha);
        projectile.head = vec2_mix(projectile.head_prev, projectile.head, alpha);
        projectile.tail = vec2_mix(projectile.tail_prev, projectile.tail, alpha);
        // Takes the short way round: from 3.0 to -3.0 rad the plain difference is -6.0, but the
        // remainder is about 0.28, a small turn forward across the half circle.
        const float short_turn = std::remainder(projectile.angle - projectile.angle_prev, two_pi);
        projectile.angle = projectile.angle_prev + short_turn * alpha;
        projectile.age = mix(projectile.age_prev, projectile.age, alpha);
    }
}
