/*
 * Measures and draws item cards in two ways: as a framed box, used for tooltips and hints, and as
 * lines in a scroll area. For the box, item_card_frame_measure gives the size, tooltip_place the
 * position, and item_card_framed_draw draws frame, text and icon. Measuring and drawing walk the
 * same parts in the same order and must use the same font, or the text no longer fits its frame.
 * The stat rows share one column layout from legend_width_measure, which both ways use. The
 * scrolling form may also split rows and shrink their font to fit the width.
 */
#include "ui/cards/item_card_draw.hpp"

#include <algorithm>
#include <cmath>

#include "base/canvas.hpp"
#include "base/text.hpp"
#include "present/sheets/fashion.hpp"
#include "ui/cards/item_slot.hpp"
#include "ui/widgets/draw.hpp"

namespace {

// All in px.
constexpr float icon_side = 24.0f;
constexpr float icon_gap = 6.0f;  // between the icon and the text beside it
constexpr float fashion_side = 32.0f;
constexpr Vec2 hotkey_offset = {-10.0f, -12.0f};  // from the icon's centre
// Part of the height that legend_width_measure returns, so code that draws the rows has to leave
// the same gap above them.
constexpr float legend_top_gap = 4.0f;
constexpr float legend_column_gap = 8.0f;
constexpr float tooltip_offset = 12.0f;  // clears the mouse pointer
constexpr float scroll_line_height = 12.0f;
constexpr float scroll_bar_room = 10.0f;

/// The index of the row that names a weapon's two columns.
constexpr int header_row = -1;
constexpr std::string_view basic_header = "Attack";
constexpr std::string_view charged_header = "Charged";

bool has_icon(const ItemCard& card) {
    return card.id != no_item || card.fashion > 0;
}

// Loops start here and run up to row_count, so a weapon's header counts as one more row. A card
// without rows gets no header, which matters because hint cards have the weapon kind by default.
int first_row(const ItemCard& card) {
    return card.kind == ItemKind::weapon && !card.rows.empty() ? header_row : 0;
}

// Signed, because it is compared with and subtracted from header_row, which is -1.
int row_count(const ItemCard& card) {
    return static_cast<int>(card.rows.size());
}

/// The icon's centre when it fills the top right corner of the box.
Vec2 icon_centre(const Box& box) {
    return {box.x + box.w - icon_side / 2.0f, box.y + icon_side / 2.0f};
}

/// An empty text takes no room.
Vec2 paragraph_measure(const Fonts& fonts, std::string_view text, FontId font) {
    return text.empty() ? Vec2{} : text_measure(fonts, text, font);
}

// Draws one line of the table. `row` is header_row or a valid index into the rows, and `legend`
// must have been measured with this font and these rows. Its column positions are relative to
// `position.x`.
void item_card_rows_draw(const WidgetContext& context, const ItemCard& card, int row,
                         const LegendLayout& legend, FontId font, Vec2 position, float alpha) {
    const auto cell_draw = [&](std::string_view text, float x, bool bright) {
        const Color color = bright ? context.ui.bright_color : context.ui.dim_color;
        ui_text_draw(context, text, {position.x + x, position.y}, color_scale_alpha(color, alpha),
                     {font});
    };
    if (row == header_row) {
        cell_draw(basic_header, legend.value_x, true);
        cell_draw(charged_header, legend.charged_x, true);
        return;
    }
    const ItemCardRow& cells = card.rows[row];
    cell_draw(cells.row_label, 0.0f, false);
    // A changed value is drawn bright and the others dim, which makes the effect of the next level
    // stand out in a preview.
    cell_draw(cells.value.text, legend.value_x, cells.value.changed);
    cell_draw(cells.charged_value.text, legend.charged_x, cells.charged_value.changed);
}

void scroll_paragraph_draw(const WidgetContext& context, ScrollArea& area, std::string_view text,
                           Color color) {
    if (text.empty()) return;
    for (const std::string_view line : text_split(text, '\n')) {
        // scroll_item is called for each line, and the line is drawn only if it returns a
        // position.
        if (const auto y = scroll_item(area, scroll_line_height)) {
            ui_text_draw(context, line, {area.view.x, *y}, color);
        }
    }
}

// Takes the card by value because legend_fit may insert rows, and the caller's card must stay as
// it was.
void scroll_rows_draw(const WidgetContext& context, ScrollArea& area, ItemCard card) {
    if (card.rows.empty()) return;
    const FontId font = legend_fit(context.fonts, card, area.view.w - scroll_bar_width);
    // Measured after legend_fit, since splitting rows changes both the column widths and the
    // number of lines.
    const LegendLayout legend = legend_width_measure(context.fonts, card, font);

    area.cursor_y += legend_top_gap;
    for (int row = first_row(card); row < row_count(card); ++row) {
        if (const auto y = scroll_item(area, line_height_measure(context.fonts, font))) {
            item_card_rows_draw(context, card, row, legend, font, {area.view.x, *y}, 1.0f);
        }
    }
}

}  // namespace

// Columns are as wide as their widest cell, headers included. With labels 40 px wide, values 30
// and charged values 45, value_x is 40 + 8 = 48 and charged_x is 48 + 30 + 8 = 86. A weapon's
// table is then 131 px wide, while a trinket's ends after the value column at 78.
LegendLayout legend_width_measure(const Fonts& fonts, const ItemCard& card, FontId font) {
    if (card.rows.empty()) return {};
    const auto width = [&](std::string_view text) { return text_measure(fonts, text, font).x; };
    const bool weapon = card.kind == ItemKind::weapon;

    float label_width = 0.0f;
    float value_width = weapon ? width(basic_header) : 0.0f;
    float charged_width = width(charged_header);
    for (const ItemCardRow& row : card.rows) {
        label_width = std::max(label_width, width(row.row_label));
        value_width = std::max(value_width, width(row.value.text));
        charged_width = std::max(charged_width, width(row.charged_value.text));
    }

    const float value_x = label_width + legend_column_gap;
    const float charged_x = value_x + value_width + legend_column_gap;
    // For a weapon with three rows this is 3 - (-1) = 4, the header being the fourth line.
    const float lines = to_float(row_count(card) - first_row(card));
    return {.size = {weapon ? charged_x + charged_width : value_x + value_width,
                     legend_top_gap + lines * line_height_measure(fonts, font)},
            .value_x = value_x,
            .charged_x = charged_x};
}

// Picks the small font if the table fits as it is. Otherwise the choice is tiny, and rows are
// split from the top until that fits or none are left; small is not tried again after a split.
// Tiny is returned even if the table is still too wide. The card is changed in place, so measure
// and draw that same card afterwards.
FontId legend_fit(const Fonts& fonts, ItemCard& card, float width) {
    const auto fits = [&](FontId font) {
        return legend_width_measure(fonts, card, font).size.x <= width;
    };
    if (fits(FontId::small)) return FontId::small;
    for (int row = 0; row < row_count(card) && !fits(FontId::tiny); ++row) {
        if (const auto next_level = row_comparison_split(card.rows[row])) {
            // The new row goes right below the one it came from. The increment here moves to the
            // inserted row and the loop's own increment moves past it, so it is not split again:
            // after row 0 is split, the next one looked at is row 2.
            card.rows.insert(card.rows.begin() + ++row, *next_level);
        }
    }
    return FontId::tiny;
}

// Parts are stacked, so widths take the maximum and heights add up. A part added here must also be
// drawn in item_card_draw, and the other way round.
Vec2 item_card_measure(const Fonts& fonts, const ItemCard& card, FontId font) {
    Vec2 size = text_measure(fonts, card.name, font);
    for (const Vec2 part : {paragraph_measure(fonts, card.level_line, font),
                            legend_width_measure(fonts, card, font).size,
                            paragraph_measure(fonts, card.description, font),
                            paragraph_measure(fonts, card.flavour, font)}) {
        size = {std::max(size.x, part.x), size.y + part.y};
    }
    return size;
}

Vec2 item_card_frame_measure(const Fonts& fonts, const ItemCard& card, FontId font) {
    Vec2 size = item_card_measure(fonts, card, font);
    if (has_icon(card)) {
        // The name, level line and description must leave room for the icon in the corner. If the
        // widest of them takes 100 px, the content is at least 100 + 6 + 24 = 130 px wide. Stat
        // rows and the flavour text count only with their plain width.
        const float beside_icon =
            text_box_measure(fonts, {card.name, card.level_line, card.description}, font);
        size = {std::max(size.x, beside_icon + icon_gap + icon_side), std::max(size.y, icon_side)};
    }
    return size + Vec2{card_padding, card_padding} * 2.0f;
}

// `position` is a copy that serves as the pen: each paragraph moves it down by its own height, and
// an empty one leaves it in place.
void item_card_draw(const WidgetContext& context, const ItemCard& card, FontId font, float alpha,
                    Vec2 position) {
    const Ui& ui = context.ui;
    const auto paragraph_draw = [&](std::string_view text, Color color) {
        ui_text_draw(context, text, position, color_scale_alpha(color, alpha), {font});
        position.y += paragraph_measure(context.fonts, text, font).y;
    };
    paragraph_draw(card.name, card.tint.value_or(ui.bright_color));
    paragraph_draw(card.level_line, ui.dim_color);

    const LegendLayout legend = legend_width_measure(context.fonts, card, font);
    // A separate pen, so that a card without rows does not shift the description by the gap.
    // Below, `position` moves by the measured height, which already contains it.
    Vec2 row_position = {position.x, position.y + legend_top_gap};
    for (int row = first_row(card); row < row_count(card); ++row) {
        item_card_rows_draw(context, card, row, legend, font, row_position, alpha);
        row_position.y += line_height_measure(context.fonts, font);
    }
    position.y += legend.size.y;

    paragraph_draw(card.description, ui.bright_color);
    paragraph_draw(card.flavour, ui.dim_color);
}

void item_card_icon_draw(const WidgetContext& context, const ItemCard& card, Color color,
                         Vec2 centre) {
    // A fashion item wins over an item icon. Its picture is placed by its corner, 16 px up and
    // left of the centre, and being 32 px wide it reaches 4 px past the icon's 24 px square on
    // each side.
    if (card.fashion > 0) {
        const Vec2 corner = centre - Vec2{fashion_side, fashion_side} * 0.5f;
        fashion_preview_draw(context.sheets, context.renderer, card.fashion, corner, color);
    } else if (card.id != no_item) {
        item_icon_draw(context, card.kind, card.id, SlotSize::normal,
                       {.color = color, .position = centre});
    }
    if (card.hotkey_slot != no_slot) {
        // Slots count from 0, but the digit shown starts at 1.
        hotkey_digit_draw(context, card.hotkey_slot + 1, centre + hotkey_offset, color);
    }
}

void item_card_framed_draw(const WidgetContext& context, const ItemCard& card, FontId font,
                           float alpha, const Box& box) {
    const Color bright = context.ui.bright_color;
    // Takes off the padding that item_card_frame_measure added, so `box` should have the size it
    // returned for this card and font.
    const Box content = box_inset(box, card_padding);
    framed_box_draw(context.renderer, box, color_scale_alpha(card.tint.value_or(bright), alpha));
    item_card_draw(context, card, font, alpha, {content.x, content.y});
    item_card_icon_draw(context, card, color_scale_alpha(bright, alpha), icon_centre(content));
}

// Puts the box below and to the right of the pointer, but moves it back where it would cross the
// right or bottom edge. On a canvas 400 px wide, a box of 150 with the mouse at 300 starts at 250
// instead of 312. Rounding keeps it on whole pixels.
Box tooltip_place(Vec2 mouse, Vec2 size) {
    return {std::round(std::min(canvas_size.x - size.x, mouse.x + tooltip_offset)),
            std::round(std::min(canvas_size.y - size.y, mouse.y + tooltip_offset)), size.x, size.y};
}

void item_card_tooltip_draw(const WidgetContext& context, const ItemCard& card) {
    const Vec2 size = item_card_frame_measure(context.fonts, card, FontId::small);
    item_card_framed_draw(context, card, FontId::small, 1.0f,
                          tooltip_place(context.input.mouse_canvas, size));
}

void hover_hint_draw(const WidgetContext& context) {
    std::string& hint = context.ui.pending_hint;
    if (hint.empty()) return;
    item_card_tooltip_draw(context, {.name = hint});
    // Cleared only after drawing, because the card's name is a view into this string. A hint is
    // thus drawn once and must be set again to stay visible.
    hint.clear();
}

void item_card_scroll_draw(const WidgetContext& context, ScrollArea& area, const ItemCard& card,
                           const Box& view) {
    const Ui& ui = context.ui;
    scroll_begin(context, area, view);
    // The icon is placed in the view and does not scroll with the lines, so it is drawn only while
    // the area is at its top. Otherwise it would cover text that has moved up beneath it.
    if (card.id != no_item && area.offset <= 0.0f) {
        Vec2 centre = icon_centre(view);
        // Content taller than the view needs a scroll bar, so the icon moves left to make room for
        // it.
        if (area.content_h > view.h) centre.x -= scroll_bar_room;
        item_card_icon_draw(context, card, ui.bright_color, centre);
    }
    scroll_paragraph_draw(context, area, card.name, ui.bright_color);
    scroll_paragraph_draw(context, area, card.level_line, ui.dim_color);
    scroll_rows_draw(context, area, card);
    scroll_paragraph_draw(context, area, card.description, ui.bright_color);
    scroll_paragraph_draw(context, area, card.flavour, ui.dim_color);
    scroll_end(context, area);
}
