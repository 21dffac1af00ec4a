#include "present/scene/cheers.hpp"

#include <algorithm>
#include <cstdint>

#include "base/det_math.hpp"
#include "world/rng.hpp"

namespace {

// A cheer that is older when it is first seen came with a loaded world.
constexpr float max_splat_age = 0.5f;  // s
constexpr BurstParams splat = {
    .gravity = 400.0f, .life = 0.5f, .size = 2.0f, .speed = 140.0f, .spread = 1.2f, .count = 12};

constexpr float stain_life = 2.0f;       // s
constexpr float stain_fade_time = 0.6f;  // s
constexpr float stain_radius = 6.0f;     // px
constexpr int drop_count = 5;
constexpr float max_drop_distance = 10.0f;  // px
constexpr float min_drop_radius = 1.5f;     // px
constexpr float max_drop_radius = 3.5f;     // px

void stain_draw(Renderer& renderer, const CheerMarker& cheer, Color color) {
    disc_draw(renderer, cheer.point, stain_radius, color);
    // Seeded by the cheer, so that the drops stay in place from frame to frame.
    std::uint32_t rng = static_cast<std::uint32_t>(cheer.serial) * 0x9e3779b1U + 1U;
    for (int drop = 0; drop < drop_count; ++drop) {
        const float distance = rng_range(rng, stain_radius, max_drop_distance);
        const float angle = rng_range(rng, 0.0f, two_pi);
        const float radius = rng_range(rng, min_drop_radius, max_drop_radius);
        disc_draw(renderer, cheer.point + vec2_from_angle(angle, distance), radius, color);
    }
}

}  // namespace

void cheers_splat(const SceneContext& context, int& cursor) {
    const Match& match = context.view.world.match;
    // A new match counts from 0 again. Cheers that the ring no longer holds fail the serial test,
    // so the walk starts no further back than the ring reaches: a world loaded far into a match
    // would otherwise hold up the frame for every cheer it counts.
    cursor = std::min(cursor, match.cheer_count);
    cursor = std::max(cursor, match.cheer_count - max_cheers);
    for (; cursor < match.cheer_count; ++cursor) {
        const CheerMarker& cheer = match.cheers[cursor % max_cheers];
        // An empty marker names no fighter whose colour could be taken.
        if (cheer.serial != cursor || cheer.fighter < 0 || cheer.age > max_splat_age) continue;
        particles_burst(context.effects, cheer.point, -half_pi,
                        fighter_full_color(context.view, cheer.fighter), splat);
        sound_play(context.sound, SoundId::splat);
    }
}

void cheer_markers_draw(Renderer& renderer, const Viewpoint& view) {
    for (const CheerMarker& cheer : view.world.match.cheers) {
        if (cheer.fighter < 0 || !(cheer.age < stain_life)) continue;
        const float opacity = std::min(1.0f, (stain_life - cheer.age) / stain_fade_time);
        stain_draw(renderer, cheer,
                   color_scale_alpha(fighter_full_color(view, cheer.fighter), opacity));
    }
}
