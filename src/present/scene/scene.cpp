/*
 * Advances the scene once a tick and paints it from back to front. `scene_update` matches the
 * looping sounds to the world and steps the animations and cheers, while `scene_draw` leaves all
 * of these alone and only moves the muzzle flashes. In both, the order of the calls matters: what
 * is drawn later covers what came before.
 */
#include "present/scene/scene.hpp"

#include <algorithm>

#include "present/scene/body.hpp"
#include "present/scene/cheers.hpp"
#include "present/scene/debug_views.hpp"
#include "present/scene/fighter_draw.hpp"
#include "present/scene/held_weapons.hpp"
#include "present/scene/projectiles_draw.hpp"
#include "present/scene/stage_draw.hpp"

namespace {

bool suction_running(const World& world, int slot) {
    // Callers may ask about slots beyond the world's fighters, which never have suction running.
    return slot < world.count &&
           std::ranges::any_of(world.projectiles.live, [slot](const Projectile& projectile) {
               return projectile.owner == slot && !projectile.dead && !projectile.recalled &&
                      projectile_kind(projectile) == AttackKind::suck;
           });
}

/// Follows the world's state and not its cues, so that no rollback can leave a loop running.
void item_loops_update(Scene& scene) {
    SoundPlayer& sound = scene.context.sound;
    // Goes through every possible slot and not just those in use, so that a loop also stops when
    // its fighter is gone from the world.
    for (int slot = 0; slot < max_fighters; ++slot) {
        VoiceHandle& loop = scene.loop_voices[slot];
        const bool running = suction_running(scene.context.view.world, slot);
        if (running && !loop) {
            sound_play(sound, SoundId::vacuum_start);
            loop = sound_loop(sound, SoundId::vacuum);
        } else if (!running && loop) {
            voice_stop(sound, loop);
            // The empty handle marks the slot as silent, so the next suction starts a new loop and
            // the stop sound plays only once.
            loop = {};
            sound_play(sound, SoundId::vacuum_stop);
        }
    }
}

}  // namespace

void scene_update(Scene& scene) {
    const SceneContext& context = scene.context;
    const World& world = context.view.world;
    item_loops_update(scene);
    for (int slot = 0; slot < world.count; ++slot) {
        fighter_anim_update(world.fighters[slot], context.sheets.players[slot]);
    }
    cheers_splat(context, scene.cheer_cursor);
}

void scene_draw(Scene& scene) {
    const SceneContext& context = scene.context;
    const World& world = context.view.world;
    stage_draw(context.renderer, context.sheets, world.stage);
    if (world.nav.debug) nav_debug_draw(context.renderer, world);
    afterimages_draw(context.effects, context.renderer, context.sheets);
    blast_glows_draw(context);
    for (const Fighter& fighter : world_fighters(world)) {
        if (fighter.in_play) fighter_draw(context, fighter);
    }
    projectiles_draw(context);
    cheer_markers_draw(context.renderer, context.view);
    if (context.switches.collision_view) collision_view_draw(context.renderer, context.view);

    // Comes after the drawing, because the flashes are shown by the later `effects_draw`.
    for (MuzzleFlash& flash : context.effects.muzzle_flashes) muzzle_flash_follow(world, flash);
}
