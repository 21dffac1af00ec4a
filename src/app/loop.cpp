/*
 * Runs the program frame by frame: game_run paces a frame, game_update polls the devices once and
 * runs the ticks that are due, and game_draw shows the result. fixed_step is one tick, which goes
 * to game_tick offline and to online_tick in a session. The simulation owns the world's positions;
 * drawing borrows them through Interpolated and must give them back before the next tick.
 */
#include "app/loop.hpp"

#include <utility>
#include <vector>

#include "app/frame_clock.hpp"
#include "input/frame.hpp"
#include "input/poll.hpp"
#include "input/queries.hpp"
#include "online/members.hpp"
#include "profile/apply.hpp"
#include "profile/settings_file.hpp"
#include "ui/hud/chat/input.hpp"
#include "world/fighter/queries.hpp"
#include "world/projectile_list.hpp"

namespace {

void local_inputs_write(Game& game) {
    for (int slot = 0; slot < game.world.count; ++slot) {
        if (!is_local_human(game.seats, game.world, slot)) continue;
        Fighter& fighter = game.world.fighters[slot];
        // An open menu holds back only the player in local_slot; others at this machine play on.
        const bool blocked = game.menu.open && slot == game.seats.local_slot;
        fighter.input = frame_build(game.input, game.seats.devices[slot], fighter, blocked,
                                    game.camera.position);
    }
}

// Fills in the match fields that come from the program and not from the simulation.
// tick_inputs_copy in the rollback test lists the same ones, so a field added here belongs there
// too, or its changes look like edits to the world.
void host_fields_write(Game& game) {
    const bool pad_leaves =
        !game.menu.open && pad_button_latched(game.input, SDL_GAMEPAD_BUTTON_EAST);
    Match& match = game.world.match;
    match.online = game.session.active;
    match.play_request = game.input.play_request;
    match.leave_request = game.menu.leave_request || pad_leaves;
    match.local_color = game.profile.color;
    match.local_fashion = game.profile.fashion;
}

/// Offline, the world takes its inputs straight from the devices.
void game_tick(Game& game) {
    // Inputs and match fields must be in place before the step, which runs the tick and records
    // them for a replay. The input's tick ends last, after everything here has read it.
    local_inputs_write(game);
    host_fields_write(game);
    rollback_test_step(game.rollback_test, game.world);
    input_tick_end(game.input);
}

/// Online, the session decides how many ticks the world runs, and with which inputs.
void online_tick(Game& game) {
    const bool blocked = game.menu.open || game.chat.open || local_spectating(game.online);
    session_step(game.online,
                 frame_build(game.input, keyboard_device, local_fighter(game.seats, game.world),
                             blocked, game.camera.position));
    input_tick_end(game.input);
    // Reading the flag also clears it, so one loaded state snaps the camera once. Easing would
    // send the view gliding over from where it stood in the old state.
    if (std::exchange(game.session.state_loaded, false)) {
        camera_snap(game.camera, camera_target(game));
    }
}

void fixed_step(Game& game) {
    menu_update(game.ui_context);
    if (session_online(game.online)) {
        online_tick(game);
    } else {
        game_tick(game);
    }

    effects_update(game.effects);
    stats_update(game.stats, game.profile, game.world, game.seats, game.menu.open);
    hud_update(game.ui_context);
    scene_update(game.scene);
    // Comes after the tick, so that it aims at where the fighters are now.
    camera_ease(game.camera, camera_target(game));
}

/// While it lives, the fighters and projectiles stand where they were between two ticks. Moving
/// them in place spares a copy of the whole world in every frame.
class Interpolated {
public:
    Interpolated(World& world, float alpha) : world_(world), projectiles_(world.projectiles.live) {
        // Keeps just the Box part of each fighter. The destructor puts back nothing more, so
        // fighter_interpolate may not change anything else. The copy has to come before the loop
        // that moves them.
        for (int slot = 0; slot < world.count; ++slot) boxes_[slot] = world.fighters[slot];
        for (Fighter& fighter : world_fighters(world)) fighter_interpolate(fighter, alpha);
        projectiles_interpolate(world.projectiles.live, alpha);
    }
    Interpolated(const Interpolated&) = delete;
    Interpolated& operator=(const Interpolated&) = delete;

    ~Interpolated() {
        // Relies on the same count as in the constructor, so no fighter may join or leave while
        // this object lives.
        for (int slot = 0; slot < world_.count; ++slot) {
            static_cast<Box&>(world_.fighters[slot]) = boxes_[slot];
        }
        world_.projectiles.live = projectiles_;  // into its own storage, which stays grown
    }

private:
    World& world_;
    const std::vector<Projectile> projectiles_;
    PerFighter<Box> boxes_{};
};

/// Whole pixels, so that the pixel art stays crisp while the camera glides.
Vec2 view_offset(const Game& game, float alpha) {
    // At an alpha of 0.25, a camera that went from 100 to 104 shows 101. Rounding comes last, so
    // that the shake moves the view by whole pixels too.
    Vec2 view = vec2_mix(game.camera.previous, game.camera.position, alpha);
    if (game.profile.screenshake) view += shake_sample(game.effects);
    return vec2_round(view);
}

}  // namespace

// A frame may be worth no tick at all. It still polls, and as input_tick_end runs only within a
// tick, the input then waits for the next one.
void game_update(Game& game, int ticks) {
    input_poll(game.input, game.gamepads, game.seats, game.window.get());
    if (game.input.fullscreen_request) fullscreen_toggle(game.settings, game.window.get());
    net_update(game.net);
    chat_update(game.ui_context);
    for (int tick = 0; tick < ticks; ++tick) fixed_step(game);
    profile_update(game.settings, game.window.get(), game.sounds);
}

void game_draw(Game& game, float alpha) {
    {
        const Interpolated interpolated(game.world, alpha);
        game.renderer.view_offset = view_offset(game, alpha);
        scene_draw(game.scene);
        effects_draw(game.effects, game.renderer, game.fonts, alpha);
        hud_draw(game.ui_context);
    }
    // Outside the block, so the world is back at its real tick. Positions changed while
    // Interpolated lives would be overwritten when it ends.
    menu_frame_end(game.ui_context);
}

void game_run(Game& game) {
    FrameClock clock;
    Stopwatch stopwatch;
    while (!game.input.quit) {
        // Vsync already holds the frames back, so the limit is then off.
        frame_pace(clock, game.profile.vsync ? 0 : game.profile.fps_limit);
        // The lap is taken after the wait, so the time slept counts towards the ticks. The
        // fraction drawn below is what these ticks leave over.
        game_update(game, frame_ticks_due(clock, stopwatch.lap()));
        game_draw(game, frame_tick_fraction(clock));
        frame_present(game.renderer);
    }
    settings_save(game.settings);
    connections_close(game.net);
}
