// A scene with the game's own sheets that watches a duel. Its renderer only collects vertices.
#pragma once

#include <gtest/gtest.h>

#include "../fixtures.hpp"
#include "support/duel.hpp"
#include "support/scene.hpp"

struct SceneTest : testing::Test {
    SceneTest() { sheets_load(sheets, renderer.atlas, resources_folder()); }

    Renderer renderer;
    SheetSet sheets;
    Duel duel{weapon_uzi};
    World& world = duel.world;
    Fighter& fighter = duel.attacker;
    SceneRig rig{world, renderer, sheets};
    Scene& scene = rig.scene;
    Effects& effects = rig.effects;
    const Viewpoint& view = scene.context.view;
};
