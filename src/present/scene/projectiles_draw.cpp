/*
 * Draws the attacks of the world in two passes over the same live list, one for explosions and one
 * for the rest, so that the scene can put the fighters between them. For a weapon's attack, one
 * `ProjectileLook` is worked out and handed to its body, blast ring, cone and ricochet dots, which
 * keeps their colour and shake in step. Teleport marks and Tesla arcs follow in passes of their
 * own and so lie on top. Shakes and wavers take random numbers while drawing, so the order of the
 * calls also decides which numbers each one gets.
 */
#include "present/scene/projectiles_draw.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "combat/shapes.hpp"
#include "combat/tesla.hpp"
#include "present/jitter.hpp"
#include "present/scene/cones.hpp"
#include "present/scene/projectile_pose.hpp"
#include "present/scene/stroke.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"

namespace {

// An explosion swells as a full disc, and then hollows out to a rim. It reaches its full size in a
// quarter of an explosion's usual 0.35 s.
constexpr float blast_glow_time = 0.35f;   // s
// In full, the radius is `age / 0.35 * 4` of the range: half of it after about 0.044 s, and all of
// it after about 0.088 s.
constexpr float blast_growth_rate = 4.0f;  // full sizes in that time
constexpr float blast_solid_time = 0.05f;  // s
constexpr float blast_rim = 2.0f;          // px
constexpr float tag_blink_period = 0.1f;   // s
constexpr float tag_blink_time = 0.04f;    // s

constexpr float rope_start = 7.0f;       // px out of the hand
constexpr float rope_width = 3.0f;       // px
constexpr float rope_core_width = 1.0f;  // px
constexpr float chain_spacing = 8.0f;    // px
constexpr float beam_width = 10.0f;      // px
constexpr float beam_core_width = 4.0f;  // px
constexpr float lash_width = 5.0f;       // px
constexpr float lash_core_width = 2.0f;  // px
constexpr float whip_waver = 0.5f;       // px
constexpr float whip_tip_width = 0.35f;  // share of its width

constexpr float blast_ring_opacity = 0.2f;

constexpr float pip_gap = 3.0f;   // px outside the hit radius
constexpr float pip_size = 2.0f;  // px
constexpr float pip_spin = 8.0f;  // rad/s

constexpr float teleport_ring_opacity = 0.35f;
constexpr float teleport_disc_share = 0.4f;  // of the ring, when it lands

constexpr float arc_kink_spacing = 8.0f;  // px
constexpr float arc_waver = 2.0f;         // px

void blast_glow_draw(const SceneContext& context, const Projectile& blast) {
    // Below 1 this is the share of the full radius. Above 1 the blast has stopped growing, and
    // only its opacity still changes.
    const float grown = blast.age / blast_glow_time * blast_growth_rate;
    const float radius = grown < 1.0f ? grown * blast.range : blast.range;
    // The blast's power greys and darkens the colour, while its age thins it out to nothing at
    // `event_time`.
    const Color color =
        color_scale_alpha(color_fade(entity_color(context.view, blast), blast.power),
                          1.0f - blast.age / blast.event_time);
    const bool blinking =
        blast.tag_bonus && std::fmod(blast.age, tag_blink_period) < tag_blink_time;
    // A blink counts as a full boost: the blast shakes at its hardest, and its inner disc takes
    // the rim's own brightness, so that it looks solid again for 0.04 s of each 0.1 s.
    const float boost = blinking ? 1.0f : ramp_curve(blast.power);
    const Vec2 centre = blast.head + random_jitter(boost_jitter * boost);
    disc_draw(context.renderer, centre, radius, color);
    // The rim is what a second disc, 2 px smaller, leaves uncovered. A boost of 0 makes that disc
    // black, and a boost of 1 gives it the rim's colour. It waits 0.05 s so that the blast begins
    // as a full disc.
    if (blast.age > blast_solid_time) {
        disc_draw(context.renderer, centre, radius - blast_rim, color_scale_rgb(color, boost));
    }
}

void rope_draw(const SceneContext& context, const Projectile& hook) {
    const Vec2 hand = fighter_hand_position(context.view.world.fighters[hook.owner], hook.hand);
    // The rope starts a little way towards the hook, so that it does not cover the hand.
    const std::array points = {hand + vec2_from_angle(vec2_angle(hook.head - hand), rope_start),
                               hook.head};
    stroke_draw(context.renderer, context.view, hook,
                {.points = points, .width = rope_width, .core_width = rope_core_width});
}

/// The ends are left free for the hand and the ball.
void chain_draw(const SceneContext& context, const Projectile& ball, const ProjectileLook& look) {
    const Vec2 hand = fighter_hand_position(context.view.world.fighters[ball.owner], 0);
    // With 4 gaps the loop below places 3 links, at a quarter, a half and three quarters of the
    // way. A single gap leaves no room for a link.
    const int gaps = line_piece_count(vec2_distance(hand, ball.head), chain_spacing);
    for (int link = 1; link < gaps; ++link) {
        animation_draw(context.sheets[SheetId::effects], context.renderer, "Chain", 0.0f,
                       {.color = look.color,
                        .position = vec2_mix(hand, ball.head, to_float(link) / to_float(gaps)),
                        .flash = look.boost});
    }
}

void beam_draw(const SceneContext& context, const Projectile& beam) {
    // Thins evenly to nothing over the beam's life: halfway through, at a size scale of 1, it is 5
    // px wide with a core of 2 px.
    const float size = (1.0f - projectile_progress(beam)) * beam.size_scale;
    stroke_draw(context.renderer, context.view, beam,
                {.points = std::array{beam.head, beam.tail},
                 .width = beam_width * size,
                 .core_width = beam_core_width * size});
}

/// `shake` is drawn before the lash's stroke, which takes its own random numbers.
void lash_tip_draw(const SceneContext& context, const Projectile& lash, const ProjectileLook& look,
                   std::span<const Vec2, 2> last_segment, Vec2 shake, float opacity) {
    // The tip sits on the second point of the segment and points away from the first, so callers
    // must pass the two in the lash's outward order.
    animation_draw(context.sheets[SheetId::effects], context.renderer, "Whip Tip", 0.0f,
                   {.color = color_scale_alpha(look.color, opacity),
                    .position = last_segment[1] + shake,
                    .scale = {lash.size_scale, lash.size_scale},
                    .rotation = vec2_angle(last_segment[1] - last_segment[0])});
}

/// A charged lash is straight, and thins like a beam.
void straight_lash_draw(const SceneContext& context, const Projectile& lash,
                        const ProjectileLook& look) {
    const Vec2 shake = random_jitter(boost_jitter * look.boost);
    // The tail comes last because the tip is drawn on the last point.
    const std::array points = {lash.head, lash.tail};
    // Serves both as the share of the width and as the tip's opacity, so stroke and tip vanish
    // together.
    const float left = 1.0f - projectile_progress(lash);
    const float size = left * lash.size_scale;
    stroke_draw(
        context.renderer, context.view, lash,
        {.points = points, .width = lash_width * size, .core_width = lash_core_width * size});
    lash_tip_draw(context, lash, look, points, shake, left);
}

/// A basic lash curls, and thins only after its crack.
void curled_lash_draw(const SceneContext& context, const Projectile& lash,
                      const ProjectileLook& look) {
    const Vec2 shake = random_jitter(boost_jitter * look.boost);
    const WhipPolyline points = whip_polyline(lash);
    // Stays at 0 while the lash goes out, since the difference is negative until `outward_share`
    // has passed. After that it grows in proportion to the way back.
    const float returned =
        std::max((projectile_progress(lash) - outward_share) / return_share, 0.0f);
    // Squared, so that the lash keeps its width for longer than its tip keeps its opacity: half
    // returned, it still has three quarters of its width, but the tip is at one half.
    const float size = (1.0f - returned * returned) * lash.size_scale;
    stroke_draw(context.renderer, context.view, lash,
                {.points = points,
                 .width = lash_width * size,
                 .core_width = lash_core_width * size,
                 .jitter = whip_waver,
                 .end_width = whip_tip_width});
    // The tip needs the final two points of the curl, so the polyline must never hold fewer than
    // two.
    lash_tip_draw(context, lash, look, std::span(points).last<2>(), shake, 1.0f - returned);
}

void attack_body_draw(const SceneContext& context, const Projectile& projectile,
                      const ProjectileLook& look) {
    const AttackKind kind = projectile_kind(projectile);
    // Rope and chain go first, so that the hook's tip and the ball are painted over their ends.
    if (kind == AttackKind::hook) rope_draw(context, projectile);
    if (kind == AttackKind::ball_throw || kind == AttackKind::spin) {
        chain_draw(context, projectile, look);
    }

    if (kind == AttackKind::beam) {
        // A beam has no sprite. Its stroke is the whole of its body.
        beam_draw(context, projectile);
    } else if (kind == AttackKind::lash && projectile.charged == 1) {
        straight_lash_draw(context, projectile, look);
    } else if (kind == AttackKind::lash) {
        curled_lash_draw(context, projectile, look);
    } else if (kind != AttackKind::explosion) {
        // Explosions are left out because `blast_glows_draw` has already painted them under the
        // fighters.
        pose_draw(projectile_pose(context.sheets, projectile, look), context.renderer);
    }
}

/// One dot circles the projectile for each ricochet that it has left.
void ricochet_pips_draw(Renderer& renderer, const Projectile& projectile, Color color) {
    constexpr Vec2 size = {pip_size, pip_size};
    // With no ricochets left the loop does not run, which also keeps the division by their number
    // from meeting a zero.
    for (int pip = 0; pip < projectile.ricochets_left; ++pip) {
        // Spaces the dots evenly and turns them all together: 3 of them stand 120 degrees apart
        // and go round once in about 0.79 s. When one is used up, the others spread out anew.
        const float angle = to_float(pip) * two_pi / to_float(projectile.ricochets_left) +
                            pip_spin * projectile.age;
        const Vec2 centre =
            projectile.head + vec2_from_angle(angle, pip_gap + projectile.hit_radius);
        // The dot is centred first and its corner rounded after, so that it moves in whole pixels.
        rect_draw(renderer, vec2_round(centre - size / 2.0f), size, color);
    }
}

void attack_draw(const SceneContext& context, const Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    const ProjectileLook look = projectile_look(context.view, projectile);
    attack_body_draw(context, projectile, look);
    // The ring shows how far the blast would reach if the projectile went off where it is now.
    if (attack.explodes && !attack.instant) {
        circle_draw(context.renderer, projectile.head, blast_draw_radius(projectile),
                    color_scale_alpha(look.color, blast_ring_opacity));
    }
    if (attack.area == Area::cone) {
        // A cone takes the place of the dots. Instant and latched attacks show none either.
        cone_draw(context.renderer, context.view.world.stage, projectile, look.color);
    } else if (!attack.instant && !projectile.latched) {
        ricochet_pips_draw(context.renderer, projectile, look.color);
    }
}

/// A ring where the fighter will land, and a disc that grows in it until then.
void teleport_marks_draw(const SceneContext& context) {
    for (const Projectile& mark : context.view.world.projectiles.live) {
        // A teleport has no sprite in `projectile_pose`, so these marks are what shows it. A dead
        // one no longer announces a landing.
        if (projectile_kind(mark) != AttackKind::teleport || mark.dead) continue;
        const Color color = projectile_look(context.view, mark).color;
        const float radius = mark.blast * mark.size_scale;
        // Capped, so that a mark which outlives its `event_time` keeps its disc at the final size.
        const float progress = std::min(1.0f, mark.age / mark.event_time);
        circle_draw(context.renderer, mark.head, radius,
                    color_scale_alpha(color, teleport_ring_opacity));
        // Size and opacity grow together: halfway to the landing, a ring of 20 px holds a disc of
        // 4 px at half opacity.
        disc_draw(context.renderer, mark.head, teleport_disc_share * radius * progress,
                  color_scale_alpha(color, progress));
    }
}

void arc_draw(Renderer& renderer, const TeslaArc& arc, float width, Color color) {
    const Vec2 span = arc.to - arc.from;
    const float length = vec2_length(span);
    // The kinks move along this normal, at right angles to the arc. An arc of no length has no
    // direction, so it takes a fixed one and avoids dividing by zero.
    const Vec2 normal = length == 0.0f ? Vec2{1.0f, 0.0f} : Vec2{-span.y, span.x} / length;
    // One piece for every 8 px and one more, so 16 px give 3 pieces and even an arc of no length
    // gets 1. The capped length bounds the loop.
    const int pieces = float_to_int(line_length_capped(length) * (1.0f / arc_kink_spacing) + 1.0f);
    Vec2 previous = arc.from;
    for (int piece = 1; piece <= pieces; ++piece) {
        // The last piece does not waver, so the arc ends exactly on its target.
        const float waver = piece == pieces ? 0.0f : random_offset(arc_waver);
        const Vec2 kink = arc.from + span * (to_float(piece) / to_float(pieces)) + normal * waver;
        line_draw(renderer, previous, kink, width, color);
        previous = kink;
    }
}

void tesla_arcs_draw(const SceneContext& context) {
    const World& world = context.view.world;
    for (const Fighter& fighter : world_fighters(world)) {
        // The arcs are 1 px wide for each coil that the fighter carries.
        const float width = to_float(fighter_trinket_count(fighter, trinket_tesla_coil));
        for (const TeslaArc& arc : tesla_arcs(world.projectiles, fighter)) {
            arc_draw(context.renderer, arc, width, fighter_color(context.view, fighter.slot));
        }
    }
}

}  // namespace

void blast_glows_draw(const SceneContext& context) {
    for (const Projectile& projectile : context.view.world.projectiles.live) {
        if (projectile_kind(projectile) == AttackKind::explosion) {
            blast_glow_draw(context, projectile);
        }
    }
}

void projectiles_draw(const SceneContext& context) {
    for (const Projectile& projectile : context.view.world.projectiles.live) {
        // `attack_draw` looks up the weapon's attack and perhaps its sprite, so it must only see
        // projectiles that belong to a weapon.
        if (!projectile.non_weapon) attack_draw(context, projectile);
    }
    teleport_marks_draw(context);
    tesla_arcs_draw(context);
}
