// A column of items taller than its view. Nothing is clipped: an item is drawn whole or not at all.
#pragma once

#include <optional>

#include "ui/widgets/ui.hpp"

/// Kept by the page that shows it.
struct ScrollArea {
    Box view;
    float cursor_y = 0.0f;   ///< where the next item goes, before scrolling
    float content_h = 0.0f;  ///< as measured in the last frame
    float offset = 0.0f;     ///< how far the content is scrolled up
};

constexpr float scroll_bar_width = 4.0f;  // px

/// Scrolls by the wheel, or to follow the focus.
void scroll_begin(const WidgetContext& context, ScrollArea& area, const Box& view);

/// Scrolls when the focus is in `reach` and finds no widget further up or down.
void scroll_follow_focus(Ui& ui, ScrollArea& area, const Box& reach);

/// Makes room for an item. Gives its y if it is wholly in view.
std::optional<float> scroll_item(ScrollArea& area, float height);

/// Draws the scroll bar, if the content needs one.
void scroll_end(const WidgetContext& context, ScrollArea& area);
