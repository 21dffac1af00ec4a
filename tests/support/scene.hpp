// A scene with all that it refers to, in place of the program.
#pragma once

#include <vector>

#include "present/scene/scene.hpp"
#include "sim/tick.hpp"

struct SceneRig final : SceneHost {
    struct Rumble {
        int device = 0;
        int duration_ms = 0;
        float strength = 0.0f;

        friend bool operator==(const Rumble&, const Rumble&) = default;
    };

    /// Receives the world's cues from now on. The sheets must be loaded.
    SceneRig(World& watched, Renderer& renderer, SheetSet& sheets)
        : world(watched),
          scene({.view = {world, seats, own_color, own_fashion},
                 .switches = {aim_guide, collision_view, damage_numbers, rumble_on},
                 .menu_open = menu_open,
                 .interface_color = color_white,
                 .interface_dim_color = color_grey,
                 .renderer = renderer,
                 .sheets = sheets,
                 .effects = effects,
                 .sound = sound,
                 .host = *this}) {
        world.cues = &scene;
    }
    SceneRig(const SceneRig&) = delete;
    ~SceneRig() override { world.cues = &cues_silent(); }

    void rumble(int device, int duration_ms, float strength) override {
        rumbles.push_back({device, duration_ms, strength});
    }
    void menu_close() override { menu_open = false; }

    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            world_tick(world);
            effects_update(effects);
            scene_update(scene);
        }
    }

    World& world;
    Seats seats;
    int own_color = no_color;
    int own_fashion = 0;
    bool aim_guide = true;
    bool collision_view = false;
    bool damage_numbers = true;
    bool rumble_on = true;
    bool menu_open = false;
    std::vector<Rumble> rumbles;
    Effects effects;
    SoundPlayer sound;
    Scene scene;
};
