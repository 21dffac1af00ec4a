// Telling the fighters apart: the plates over their heads, and arrows to those who are out of view.
#pragma once

#include <optional>

#include "ui/context.hpp"

/// In world space: health, name and the player's own charge.
void nameplates_draw(const UiContext& context);

struct OffscreenMarker {
    Vec2 arrow;      ///< canvas px
    float rotation;  ///< rad
    Vec2 name;       ///< the name's top-left corner
};

/// For a point in canvas pixels; nothing while it is on the canvas.
std::optional<OffscreenMarker> offscreen_marker_place(Vec2 point, Vec2 name_size);

void offscreen_markers_draw(const UiContext& context, Vec2 camera);
