// All that the scene sees of the program, which fills it once. Every member refers to the live
// value, so a changed setting shows in the next frame.
#pragma once

#include "present/audio/sound_player.hpp"
#include "present/effects.hpp"
#include "present/render/renderer.hpp"
#include "present/scene/looks.hpp"
#include "present/sheets/sheet_set.hpp"

/// What the scene asks the program to do.
class SceneHost {
public:
    virtual ~SceneHost() = default;

    /// `device` may be `no_device`, and `strength` may exceed 1.
    virtual void rumble(int device, int duration_ms, float strength) = 0;
    virtual void menu_close() = 0;
};

/// The player's settings that bear on the scene.
struct SceneSwitches {
    const bool& aim_guide;
    const bool& collision_view;
    const bool& damage_numbers;
    const bool& rumble;
};

struct SceneContext {
    Viewpoint view;
    SceneSwitches switches;
    const bool& menu_open;
    const Color& interface_color;
    const Color& interface_dim_color;

    Renderer& renderer;
    SheetSet& sheets;
    Effects& effects;
    SoundPlayer& sound;
    SceneHost& host;
};
