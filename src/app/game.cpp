/*
 * Builds the program's record and answers the requests that lower layers make through SceneHost
 * and OnlineShell. The constructor hands each layer the members it works with, and the overrides
 * pass each request on to the member concerned.
 */
#include "app/game.hpp"

// Members are built in the order of their declaration in the class, not in the order written here.
// ui_context is given settings and online, so it has to be declared after both.
Game::Game()
    : scene({.view = {.world = world,
                      .seats = seats,
                      .own_color = profile.color,
                      .own_fashion = profile.fashion},
             .switches = {.aim_guide = profile.hud_aim,
                          .collision_view = profile.collision,
                          .damage_numbers = profile.damage_numbers,
                          .rumble = profile.rumble},
             .menu_open = menu.open,
             .interface_color = ui.bright_color,
             .interface_dim_color = ui.dim_color,
             .renderer = renderer,
             .sheets = sheets,
             .effects = effects,
             .sound = sounds,
             .host = *this}),
      settings{profile, stats, input, world, seats},
      online{net, session, chat, world, profile, stats, input, seats, *this},
      ui_context{{ui, input, renderer, fonts, sheets, sounds},
                 menu,
                 hud,
                 world,
                 seats,
                 profile,
                 effects,
                 settings,
                 online} {}

void Game::rumble(int device, int duration_ms, float strength) {
    pad_rumble(input, device, duration_ms, strength);
}

void Game::menu_close() {
    menu.open = false;
}

void Game::scene_mute(bool muted) {
    scene.muted = muted;
}

// Effects and the spectated slot belong to the old world; the same slot may hold another fighter
// in the new one.
void Game::world_replace() {
    effects_clear(effects);
    hud.spectate_target = no_slot;
}

void Game::notice_sound_play(SoundId sound) {
    sound_play(sounds, sound);
}

bool Game::name_field_active() const {
    return text_field_active(ui, profile.name);
}
