/*
 * Builds menu pages row by row inside a scroll area. Every kind of row goes through `form_row`,
 * which claims height from the scroll area and gives a box only when the row is in view; headers,
 * fields, notices and spinners do nothing more without one. The end of the file has two helpers
 * that work outside forms too, for buttons that may be inactive and for texts that must fit a
 * width.
 */
#include "ui/menu/form.hpp"

#include "base/text.hpp"

Form form_begin(const UiContext& context, ScrollArea& scroll, const Box& view,
                float scroll_bar_room, float label_width) {
    scroll_begin(context, scroll, view);
    // The form keeps references to the context and the scroll area, so both must outlive it.
    return {context, scroll, view.x, view.w - scroll_bar_room, label_width};
}

void form_end(const Form& form) {
    scroll_end(form.context, form.scroll);
}

std::optional<Box> form_row(const Form& form, float height) {
    const std::optional<float> y = scroll_item(form.scroll, height);
    if (!y) return std::nullopt;
    // `height` is the room claimed in the scroll area, while the box is always one widget high. A
    // caller that asks for a taller row places the rest itself.
    return Box{form.x, *y, form.width, widget_height};
}

void form_header(const Form& form, std::string_view title) {
    if (const std::optional<Box> row = form_row(form)) section_header(form.context, title, *row);
}

std::optional<Box> form_field(const Form& form, std::string_view text, std::string_view hint) {
    const std::optional<Box> row = form_row(form);
    if (!row) return std::nullopt;
    if (!hint.empty()) hover_hint(form.context, hint, *row);
    label(form.context, text, box_corner(*row));
    // A row of 400 px with labels of 104 leaves 296 for the controls.
    return row_part(*row, form.label_width, row->w - form.label_width);
}

void form_notice(const Form& form, std::string_view text, Color color) {
    if (const std::optional<Box> row = form_row(form)) {
        // A server's message may be as long as a whole reply: it ends where the row does, before
        // the scroll bar and the panel's edge.
        const std::string shown =
            text_shorten(form.context, text_sanitize(text, max_notice_length), row->w);
        ui_text_draw(form.context, shown, row_text_position(*row), color);
    }
}

bool form_spinner(const Form& form, std::string_view text, std::string_view hint, int& value,
                  const SpinnerFormat& format) {
    const std::optional<Box> field = form_field(form, text, hint);
    // Out of view, the spinner is not run and the value stays as it is.
    return field &&
           spinner_int(form.context, value, row_part(*field, 0.0f, form_spinner_width), format);
}

bool form_spinner(const Form& form, std::string_view text, std::string_view hint, float& value,
                  const SpinnerFormat& format) {
    const std::optional<Box> field = form_field(form, text, hint);
    return field &&
           spinner_float(form.context, value, row_part(*field, 0.0f, form_spinner_width), format);
}

bool button_if(const WidgetContext& context, bool active, std::string_view caption, const Box& box,
               WidgetId id) {
    active_set(context.ui, active);
    const bool activated = button(context, caption, box, id);
    // The active state is shared by the widgets that follow, so it must be put back, or they would
    // be inactive too. It is set to true and not to its earlier value, so a call within an
    // inactive stretch ends that stretch.
    active_set(context.ui, true);
    return activated;
}

std::string text_shorten(const WidgetContext& context, std::string_view text, float width,
                         std::string_view mark, TextStyle style) {
    std::string shown(text);
    // Each pass drops one more character and measures the text with its mark. Where five letters
    // of equal width fit, "abcdef" becomes "ab...". The loop ends on an empty text, so a mark that
    // is itself too wide is still returned.
    while (!text.empty() && ui_text_width(context, shown, style) > width) {
        text.remove_suffix(1);
        shown.assign(text).append(mark);
    }
    return shown;
}
