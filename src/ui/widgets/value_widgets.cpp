/*
 * Each widget reads input, changes its value and draws itself in one call, so what must outlast
 * the call lives in the shared `Ui`. There `active_widget` holds the identity of the one widget
 * being typed into or dragged, and `spinner_text` the number being typed. A click or activation
 * claims `active_widget`; later calls find their own identity there and set `text_claimed` while
 * they use the input. Since identities are addresses, a value has to stay in place between frames.
 * A text field edits the caller's string directly, but a spinner writes its value only when typing
 * ends.
 */
#include "ui/widgets/value_widgets.hpp"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "input/queries.hpp"
#include "ui/widgets/focus.hpp"
#include "ui/widgets/widgets.hpp"

namespace {

constexpr float field_padding = 4.0f;  // px
constexpr float cursor_height = 9.0f;  // px
constexpr std::uint64_t cursor_blink_ms = 500;
constexpr float slider_inset = 3.0f;  // px
constexpr float spinner_gap = 2.0f;   // px between a button and the number
constexpr std::size_t spinner_max_length = 511;

// Bytes of a UTF-8 sequence fail whether `char` is signed or not: they are either negative or
// above '~'.
bool printable(char character) {
    return character >= ' ' && character <= '~';
}

// Takes no minus sign, so a negative number is reached with a spinner's buttons and not by typing.
bool numeric(char character) {
    return character == '.' || (character >= '0' && character <= '9');
}

void typing_filter(const Input& input, std::string& text, std::size_t max_length,
                   bool (*accepted)(char)) {
    // Removing at most the text's own length keeps the unsigned subtraction from wrapping: 3
    // characters and 5 backspaces give 3 - 3 = 0.
    text.resize(text.size() - std::min(text.size(), static_cast<std::size_t>(input.backspaces)));
    for (const char character : input.typed_text) {
        // The limit only stops growth. A text that is already longer than `max_length` is not cut.
        if (accepted(character) && text.size() < max_length) text += character;
    }
}

// Overwrites whatever was active, so only one widget at a time is typed into. SDL sends no typed
// text until text input has been started for the window.
void typing_start(const WidgetContext& context, const void* identity) {
    context.ui.active_widget = identity;
    SDL_StartTextInput(context.window);
}

// Typing ends on confirm, when the interface stops being interactive, or on a click outside the
// box. A click inside keeps it going.
bool typing_over(const WidgetContext& context, const Box& box) {
    const bool clicked_away = context.input.left_click && !mouse_over(context, box);
    return context.input.typing_confirm || !context.ui.interactive || clicked_away;
}

void spinner_step(const WidgetContext& context, float& value, int direction,
                  const SpinnerFormat& format) {
    // Clamps after the step, so the last step may be shorter: 9 with a step of 2 and a maximum of
    // 10 gives 10.
    value = format.range.clamp(value + to_float(direction) * format.step);
    select_sound(context);
}

/// True when it is clicked.
bool spinner_button(const WidgetContext& context, std::string_view sign, const Box& box, bool lit) {
    // `lit` affects only the colour. It shows a step that came through `value_step`, while the
    // result reports mouse clicks alone.
    const bool hovered = hover_test(context, box);
    const Color color = widget_color(context.ui, hovered || lit);
    framed_box_draw(context.renderer, box, color);
    ui_text_draw_centred(context, sign, {box_centre(box).x, box.y + widget_text_top}, color);
    return hovered && context.input.left_click;
}

void spinner_type(const WidgetContext& context, float& value, const Box& field,
                  Range<float> range) {
    std::string& typed = context.ui.spinner_text;
    context.ui.text_claimed = true;
    typing_filter(context.input, typed, spinner_max_length, numeric);
    if (!typing_over(context, field)) return;
    // Leaving the field without typing anything keeps the old value.
    if (!typed.empty()) {
        // Clamps as a double, before narrowing, so that a number too large for a float still ends
        // at the range's maximum. In a range of 0 to 100, "250" becomes 100.
        const Range<double> limits{range.min, range.max};
        value = static_cast<float>(limits.clamp(text_to_double(typed)));
    }
    text_field_end(context);
}

std::string spinner_caption(float value, const SpinnerFormat& format) {
    // The zero text stands alone, without the unit. Other numbers lose their trailing zeros
    // through %g: 2.50 with the unit "s" reads "2.5s".
    if (value == 0.0f && !format.zero_text.empty()) return std::string(format.zero_text);
    return text_format("%g", value).append(format.unit);
}

void spinner_field_draw(const WidgetContext& context, std::string_view text, const Box& field,
                        bool focused, bool typing) {
    const Color bright = widget_color(context.ui, true);
    const bool highlighted = focused || typing || hover_test(context, field);
    framed_box_draw(context.renderer, field, widget_color(context.ui, highlighted));
    const float width = ui_text_width(context, text);
    // Centres the text and rounds its left end to a whole pixel. The cursor starts from the same
    // rounded x, so it stays attached to the text.
    const float x = std::round(field.x + (field.w - width) * 0.5f);
    ui_text_draw(context, text, {x, field.y + widget_text_top}, bright);
    if (typing) text_cursor_draw(context, x + width, field, bright);
}

}  // namespace

void typing_apply(const Input& input, std::string& text, std::size_t max_length) {
    typing_filter(input, text, max_length, printable);
}

void text_cursor_draw(const WidgetContext& context, float x, const Box& row, Color color) {
    // The blink follows the time since SDL started, not the start of typing: at 1250 ms, 1250 /
    // 500 = 2 is even and the cursor shows; from 1500 ms it is hidden.
    if (SDL_GetTicks() / cursor_blink_ms % 2 != 0) return;
    const float y = row.y + (row.h - cursor_height) * 0.5f;
    rect_draw(context.renderer, {x, y, 1.0f, cursor_height}, color);
}

bool text_field(const WidgetContext& context, std::string& text, std::size_t max_length,
                const Box& box, TextEcho echo) {
    Ui& ui = context.ui;
    const Input& input = context.input;
    const WidgetState state = widget_state(context, {.box = box, .id = {&text}});
    if (state.activated && !text_field_active(ui, text)) typing_start(context, &text);

    // Read once, before typing may end below, so the last frame still applies its characters,
    // draws as edited and reports the change.
    const bool editing = text_field_active(ui, text);
    if (editing) {
        ui.text_claimed = true;
        typing_apply(input, text, max_length);
        if (typing_over(context, box)) text_field_end(context);
    }

    // Of a text too long for the field, the end shows while it is typed, and else the start.
    std::string shown = echo == TextEcho::masked ? std::string(text.size(), '*') : text;
    // Measures again after each removed character. A box 60 px wide leaves 60 - 2 * 4 = 52 px for
    // the text. Only the copy shrinks, never the caller's string.
    while (!shown.empty() && ui_text_width(context, shown) > box.w - 2.0f * field_padding) {
        shown.erase(editing ? 0 : shown.size() - 1, 1);
    }
    const Color bright = widget_color(ui, true);
    const float x = box.x + field_padding;
    framed_box_draw(context.renderer, box, widget_color(ui, state.highlighted() || editing));
    ui_text_draw(context, shown, {x, box.y + widget_text_top}, bright);
    if (editing) text_cursor_draw(context, x + ui_text_width(context, shown), box, bright);
    return editing && (input.backspaces > 0 || !input.typed_text.empty());
}

bool slider(const WidgetContext& context, float& value, const Box& box, float step) {
    Ui& ui = context.ui;
    const float before = value;
    const WidgetState state =
        widget_state(context, {.box = box, .id = {&value}, .value_widget = true});
    if (state.focused && ui.value_step != 0) {
        // Works in whole steps, which also snaps a value lying between two: 0.32 with a step of
        // 0.05 and a `value_step` of 1 is 6.4 + 1 = 7.4 steps, rounded to 7, or 0.35. `step` must
        // not be zero.
        value = clamp01(std::round(value / step + to_float(ui.value_step)) * step);
    }
    if (state.hovered && context.input.left_click) {
        text_field_end(context);  // a field that was being edited would leave the keyboard dead
        ui.active_widget = &value;
    }

    Box track = box_inset(box, slider_inset);
    // Tested after the click above, so the value jumps to the mouse in the very frame of the
    // press.
    const bool dragging = ui.active_widget == &value;
    if (dragging) {
        ui.text_claimed = true;
        // The clamp lets the mouse leave the track during a drag. On a track 100 px wide, 47 px
        // along is 0.47, which a step of 0.05 rounds to 9 steps, or 0.45.
        const float along = clamp01((context.input.mouse_canvas.x - track.x) / track.w);
        value = std::round(along / step) * step;
        // Comes after the value is set, so the position at release still counts.
        if (!mouse_down(context.input, MouseButton::left) || !ui.interactive) {
            ui.active_widget = nullptr;
        }
    }

    // From here on `track` is only the filled part. The drag above divides by the full width and
    // has to come first.
    track.w = std::round(track.w * value);
    framed_box_draw(context.renderer, box, widget_color(ui, state.highlighted() || dragging));
    rect_draw(context.renderer, track, widget_color(ui, true));
    return value != before;
}

// The identity is separate from `value` because `spinner_int` passes a local copy, whose address
// means nothing in the next frame.
bool spinner(const WidgetContext& context, float& value, const void* identity, const Box& box,
             const SpinnerFormat& format) {
    Ui& ui = context.ui;
    const float before = value;
    // Asked anew each time, since a click on the field starts typing and `spinner_type` may end it
    // within this call.
    const auto typing = [&] { return ui.active_widget == identity; };
    const Box minus = {box.x, box.y, box.h, box.h};
    const Box plus = {box.x + box.w - box.h, box.y, box.h, box.h};
    // A box 100 px wide and 14 px high has square buttons at 0 and 86, and a field from 16 that is
    // 100 - 2 * 16 = 68 px wide.
    const Box field = {box.x + box.h + spinner_gap, box.y, box.w - 2.0f * (box.h + spinner_gap),
                       box.h};

    const WidgetState state =
        widget_state(context, {.box = box, .id = {identity}, .value_widget = true});
    const int pad_step = state.focused ? ui.value_step : 0;
    int direction = pad_step;
    // Both buttons are called in every frame because the call also draws them. A click overrides
    // the direction from `value_step`.
    if (spinner_button(context, "-", minus, pad_step < 0)) direction = -1;
    if (spinner_button(context, "+", plus, pad_step > 0)) direction = 1;
    // A click on a button during typing does not step. It lies outside the field, so
    // `spinner_type` takes it as the end of typing and stores the typed number.
    if (direction != 0 && !typing()) spinner_step(context, value, direction, format);

    if (hover_test(context, field) && context.input.left_click && !typing()) {
        // All spinners share this text, so what was typed into the previous one has to go.
        ui.spinner_text.clear();
        typing_start(context, identity);
    }
    if (typing()) spinner_type(context, value, field, format.range);

    // Chosen after `spinner_type`, so the frame that ends typing already shows the clamped value.
    spinner_field_draw(context, typing() ? ui.spinner_text : spinner_caption(value, format), field,
                       state.focused, typing());
    return value != before;
}

bool spinner_int(const WidgetContext& context, int& value, const Box& box,
                 const SpinnerFormat& format) {
    float number = to_float(value);
    const bool changed = spinner(context, number, &value, box, format);
    // Written only on a change, and rounded to the nearest whole number: a typed 2.6 becomes 3.
    if (changed) value = float_to_int(std::round(number));
    return changed;
}
