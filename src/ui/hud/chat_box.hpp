// The chat as it is shown: bubbles over the speakers, and the log in the bottom right corner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/context.hpp"

constexpr float bubble_lifetime = 5.6f;  // s

/// Rows of at most that width in the small font, broken between words where that is possible.
std::vector<std::string> text_wrap(const Fonts& fonts, std::string_view text, float width);

/// In world space.
void bubbles_draw(const UiContext& context);

/// The y of the box's bottom edge, clear of whatever else lies along the canvas's bottom.
float chat_box_bottom(const UiContext& context);

void chat_box_draw(const UiContext& context);
