// The world as it is seen and heard. The scene receives the world's cues and turns them into sounds
// and effects, keeps the fighters' animations in step, and draws. It never changes the world.
#pragma once

#include "present/scene/context.hpp"
#include "world/cues.hpp"

/// None of its state is the world's: after a rollback it simply carries on.
struct Scene final : Cues {
    /// Only keeps the references, so what they name may be constructed later.
    explicit Scene(const SceneContext& scene_context) : context(scene_context) {}

    void sound_trigger(SoundId sound) override;
    void charge_start(const Fighter& fighter) override;
    void charge_stop(const Fighter& fighter) override;
    void burst_trigger(int slot, Vec2 point, float angle, BurstParams burst) override;
    void projectile_burst(const Projectile& projectile, Vec2 point, float angle,
                          BurstParams burst) override;
    void shake_trigger(float amount) override;
    void muzzle_flash(const Projectile& projectile, float size) override;
    void fighter_afterimage(const Fighter& fighter) override;
    void projectile_afterimage(const Projectile& projectile) override;
    void fighter_sparks(const Fighter& fighter) override;
    void projectile_sparks(const Projectile& projectile) override;
    void hit_land(Hit hit) override;
    void level_change(int delta) override;
    void match_start() override;
    void loadout_deal(int slot) override;
    void sandbox_enter() override;

    /// Set for ticks that are replayed or caught up on: their cues make no sound and no effect.
    bool muted = false;
    SceneContext context;
    PerFighter<VoiceHandle> charge_voices{};
    PerFighter<VoiceHandle> loop_voices{};  ///< of each fighter's Vacuum
    int cheer_cursor = 0;                   ///< the serial of the next cheer to splat
};

/// Call once a tick, after the world and the effects have moved.
void scene_update(Scene& scene);

/// Draws the world through the renderer's view offset, and moves each muzzle flash to its muzzle
/// for the `effects_draw` that follows.
void scene_draw(Scene& scene);
