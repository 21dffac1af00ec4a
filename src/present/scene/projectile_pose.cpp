#include "present/scene/projectile_pose.hpp"

#include <algorithm>
#include <string_view>

#include "combat/shapes.hpp"
#include "present/jitter.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float arrow_fade_time = 0.6f;  // s
constexpr float boomerang_spin = 20.0f;  // rad/s
constexpr float mine_dark_share = 0.8f;  // of each blink

// How fast an attack fades out at the end of its life, per life: a strike fades over its last half,
// a flame over its last third.
constexpr float strike_fade_rate = 2.0f;
constexpr float flame_fade_rate = 3.0f;

// A flame grows from 0.6 to 1.4 times its size over its life.
constexpr float flame_first_size = 0.6f;
constexpr float flame_growth = 0.8f;  // of its size, over its life

// Head starts in their animation, so that flames and wisps do not all flicker in step.
constexpr float flame_stagger = 1.12f;  // s for each radian of its aim
constexpr float wisp_stagger = 0.3f;    // s from one to the next

/// Its animation in the effects sheet; empty for the kinds that have none there.
std::string_view effect_name(AttackKind kind) {
    switch (kind) {
        case AttackKind::arrow: return "Arrow";
        case AttackKind::ball_throw:
        case AttackKind::spin: return "Flail Ball";
        case AttackKind::blaster_bolt: return "Bullet";
        case AttackKind::bolter_bolt: return "Bolt";
        case AttackKind::bullet: return "Slug";
        case AttackKind::fireball:
        case AttackKind::flame: return "Flame";
        case AttackKind::grenade: return "Grenade";
        case AttackKind::mine: return "Mine";
        case AttackKind::punch: return "Punch";
        case AttackKind::rocket: return "Rocket";
        case AttackKind::slash: return "Slash";
        case AttackKind::uppercut: return "Uppercut";
        case AttackKind::wisp: return "Wisp";
        default: return {};
    }
}

/// An effect, or else the weapon itself.
AnimPose sprite_choose(const SheetSet& sheets, const Projectile& projectile) {
    const AttackKind kind = projectile_kind(projectile);
    if (kind == AttackKind::airblast || kind == AttackKind::teleport || kind == AttackKind::suck) {
        return {};
    }
    if (kind == AttackKind::hook) return {&sheets[SheetId::weapons], "Grapple Tip"};
    const std::string_view effect = effect_name(kind);
    if (!effect.empty()) return {&sheets[SheetId::effects], effect};
    return {&sheets[SheetId::weapons], weapon_table[projectile.weapon].name};
}

/// The seconds of its animation that have played.
float sprite_clock(const Projectile& projectile) {
    switch (projectile_kind(projectile)) {
        case AttackKind::bolter_bolt:
        case AttackKind::uppercut: return projectile.age;
        case AttackKind::fireball:
        case AttackKind::flame: return flame_stagger * projectile.aim_angle + projectile.age;
        case AttackKind::wisp: return wisp_stagger * projectile.orbit_index + projectile.age;
        default: return 0.0f;
    }
}

float sprite_opacity(const Projectile& projectile) {
    const auto fade_out = [&](float rate) {
        return std::min(1.0f, rate * (1.0f - projectile_progress(projectile)));
    };
    switch (projectile_kind(projectile)) {
        case AttackKind::arrow: {
            const float left =
                clamp01((projectile.life - projectile_time(projectile)) / arrow_fade_time);
            return projectile.latched ? left * left : 1.0f;
        }
        case AttackKind::flame: return fade_out(flame_fade_rate);
        case AttackKind::punch:
        case AttackKind::slash:
        case AttackKind::uppercut: return fade_out(strike_fade_rate);
        default: return 1.0f;
    }
}

float sprite_rotation(const Projectile& projectile) {
    // A flame is painted burning upward, and flies foot first.
    const float foot_first = projectile.angle - half_pi;
    switch (projectile_kind(projectile)) {
        case AttackKind::bolter_bolt:
        case AttackKind::flame:
        case AttackKind::mine: return 0.0f;
        case AttackKind::boomerang: return boomerang_spin * projectile.age;
        case AttackKind::fireball: return foot_first;
        case AttackKind::uppercut: return projectile.angle + half_pi;
        case AttackKind::wisp: return projectile.velocity == Vec2{} ? 0.0f : foot_first;
        default: return projectile.angle;
    }
}

Vec2 sprite_scale(const Projectile& projectile) {
    const float size = projectile.size_scale;
    const float mirrored = projectile.facing_left ? -size : size;
    switch (projectile_kind(projectile)) {
        case AttackKind::bolter_bolt:
        case AttackKind::boomerang:
        case AttackKind::fireball:
        case AttackKind::grenade:
        case AttackKind::mine:
        case AttackKind::wisp: return {size, size};
        case AttackKind::flame: {
            const float grown =
                size * (flame_growth * projectile_progress(projectile) + flame_first_size);
            return {grown, grown};
        }
        case AttackKind::uppercut: return {mirrored, size};
        default: return {size, mirrored};
    }
}

/// `blink` counts down from the length of a blink, so a mine flashes as each one begins.
bool mine_lit(const Projectile& projectile) {
    return projectile_attack(projectile).mine_rest && mine_armed(projectile) &&
           projectile.blink > mine_dark_share * stuck_fade(projectile);
}

}  // namespace

AnimPose projectile_pose(const SheetSet& sheets, const Projectile& projectile,
                         const ProjectileLook& look) {
    const bool swung = projectile_kind(projectile) == AttackKind::swing;
    const Vec2 shake = random_jitter(boost_jitter * look.boost);
    AnimPose pose = sprite_choose(sheets, projectile);
    pose.time = sprite_clock(projectile) * sheets[SheetId::effects].fps;
    pose.params = {.color = color_scale_alpha(look.color, sprite_opacity(projectile)),
                   .position = swung ? projectile.base : projectile.head + shake,
                   .scale = sprite_scale(projectile),
                   .rotation = sprite_rotation(projectile),
                   .flash = mine_lit(projectile) ? 1.0f : look.boost};
    return pose;
}
