// The whole program as one record. This is the only layer that sees it: every other is handed the
// members that it uses.
#pragma once

#include <SDL3/SDL_video.h>

#include <memory>

#include "app/camera.hpp"
#include "app/rollback_test.hpp"
#include "input/gamepads.hpp"
#include "online/chat.hpp"
#include "online/session.hpp"
#include "present/scene/scene.hpp"
#include "ui/context.hpp"
#include "ui/hud/hud.hpp"
#include "ui/menu/menu.hpp"

struct WindowDestroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

/// Its members refer to each other, so it stays where it was made. It must be destroyed before
/// SDL_Quit.
struct Game final : SceneHost, OnlineShell {
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    std::unique_ptr<SDL_Window, WindowDestroy> window;  ///< first, so that it outlives the renderer

    World world;
    RollbackTest rollback_test;

    Input input;
    Gamepads gamepads;
    Seats seats;

    Profile profile;
    Stats stats;

    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
    SoundPlayer sounds;
    Effects effects;
    Camera camera;

    Net net;
    Session session;
    Chat chat;

    Ui ui;
    Menu menu;
    Hud hud;

    // What each layer sees of all the above.
    Scene scene;
    ProfileContext settings;
    OnlineContext online;
    UiContext ui_context;

private:
    // What lower layers ask of those above them.
    void rumble(int device, int duration_ms, float strength) override;
    void menu_close() override;
    void scene_mute(bool muted) override;
    void world_replace() override;
    void notice_sound_play(SoundId sound) override;
    bool name_field_active() const override;
};

inline Vec2 camera_target(const Game& game) {
    return camera_target(game.world, game.seats, game.hud.spectate_target);
}
