/*
 * Each interactive widget passes its box and identity to `widget_state`, plays a sound if it was
 * activated, draws itself to match and reports the result. Nothing is stored here between calls,
 * so the identity, mostly an address, must stay the same from frame to frame and differ between
 * widgets. The checkbox and the radio button share their hit box and frame, and the two kinds of
 * header share their lines. Toggles and choices only report a change; writing the variable is left
 * to the caller or to the templates that wrap them.
 */
#include "ui/widgets/widgets.hpp"

#include <SDL3/SDL_misc.h>

#include <cmath>

#include "ui/widgets/focus.hpp"

namespace {

constexpr float mark_label_offset = 20.0f;  // px from a checkbox's left edge to its label
constexpr float mark_inset = 4.0f;          // px from its frame to its tick
constexpr float title_gap = 4.0f;           // px between a header's title and its lines
constexpr float fold_arrow_room = 10.0f;    // px
constexpr float fold_arrow_base = 5.0f;     // px
constexpr int fold_arrow_steps = 3;
constexpr float chosen_swatch_inset = 3.0f;  // px
constexpr float swatch_inset = 1.0f;         // px

// `position` is the widget's top left corner. The text's own offset is added here, so callers pass
// the y of their box.
void caption_draw(const WidgetContext& context, std::string_view text, Vec2 position, bool bright) {
    ui_text_draw(context, text, {position.x, position.y + widget_text_top},
                 widget_color(context.ui, bright));
}

/// Draws the lines of a header to both sides of a title of that width. Gives the title's left end.
Vec2 header_lines_draw(Renderer& renderer, const Box& box, float title_width, Color color) {
    // The y of this point is the middle of the box, where the lines run. Callers that place the
    // title take only its x and use the box's top. In a box from 0 to 200, a title 60 px wide
    // starts at 70, the left line ends at 66 and the right one resumes at 134.
    const Vec2 title = vec2_round(box_centre(box) - Vec2{title_width * 0.5f, 0.0f});
    const float resume = title.x + title_width + title_gap;
    rect_draw(renderer, {box.x, title.y, title.x - title_gap - box.x, 1.0f}, color);
    rect_draw(renderer, {resume, title.y, box.x + box.w - resume, 1.0f}, color);
    return title;
}

// Builds a triangle from three bars of 5, 3 and 1 px. Open, they are rows stacked downward and it
// points down; closed, they are columns side by side and it points right.
void fold_arrow_draw(Renderer& renderer, Vec2 left, bool open, Color color) {
    for (int index = 0; index < fold_arrow_steps; ++index) {
        const float step = to_float(index);
        const float length = fold_arrow_base - 2.0f * step;
        const Box row = {left.x + step, left.y - fold_arrow_steps * 0.5f + step, length, 1.0f};
        // Rounding half the length down gives offsets of 2, 1 and 0 px, which centres all three
        // columns on the same pixel row.
        const Box column = {left.x + step, left.y - std::floor(length * 0.5f), 1.0f, length};
        rect_draw(renderer, open ? row : column, color);
    }
}

WidgetState marked_state(const WidgetContext& context, std::string_view text, WidgetId id,
                         Vec2 position) {
    // The hit box runs from the square to the end of the label, so a click on the text works too.
    const float width = ui_text_width(context, text) + mark_label_offset;
    return widget_state(context, {.box = {position.x, position.y, width, widget_height}, .id = id});
}

/// Draws the square and the label of a checkbox or a radio button. Gives the place of its mark.
Box marked_draw(const WidgetContext& context, std::string_view text, Vec2 position,
                bool highlighted, bool marked) {
    const Box square = {position.x, position.y, widget_height, widget_height};
    framed_box_draw(context.renderer, square, widget_color(context.ui, highlighted));
    caption_draw(context, text, position + Vec2{mark_label_offset, 0.0f}, highlighted || marked);
    return box_inset(square, mark_inset);
}

}  // namespace

void label(const WidgetContext& context, std::string_view text, Vec2 position) {
    caption_draw(context, text, position, false);
}

void section_header(const WidgetContext& context, std::string_view text, const Box& box) {
    const Vec2 title = header_lines_draw(context.renderer, box, ui_text_width(context, text),
                                         widget_color(context.ui, false));
    caption_draw(context, text, {title.x, box.y}, true);
}

bool fold_header(const WidgetContext& context, std::string_view text, bool open, const Box& box) {
    // The identity is where the text is stored, so a header needs text that stays at one address
    // and that no other widget uses as its identity.
    const WidgetState state = widget_state(context, {.box = box, .id = {text.data()}});
    if (state.activated) select_sound(context);

    // The arrow's room counts as part of the title, so arrow and text are centred together. The
    // text then starts 10 px after the arrow.
    const float title_width = ui_text_width(context, text) + fold_arrow_room;
    const Vec2 title = header_lines_draw(context.renderer, box, title_width,
                                         widget_color(context.ui, state.highlighted()));
    // Draws `open` as it was passed in. The caller flips it after this call, so the arrow turns
    // with the next draw.
    fold_arrow_draw(context.renderer, title, open, widget_color(context.ui, true));
    caption_draw(context, text, {title.x + fold_arrow_room, box.y}, true);
    return state.activated;
}

bool button(const WidgetContext& context, std::string_view caption, const Box& box, WidgetId id) {
    // Fills in only the address, so anything else the caller set in the identity is kept.
    if (id.address == nullptr) id.address = caption.data();
    const WidgetState state = widget_state(context, {.box = box, .id = id});
    if (state.activated) select_sound(context);

    const Color color = widget_color(context.ui, state.highlighted());
    framed_box_draw(context.renderer, box, color, frame_border, widget_alpha(context.ui));
    ui_text_draw_in(context, caption, box, color);
    return state.activated;
}

void hyperlink(const WidgetContext& context, std::string_view text, const char* url,
               Vec2 position) {
    const Vec2 size = ui_text_size(context, text);
    // The hit box is the size of the text, not `widget_height`. The identity is the pointer `url`,
    // so links drawn on the same page need different pointers.
    const WidgetState state =
        widget_state(context, {.box = {position.x, position.y, size.x, size.y}, .id = {url}});
    caption_draw(context, text, position, true);
    if (state.activated) {
        select_sound(context);
        SDL_OpenURL(url);
    }
    if (state.highlighted()) {
        // Starts at the text's lower edge: its top offset plus its height below `position`.
        const Box underline = {position.x, position.y + widget_text_top + size.y, size.x, 1.0f};
        rect_draw(context.renderer, underline, widget_color(context.ui, true));
    }
}

bool checkbox_toggle(const WidgetContext& context, std::string_view text, WidgetId id, bool checked,
                     Vec2 position) {
    const WidgetState state = marked_state(context, text, id, position);
    if (state.activated) {
        // Flips only this function's copy, so that the tick drawn below shows the new state. The
        // `checkbox` template flips the variable itself once this returns true.
        checked = !checked;
        select_sound(context);
    }
    const Box mark = marked_draw(context, text, position, state.highlighted(), checked);
    if (checked) rect_draw(context.renderer, mark, widget_color(context.ui, true));
    return state.activated;
}

bool radio_choose(const WidgetContext& context, std::string_view text, WidgetId id, bool chosen,
                  Vec2 position) {
    const WidgetState state = marked_state(context, text, id, position);
    // Activating the choice that is already made does nothing: no sound, and false as the result.
    const bool changed = state.activated && !chosen;
    if (changed) select_sound(context);
    // `changed` counts as chosen, so the new mark shows at once. A button drawn earlier in the
    // same frame keeps its old mark until the next one.
    const Box mark = marked_draw(context, text, position, state.highlighted(), chosen || changed);
    if (chosen || changed) framed_box_draw(context.renderer, mark, widget_color(context.ui, true));
    return changed;
}

// Draws only the frame, so the caller has to draw the content after this call for it to lie on
// top.
bool option_choose(const WidgetContext& context, WidgetId id, bool chosen, const Box& box) {
    const WidgetState state = widget_state(context, {.box = box, .id = id});
    const bool changed = state.activated && !chosen;
    if (changed) select_sound(context);
    framed_box_draw(context.renderer, box, widget_color(context.ui, chosen || state.highlighted()));
    return changed;
}

bool color_option(const WidgetContext& context, int& value, int choice, const Box& box,
                  Color swatch) {
    const bool changed = option(context, value, choice, box);
    // `option` has already written a new choice into `value`, so the swatch shrinks in the frame
    // of the click: its inset goes from 1 to 3 px, which leaves a wider gap inside the frame.
    const float inset = value == choice ? chosen_swatch_inset : swatch_inset;
    rounded_box_draw(context.renderer, box_inset(box, inset),
                     color_scale_alpha(swatch, context.ui.draw_alpha), frame_border);
    return changed;
}
