// Each local player's aim cursor, which also shows their charge and cooldown. It is the menus'
// pointer too.
#pragma once

#include "ui/context.hpp"

void crosshairs_draw(const UiContext& context, Vec2 camera);
