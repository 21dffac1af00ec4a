/*
 * Keeps the short-lived effects of the picture and draws them: flashes, particles, afterimages,
 * floating texts, screen shake and the reading of damage per second. The adding functions append
 * to lists, `effects_update` moves and ages their contents by one tick, and the drawing functions
 * leave the state as it is. A visible effect's life counts down in seconds and the effect is
 * dropped when it runs out, so drawing can turn the share that is left into size or opacity.
 * `tick` is the clock behind the damage samples and the afterimages.
 */
#include "present/effects.hpp"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "present/jitter.hpp"
#include "present/render/primitives.hpp"
#include "present/render/text.hpp"
#include "present/sheets/fashion.hpp"
#include "world/limits.hpp"

namespace {

constexpr float afterimage_life = 0.12f;  // s
constexpr float afterimage_opacity = 0.6f;

// A muzzle flash is a cross: a long bar out of the barrel and a short one across it.
constexpr float flash_life = 0.05f;      // s
constexpr float flash_length = 8.0f;     // px for each unit of size
constexpr float flash_back = 0.2f;       // lengths behind the muzzle
constexpr float flash_front = 1.8f;      // lengths before it
constexpr float flash_thickness = 6.0f;  // px for each unit of size
constexpr float flash_cross_thickness = 3.0f;

// A floating text is tossed up, a little to one side, and fades as it falls.
constexpr std::size_t max_text_length = 15;
constexpr float text_life = 0.9f;          // s
constexpr float text_fade_time = 0.4f;     // s
constexpr float text_drift = 40.0f;        // px/s, at most
constexpr float text_rise_speed = 180.0f;  // px/s
constexpr float text_gravity = 500.0f;     // px/s^2

// A damage number grows and shakes with the number of times that the damage has doubled.
constexpr float number_merge_time = 0.25f;  // s
constexpr float number_first_doublings = 2.5f;
constexpr float number_doublings_per_size = 1.5f;
constexpr float number_max_size = 5.0f;
constexpr float number_calm_doublings = 4.0f;
constexpr float number_jitter_per_doubling = 2.0f;  // px
constexpr float number_lift = 8.0f;                 // px above the hit
constexpr float number_lift_per_size = 6.0f;        // px

constexpr float dps_window = 3.0f;  // s

// More than the shake needs: `max_shake` is reached at a trauma of about 1.1, so the rest up to
// 1.5 holds the full shake for some ten ticks before it weakens.
constexpr float max_trauma = 1.5f;
constexpr float trauma_decay = 1.0f / 24.0f;  // a tick
constexpr float shake_per_trauma = 5.0f;      // px, by its square, so that small knocks stay small
constexpr float max_shake = 6.0f;             // px

// A particle gets a random share of its burst's speed, and of its life, from 0.4 to all of it.
constexpr float min_share = 0.4f;
constexpr float share_spread = 0.6f;

float random_share() {
    return min_share + share_spread * SDL_randf();
}

// A full list loses its oldest effect, and the new one ends up last either way;
// `damage_number_add` relies on finding it at the back.
template <typename Effect>
void effect_add(std::deque<Effect>& list, Effect effect) {
    if (list.size() >= max_effects) list.pop_front();
    list.push_back(std::move(effect));
}

template <typename Effect>
void effects_age(std::deque<Effect>& list) {
    for (Effect& effect : list) effect.life -= tick_time;
    std::erase_if(list, [](const Effect& effect) { return effect.life <= 0.0f; });
}

// The velocity changes before the position, so `position - velocity * tick_time` gives the place
// of the tick before. `effects_draw` steps back that way and would miss that place if the order
// were reversed.
template <typename Effect>
void effect_fall(Effect& effect, float gravity) {
    effect.velocity.y += gravity * tick_time;
    effect.position += effect.velocity * tick_time;
}

float effects_time(const Effects& effects) {
    return to_float(effects.tick) * tick_time;
}

/// Removes the number that a new hit adds to, if there is one, and gives its damage.
int fresh_number_take(std::deque<FloatingText>& texts, int key, Color color) {
    // Searches from the newest text back. Texts without damage are passed over, and the colours
    // are compared without their alpha. The merged number starts again with a full life, so a run
    // of hits no more than 0.25 s apart keeps adding to one number.
    const auto found = std::find_if(texts.rbegin(), texts.rend(), [&](const FloatingText& text) {
        return text.damage > 0 && text.key == key &&
               color_with_alpha(text.color, color.a) == color &&
               text_life - text.life <= number_merge_time;
    });
    if (found == texts.rend()) return 0;
    const int damage = found->damage;
    // `base()` of a reverse iterator points one element further on, so the extra step is what
    // makes this erase the number found and not its neighbour.
    texts.erase(std::next(found).base());
    return damage;
}

// At size 1 a new flash reaches from 1.6 px behind the muzzle to 14.4 px before it, and its cross
// 4 px to either side; length and thickness shrink together as the life runs out.
void muzzle_flash_draw(Renderer& renderer, const MuzzleFlash& flash) {
    const float size = flash.size * (flash.life / flash_life);
    const Vec2 along = vec2_from_angle(flash.angle, flash_length * size);
    const Vec2 across = vec2_from_angle(flash.angle + half_pi, flash_length * size / 2.0f);
    line_draw(renderer, flash.position - along * flash_back, flash.position + along * flash_front,
              flash_thickness * size, flash.color);
    line_draw(renderer, flash.position - across, flash.position + across,
              flash_cross_thickness * size, flash.color);
}

void floating_text_draw(Renderer& renderer, const Fonts& fonts, const FloatingText& text,
                        Vec2 centre) {
    const Vec2 size = text_measure(fonts, text.text, FontId::small, text.size);
    const Vec2 jitter = random_jitter(text.jitter * text.life / text_life);
    text_draw(fonts, renderer, text.text, FontId::small,
              {.color = color_scale_alpha(text.color, std::min(1.0f, text.life / text_fade_time)),
               .position = vec2_round(centre + jitter - size / 2.0f),
               .scale = {text.size, text.size}});
}

}  // namespace

void particles_burst(Effects& effects, Vec2 position, float angle, Color color,
                     const BurstParams& burst) {
    // A huge hit asks for more sparks than the list holds.
    const int count = std::min(burst.count, static_cast<int>(max_effects));
    for (int i = 0; i < count; ++i) {
        const float direction = angle + burst.angle_offset + random_offset(burst.spread);
        const float speed = burst.speed * random_share();
        const float life = burst.life * random_share();
        effect_add(effects.particles, {.color = color,
                                       .position = position,
                                       .velocity = vec2_from_angle(direction, speed),
                                       .fill = burst.fill,
                                       .gravity = burst.gravity,
                                       .life = life,
                                       .life_max = life,
                                       .size = burst.size});
    }
}

void afterimage_add(Effects& effects, int fashion, const AnimPose& pose) {
    // Skips odd ticks: at 60 ticks a second, a fighter added on every tick has about four images
    // alive, as each lasts 0.12 s.
    if (effects.tick % 2 != 0) return;
    effect_add(effects.afterimages, {.pose = pose, .life = afterimage_life, .fashion = fashion});
}

void muzzle_flash_add(Effects& effects, MuzzleFlash flash) {
    flash.life = flash_life;
    effect_add(effects.muzzle_flashes, flash);
}

void floating_text_add(Effects& effects, std::string_view text, Vec2 position, Color color) {
    effect_add(effects.floating_texts, {.color = color,
                                        .position = position,
                                        .velocity = {random_offset(text_drift), -text_rise_speed},
                                        .text = std::string(text.substr(0, max_text_length)),
                                        .life = text_life});
}

void damage_number_add(Effects& effects, int damage, int key, Vec2 position, Color color) {
    const int earlier = fresh_number_take(effects.floating_texts, key, color);
    // The hit is cut to the room left below `INT_MAX` before the sum, which therefore cannot
    // overflow: after 2147483000, at most 647 is added.
    damage = std::min(damage, INT_MAX - earlier) + earlier;
    // Damage 100 is 6.64 doublings, so the growth is 2.76, the size 3, the unrest 2, the jitter 4
    // px and the lift 26 px. The largest size starts at 363. Damage below 1 counts as 1 here,
    // because the logarithm has no finite value at 0.
    const float doublings = std::log2(to_float(std::max(damage, 1)));
    const float growth = (doublings - number_first_doublings) / number_doublings_per_size;
    const float size = std::clamp(std::floor(growth) + 1.0f, 1.0f, number_max_size);
    const float unrest = std::max(std::floor(doublings - number_calm_doublings), 0.0f);

    position.y -= number_lift_per_size * size + number_lift;
    floating_text_add(effects, std::to_string(damage), position, color);
    FloatingText& number = effects.floating_texts.back();
    number.size = size;
    number.jitter = number_jitter_per_doubling * unrest;
    number.key = key;
    number.damage = damage;
}

void dps_sample_add(Effects& effects, int damage) {
    effects.dps_samples.push_back({effects_time(effects), damage});
}

float dps_compute(const Effects& effects) {
    float total = 0.0f;
    for (const DpsSample& sample : effects.dps_samples) total += to_float(sample.damage);
    // Divides by the full window even when the samples span less: a lone hit of 300 reads 100 at
    // once, and 0 when it is more than 3 s old.
    return total / dps_window;
}

void shake_add(Effects& effects, float amount) {
    // A NaN would never decay, and would take the camera with it.
    if (amount > 0.0f) effects.trauma = std::min(effects.trauma + amount, max_trauma);
}

Vec2 shake_sample(const Effects& effects) {
    return random_jitter(std::min(shake_per_trauma * effects.trauma * effects.trauma, max_shake));
}

void effects_update(Effects& effects) {
    effects.trauma = std::max(effects.trauma - trauma_decay, 0.0f);
    ++effects.tick;
    const float now = effects_time(effects);
    std::erase_if(effects.dps_samples,
                  [now](const DpsSample& sample) { return now - sample.time > dps_window; });

    for (Particle& particle : effects.particles) effect_fall(particle, particle.gravity);
    for (FloatingText& text : effects.floating_texts) effect_fall(text, text_gravity);
    effects_age(effects.muzzle_flashes);
    effects_age(effects.afterimages);
    effects_age(effects.particles);
    effects_age(effects.floating_texts);
}

void effects_clear(Effects& effects) {
    // Everything else goes back to its default, but the clock runs on.
    effects = {.tick = effects.tick};
}

// With an alpha of 1 things are drawn at their newest position, with 0 a whole tick earlier;
// flashes do not move and need no lag. Texts come last, so that particles do not cover them.
void effects_draw(const Effects& effects, Renderer& renderer, const Fonts& fonts, float alpha) {
    // What moves is drawn where it was a fraction of a tick ago, as the world is.
    const float lag = (1.0f - alpha) * tick_time;
    for (const MuzzleFlash& flash : effects.muzzle_flashes) muzzle_flash_draw(renderer, flash);
    for (const Particle& particle : effects.particles) {
        outlined_box_draw(renderer, particle, particle.position - particle.velocity * lag);
    }
    for (const FloatingText& text : effects.floating_texts) {
        floating_text_draw(renderer, fonts, text, text.position - text.velocity * lag);
    }
}

void afterimages_draw(const Effects& effects, Renderer& renderer, const SheetSet& sheets) {
    for (const Afterimage& afterimage : effects.afterimages) {
        AnimPose pose = afterimage.pose;
        // `pose` is a copy, so the fade does not pile up from frame to frame. With half the life
        // left the opacity is 0.3 of the pose's own, and the fashion is drawn with the faded pose
        // too.
        pose.params.color.a *= afterimage_opacity * afterimage.life / afterimage_life;
        pose_draw(pose, renderer);
        fashion_draw(sheets, renderer, pose, afterimage.fashion);
    }
}

void outlined_box_draw(Renderer& renderer, const Particle& particle, Vec2 position) {
    const float life_left = particle.life / particle.life_max;
    // Rounding up keeps a dying particle at least 1 px wide; size 4 with 0.6 of its life left
    // gives 3.
    const float side = std::ceil(particle.size * life_left);
    const auto [x, y] = vec2_round(position - Vec2{side, side} / 2.0f);
    const Color outline = color_scale_alpha(particle.color, life_left);
    // The top and bottom bars take the corners and the side bars leave them out, because a
    // half-transparent colour laid on twice would stand out there.
    rect_draw(renderer, {x - 1.0f, y - 1.0f, side + 2.0f, 1.0f}, outline);
    rect_draw(renderer, {x - 1.0f, y + side, side + 2.0f, 1.0f}, outline);
    rect_draw(renderer, {x - 1.0f, y, 1.0f, side}, outline);
    rect_draw(renderer, {x + side, y, 1.0f, side}, outline);
    rect_draw(renderer, {x, y, side, side}, color_scale_rgb(outline, particle.fill));
}
