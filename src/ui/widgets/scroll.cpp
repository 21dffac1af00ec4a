/*
 * Runs a scrolled column in a fixed order each frame: scroll_begin, one scroll_item per item, then
 * scroll_end. The height measured at the end limits the offset in the next frame.
 */
#include "ui/widgets/scroll.hpp"

#include <algorithm>
#include <cmath>

#include "base/range.hpp"
#include "present/render/primitives.hpp"
#include "ui/widgets/focus.hpp"

namespace {

constexpr float scroll_step = 24.0f;  // px

}  // namespace

void scroll_begin(const WidgetContext& context, ScrollArea& area, const Box& view) {
    area.view = view;
    area.cursor_y = view.y;
    if (context.ui.interactive && mouse_over(context, view)) {
        area.offset -= scroll_step * context.input.wheel_frame;
    }
    // Also clamps what the wheel has just added.
    scroll_follow_focus(context.ui, area, view);
}

void scroll_follow_focus(Ui& ui, ScrollArea& area, const Box& reach) {
    const Range<float> limits{0.0f, std::max(0.0f, area.content_h - area.view.h)};
    // Comparing with the clamped offset keeps a mere clamp from counting as a focus scroll. With a
    // limit of 300, 290 moves to 300 and asks for a retry; at 300 nothing moves.
    const float without_focus = limits.clamp(area.offset);
    area.offset = limits.clamp(area.offset + scroll_step * to_float(pad_scroll(ui, reach)));
    if (area.offset != without_focus) focus_retry(ui);
}

std::optional<float> scroll_item(ScrollArea& area, float height) {
    const float y = area.cursor_y - area.offset;
    // Advanced before the test, so hidden items still count towards the content's height.
    area.cursor_y += height;
    if (y < area.view.y || y + height > area.view.y + area.view.h) return std::nullopt;
    return y;
}

void scroll_end(const WidgetContext& context, ScrollArea& area) {
    const Box& view = area.view;
    area.content_h = area.cursor_y - view.y;
    if (area.content_h <= view.h) return;
    focus_scroll_room(context.ui, view, area.offset > 0.0f, area.offset < area.content_h - view.h);

    const Box track = {view.x + view.w - scroll_bar_width, view.y, scroll_bar_width, view.h};
    // A view of 200 over a content of 500 gives a bar 80 long; at offset 150 of 300 it starts 60
    // down.
    const float length = view.h * view.h / area.content_h;
    const float top = view.y + (view.h - length) * area.offset / (area.content_h - view.h);
    rect_draw(context.renderer, track, widget_color(context.ui, false));
    rect_draw(context.renderer, {track.x, std::round(top), track.w, std::round(length)},
              widget_color(context.ui, true));
}
