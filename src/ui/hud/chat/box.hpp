// The chat as it is shown: bubbles over the speakers, and the log in the bottom right corner.
#pragma once

#include "ui/context.hpp"

constexpr float bubble_lifetime = 5.6f;  // s

/// In world space.
void bubbles_draw(const UiContext& context);

/// The y of the box's bottom edge, clear of whatever else lies along the canvas's bottom.
float chat_box_bottom(const UiContext& context);

void chat_box_draw(const UiContext& context);
