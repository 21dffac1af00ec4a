// A fighter as the menus show it, wearing its fashion item.
#pragma once

#include <string_view>

#include "ui/widgets/ui.hpp"

void preview_sprite_draw(const WidgetContext& context, int fashion, Vec2 feet, Color color,
                         float scale);

/// From its feet to the top of its head or hat, in unscaled pixels.
float preview_height_measure(const SheetSet& sheets, int fashion);

/// A large figure between a title and a description, in a column at the box's right edge.
void preview_card(const WidgetContext& context, std::string_view title,
                  std::string_view description, int fashion, const Box& box, Color color);
