// Drawing every attack in the world.
#pragma once

#include "present/scene/context.hpp"

/// The explosions, which lie under the fighters.
void blast_glows_draw(const SceneContext& context);

/// Every other attack with its rope or chain, then the teleport marks and the Tesla arcs.
void projectiles_draw(const SceneContext& context);
