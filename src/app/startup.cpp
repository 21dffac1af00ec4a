/*
 * Brings up SDL, then settings, window, resources, world and sandbox, all kept in the one Game
 * that the steps share. Only a failed video start or a missing window ends the start early;
 * gamepads may be absent. The order matters: images need the renderer, the sandbox needs the
 * seeded world, and the camera looks for its target last.
 */
#include "app/startup.hpp"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_mouse.h>

#include "base/text.hpp"
#include "online/lobby.hpp"
#include "present/resources.hpp"
#include "profile/apply.hpp"
#include "profile/sandbox.hpp"
#include "profile/settings_file.hpp"
#include "sim/tick.hpp"

namespace {

constexpr int first_window_scale = 2;

// The window goes into the game first, and a null one ends the condition before the renderer is
// started on it.
bool window_open(Game& game) {
    game.window.reset(SDL_CreateWindow(
        "Kerfuffle", canvas_width * first_window_scale, canvas_height * first_window_scale,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY));
    game.ui_context.window = game.window.get();
    return game.window && renderer_init(game.renderer, game.window.get());
}

void resources_load(Game& game) {
    const std::string resources = resources_folder();
    fonts_load(game.fonts, game.renderer.atlas, resources);
    audio_open(game.sounds, resources);
    sheets_load(game.sheets, game.renderer.atlas, resources);
}

void game_seed(Game& game) {
    world_init(game.world, seed_choose());
    // Only the presence of the variable counts, so an empty value also makes the local fighter a
    // bot.
    local_fighter(game.seats, game.world).is_bot = environment_text("MOX_BOT_LOCAL").has_value();
    rollback_test_init(game.rollback_test);
}

}  // namespace

bool platform_start() {
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("Failed to init SDL: %s", SDL_GetError());
        return false;
    }
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) SDL_Log("Gamepads unavailable: %s", SDL_GetError());
    return true;
}

bool game_start(Game& game, const Options& options, const std::string& settings_file) {
    settings_load(game.settings, settings_file);
    if (!window_open(game)) {
        SDL_Log("Failed to create window: %s", SDL_GetError());
        return false;
    }
    resources_load(game);
    game_seed(game);
    // A pointer into the same Game, which must therefore stay at its address while the world uses
    // it.
    game.world.cues = &game.scene;
    atlas_upload(game.renderer);  // once every image is in it
    settings_apply(game.settings, game.window.get(), game.renderer);
    sandbox_restore(game.profile, game.world, game.seats);

    if (!options.join_code.empty()) {
        lobby_join(game.net, game.profile, options.join_code, options.join_password);
        menu_open_join(game.menu, options.join_code);
    }
    camera_snap(game.camera, camera_target(game));
    SDL_HideCursor();  // the crosshair takes its place
    return true;
}
