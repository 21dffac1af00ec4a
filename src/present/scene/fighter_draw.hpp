// One fighter with all its layers, and the guides that only the local player sees.
#pragma once

#include "present/scene/context.hpp"

void fighter_draw(const SceneContext& context, const Fighter& fighter);
