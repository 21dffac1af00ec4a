/*
 * Hands the stored settings to the window, renderer and input at start, then compares them with
 * the running game once a frame. Changes worth keeping set `dirty`, and the end of
 * `profile_update` turns that flag into a save. The save comes last, so that a rule change noticed
 * or a loadout selected earlier in the same frame is included.
 */
#include "profile/apply.hpp"

#include "base/canvas.hpp"
#include "base/scalar.hpp"
#include "input/queries.hpp"
#include "profile/loadouts.hpp"
#include "profile/sandbox.hpp"
#include "profile/settings_file.hpp"
#include "world/items/loadout.hpp"

namespace {

/// The rules page edits the rules in place. Leaving the sandbox is a good moment to save it.
void changes_notice(Profile& profile, World& world) {
    const bool in_sandbox = world.match.phase == MatchPhase::sandbox;
    // Saving copies the rules into `rules_saved`, which ends the difference; until then each frame
    // sets the flag again.
    if (own_rules(profile, world) != profile.rules_saved) profile.dirty = true;
    if (profile.was_sandbox && !in_sandbox) profile.dirty = true;
    profile.was_sandbox = in_sandbox;
}

void volume_apply(Profile& profile, SDL_Window* window, SoundPlayer& sounds) {
    const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const bool silent = profile.mute || (profile.mute_unfocused && !focused);
    const float gain = silent ? 0.0f : profile.volume;
    // `last_gain` starts at -1, so the first frame sends even a gain of 0; after that only a
    // change is sent.
    if (gain != profile.last_gain) volume_set(sounds, gain);
    profile.last_gain = gain;
}

}  // namespace

void window_apply(const Profile& profile, SDL_Window* window) {
    const int scale = profile.window_scale;
    SDL_SetWindowFullscreen(window, profile.fullscreen);
    SDL_SetWindowResizable(window, scale == 0);
    // A fullscreen window is not resized here; `fullscreen_toggle` comes through again on the way
    // out, and the size is set then.
    if (!profile.fullscreen && scale > 0) {
        SDL_SetWindowSize(window, canvas_width * scale, canvas_height * scale);
    }
}

void dead_zone_apply(const Profile& profile, Input& input) {
    input.dead_zone = to_float(profile.stick_deadzone) / 100.0f;
}

void settings_apply(const ProfileContext& context, SDL_Window* window, Renderer& renderer) {
    const Profile& profile = context.profile;
    window_apply(profile, window);
    vsync_set(renderer, profile.vsync);
    dead_zone_apply(profile, context.input);
    if (context.world.match.phase == MatchPhase::sandbox) {
        fighter_set_slot_counts(local_fighter(context.seats, context.world), profile.weapon_slots,
                                profile.trinket_slots);
    }
}

void fullscreen_toggle(const ProfileContext& context, SDL_Window* window) {
    context.profile.fullscreen = !context.profile.fullscreen;
    window_apply(context.profile, window);
    settings_save(context);
}

void profile_update(const ProfileContext& context, SDL_Window* window, SoundPlayer& sounds) {
    Profile& profile = context.profile;
    Input& input = context.input;
    changes_notice(profile, context.world);
    volume_apply(profile, window, sounds);
    if (loadout_equip(profile, input, context.world, context.seats)) {
        sound_play(sounds, SoundId::equip);
    }
    // A drag can change a value in many frames. `dirty` stays set meanwhile, so one save follows
    // the release.
    const bool mid_edit = mouse_down(input, MouseButton::left) || input.typing;
    if (profile.dirty && !mid_edit) settings_save(context);
}
