// The rows that most pages are made of: a label at the left and a control in a column beside it,
// inside a scroll area. A row that is out of view gives nothing, and its widgets are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/context.hpp"
#include "ui/menu/layout.hpp"
#include "ui/widgets/scroll.hpp"
#include "ui/widgets/value_widgets.hpp"
#include "ui/widgets/widgets.hpp"

constexpr float form_spinner_width = 84.0f;   // px
constexpr float form_cell_width = 96.0f;      // px between controls that share a row
constexpr float large_button_height = 22.0f;  // px
constexpr float narrow_label_width = 104.0f;  // px, on the Profile and Settings tabs
constexpr float wide_label_width = 136.0f;    // px, on the Play tab
constexpr float play_scroll_bar_room = scroll_bar_width + menu_gap;

/// Of a message on a page; a server may send anything.
constexpr std::size_t max_notice_length = 256;

struct Form {
    const UiContext& context;
    ScrollArea& scroll;
    float x = 0.0f;
    float width = 0.0f;        ///< of a row, which ends before the scroll bar
    float label_width = 0.0f;  ///< from `x` to the controls
};

/// Starts scrolling in the view. `form_end` must follow.
Form form_begin(const UiContext& context, ScrollArea& scroll, const Box& view,
                float scroll_bar_room, float label_width);

void form_end(const Form& form);

/// Makes room for a row, and gives its first line of widgets.
std::optional<Box> form_row(const Form& form, float height = menu_row_height);

void form_header(const Form& form, std::string_view title);

/// A row with a label and a hover hint, either of which may be empty. Gives the room for controls.
std::optional<Box> form_field(const Form& form, std::string_view text, std::string_view hint = {});

/// A message on a row of its own, in printable ASCII and at most `max_notice_length` long. What
/// does not fit the row is cut, and "..." marks the cut.
void form_notice(const Form& form, std::string_view text, Color color);

/// A field with a spinner. True when the value changed.
bool form_spinner(const Form& form, std::string_view text, std::string_view hint, int& value,
                  const SpinnerFormat& format);
bool form_spinner(const Form& form, std::string_view text, std::string_view hint, float& value,
                  const SpinnerFormat& format);

constexpr Range<float> spinner_range(Range<int> range) {
    return {to_float(range.min), to_float(range.max)};
}

constexpr Vec2 box_corner(const Box& box) {
    return {box.x, box.y};
}

/// A widget's place in a row, `offset` from its left edge.
constexpr Box row_part(const Box& row, float offset, float width) {
    return {row.x + offset, row.y, width, widget_height};
}

/// Where a plain text goes to line up with the widgets of its row.
constexpr Vec2 row_text_position(const Box& row) {
    return {row.x, row.y + widget_text_top};
}

/// A button that is faded and deaf unless `active`.
bool button_if(const WidgetContext& context, bool active, std::string_view caption, const Box& box,
               WidgetId id = {});

/// The text if it fits that width, else its longest start that fits with the mark after it, or the
/// mark alone.
std::string text_shorten(const WidgetContext& context, std::string_view text, float width,
                         std::string_view mark = "...", TextStyle style = {});
