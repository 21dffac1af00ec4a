// A connection's quality, as four bars and a number. A ping is in ms, and below 0 while unknown.
#pragma once

#include "ui/widgets/ui.hpp"

/// The width of the indicator.
float ping_width(const WidgetContext& context, float ping);

/// The bars alone, standing on `bottom_left`.
void ping_bars_draw(const WidgetContext& context, Vec2 bottom_left, float ping, float alpha);

/// The bars and the number, as a row of text at that position. Gives its width.
float ping_indicator(const WidgetContext& context, Vec2 position, float ping, float alpha);
