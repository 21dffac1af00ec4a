// The whole game in a window that needs no display, with default settings that are never saved.
// Time passes only when the test says so.
//
//     GameRig rig;
//     rig.key_tap(SDL_SCANCODE_TAB);
//     rig.click({300, 38});
//     rig.screenshot().png_save("menu.png", 2);
#pragma once

#include <SDL3/SDL.h>

#include <memory>
#include <stdexcept>

#include "app/loop.hpp"
#include "app/startup.hpp"
#include "sim/tick.hpp"
#include "support/canvas.hpp"

class GameRig {
    /// Declared before the game, so that SDL outlives it.
    struct Platform {
        Platform() {
            SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
            SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            if (!platform_start()) throw std::runtime_error(SDL_GetError());
        }
        ~Platform() { SDL_Quit(); }
    };

    Platform platform_;
    std::unique_ptr<Game> game_ = std::make_unique<Game>();

public:
    Game& game = *game_;

    GameRig() {
        if (!game_start(game, {}, "")) throw std::runtime_error(SDL_GetError());
        loaded_libraries_keep();
        vsync_set(game.renderer, false);
        game.world.rng = 1;
    }

    /// One frame of that many ticks. It is drawn, since the menus act while they draw.
    void frame(int ticks = 1) {
        game_update(game, ticks);
        game_draw(game, 1.0f);
        game.renderer.vertices.clear();
    }

    /// One more frame, without a tick, and its canvas.
    Picture screenshot() {
        frame_present(game.renderer);
        game_update(game, 0);
        game_draw(game, 1.0f);
        batch_flush(game.renderer);
        return framebuffer_read(canvas_width, canvas_height);
    }

    /// Moves the pointer to a point of the canvas.
    void point(Vec2 canvas_point) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(game.window.get(), &width, &height);
        const Box shown = letterbox_compute({to_float(width), to_float(height)});
        const Vec2 pointer = Vec2{shown.x, shown.y} + canvas_point * (shown.w / canvas_size.x);
        SDL_WarpMouseInWindow(game.window.get(), pointer.x, pointer.y);
        frame();
    }

    void click(Vec2 canvas_point, std::uint8_t button = SDL_BUTTON_LEFT) {
        point(canvas_point);
        event_play(
            {.button = {.type = SDL_EVENT_MOUSE_BUTTON_DOWN, .button = button, .down = true}});
    }

    void key_tap(SDL_Scancode key) {
        event_play({.key = {.type = SDL_EVENT_KEY_DOWN,
                            .scancode = key,
                            .key = SDL_GetKeyFromScancode(key, SDL_KMOD_NONE, false),
                            .down = true}});
    }

    void type(const char* text) {
        event_play({.text = {.type = SDL_EVENT_TEXT_INPUT, .text = text}});
    }

private:
    /// A frame with the event, and one in which its button is up again.
    void event_play(SDL_Event event) {
        SDL_PushEvent(&event);
        frame();
        frame();
    }
};
