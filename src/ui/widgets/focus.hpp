// Moving between widgets with the arrow keys or a gamepad. Widgets register where they are as they
// draw, and the next frame's move picks the nearest of them in its direction.
#pragma once

#include "ui/widgets/ui.hpp"

/// Before a frame's widgets: reads the directions and the confirm button, and moves the focus.
void focus_navigate(const WidgetContext& context);

/// After them: finds the focus a new widget if its own is gone, and draws brackets round it.
void focus_draw(const WidgetContext& context);

/// True when this widget has the focus and the focus is in use.
bool focus_register(Ui& ui, const FocusEntry& entry);

/// The first step of every widget: registers it for the focus, and tests it against the input.
WidgetState widget_state(const WidgetContext& context, const FocusEntry& entry);

/// The same answer, without registering.
bool focus_test(const Ui& ui, WidgetId id);

/// -1 or 1 when the focus is in this box and wants to go further up or down than it shows.
int pad_scroll(const Ui& ui, const Box& box);

/// Says that a scroll area has more above or below its view. The focus scrolls there before it
/// leaves for a widget outside.
void focus_scroll_room(Ui& ui, const Box& view, bool above, bool below);

/// Says that the box has scrolled, so that the move is tried again in the next frame.
inline void focus_retry(Ui& ui) {
    ui.focus.scroll_moved = true;
}
