// Short-lived things that exist only on the screen: particles, afterimages, muzzle flashes,
// floating texts, screen shake and the damage meter. They age once a tick, and take their chance
// from SDL's generator, never from the world's.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "base/vec2.hpp"
#include "present/render/color.hpp"
#include "present/render/font.hpp"
#include "present/render/renderer.hpp"
#include "present/sheets/sheet_set.hpp"
#include "world/cues.hpp"
#include "world/items/items.hpp"

/// Of each visible kind. One more pushes out the oldest.
constexpr std::size_t max_effects = 1000;

/// An outlined square that shrinks and fades.
struct Particle {
    Color color;
    Vec2 position;
    Vec2 velocity;          ///< px/s
    float fill = 0.0f;      ///< brightness of the inside
    float gravity = 0.0f;   ///< px/s^2
    float life = 1.0f;      ///< s left
    float life_max = 1.0f;  ///< s at birth
    float size = 0.0f;      ///< px at birth
};

/// A fading copy of a sprite.
struct Afterimage {
    AnimPose pose;
    float life = 0.0f;  ///< s left
    int fashion = 0;    ///< the item that it wears
};

/// It remembers the hand that fired, so that the scene can keep it on the muzzle.
struct MuzzleFlash {
    Color color;
    Vec2 position;
    float angle = 0.0f;  ///< rad
    float life = 0.0f;   ///< s left; set by `muzzle_flash_add`
    float size = 0.0f;
    int fighter = 0;  ///< slot
    int hand = 0;     ///< 0 is the main hand
    WeaponId weapon = no_item;
};

struct FloatingText {
    Color color;
    Vec2 position;  ///< of its centre
    Vec2 velocity;  ///< px/s
    std::string text;
    float jitter = 0.0f;  ///< px of shaking at birth
    float life = 0.0f;    ///< s left
    float size = 2.0f;    ///< magnification
    int key = 0;          ///< of a damage number: who was hit
    int damage = 0;       ///< of a damage number: what it shows
};

struct DpsSample {
    float time = 0.0f;  ///< s
    int damage = 0;
};

/// Every list has its oldest entry first.
struct Effects {
    std::deque<Afterimage> afterimages;
    std::deque<MuzzleFlash> muzzle_flashes;
    std::deque<DpsSample> dps_samples;
    std::deque<Particle> particles;
    std::deque<FloatingText> floating_texts;
    float trauma = 0.0f;  ///< what shakes the screen
    int tick = 0;         ///< updates so far
};

void particles_burst(Effects& effects, Vec2 position, float angle, Color color,
                     const BurstParams& burst);

/// Adds one only on every other tick, which spaces a trail out.
void afterimage_add(Effects& effects, int fashion, const AnimPose& pose);

void muzzle_flash_add(Effects& effects, MuzzleFlash flash);

/// Keeps the first 15 characters.
void floating_text_add(Effects& effects, std::string_view text, Vec2 position, Color color);

/// Quick hits with the same key and colour add up to one number.
void damage_number_add(Effects& effects, int damage, int key, Vec2 position, Color color);

void dps_sample_add(Effects& effects, int damage);

/// Damage per second over the last three.
float dps_compute(const Effects& effects);

void shake_add(Effects& effects, float amount);

/// A random camera offset for this frame.
Vec2 shake_sample(const Effects& effects);

/// One tick of ageing and motion.
void effects_update(Effects& effects);

/// Removes every effect and the trauma.
void effects_clear(Effects& effects);

/// Draws the muzzle flashes, particles and floating texts, `alpha` of the way from the last tick to
/// this one. It follows the drawing of the scene, which has moved each flash to its muzzle.
void effects_draw(const Effects& effects, Renderer& renderer, const Fonts& fonts, float alpha);

/// Drawn apart from the rest, because they lie among the scene's own layers.
void afterimages_draw(const Effects& effects, Renderer& renderer, const SheetSet& sheets);

/// Draws a particle, or anything that should look like one, centred on that position.
void outlined_box_draw(Renderer& renderer, const Particle& particle, Vec2 position);
