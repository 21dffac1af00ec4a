/*
 * Draws the cards that player_list_layout has placed, without deciding any sizes itself. For each
 * card, card_draw goes down a single row box, from the name to the health, which a race leaves
 * out, and then to the items. The font, icon size and column counts come from the layout, and the
 * rows must use the same list_ constants as the measuring in order to fit. Each card is drawn
 * between overlay_begin and overlay_end, where it gets its alpha as a whole.
 */
#include "ui/hud/players/list.hpp"

#include <algorithm>
#include <cmath>

#include "online/members.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "ui/widgets/ping.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float card_alpha = 0.5f;
constexpr float fallen_card_alpha = 0.25f;
constexpr float ping_gap = 3.0f;          // px
constexpr float ping_bars_height = 8.0f;  // px
constexpr float divider_room = 3.0f;      // px between the weapons and the trinkets

/// The card that is being drawn.
struct CardView {
    const PlayerListLayout& layout;
    const Fighter& fighter;
    Color color;
};

float ping_room(float ping) {
    return ping == ping_absent ? 0.0f : list_ping_width;
}

/// Beside whatever ends at x.
void row_ping_draw(const UiContext& context, float ping, float x, const Box& row) {
    if (ping == ping_absent) return;
    const float bottom = std::round(row.y + (row.h + ping_bars_height) * 0.5f);
    ping_bars_draw(context, {x + ping_gap, bottom}, ping, 1.0f);
}

// The name is centred in the room that the ping leaves, and the ping follows the end of the name
// rather than the edge of the card.
void name_row_draw(const UiContext& context, const CardView& card, const Box& row,
                   const std::string& full_name, float ping) {
    const TextStyle style = {.font = card.layout.font};
    const float room = row.w - ping_room(ping);
    const std::string name = name_shorten(context.fonts, style.font, full_name, room);
    const Vec2 size = ui_text_size(context, name, style);
    const Vec2 corner = vec2_round(Vec2{row.x, row.y} + (Vec2{room, row.h} - size) * 0.5f);
    ui_text_draw(context, name, corner, card.color, style);
    row_ping_draw(context, ping, corner.x + size.x, row);
}

void health_row_draw(const UiContext& context, const CardView& card, const Box& row, float ping) {
    const TextStyle style = {.font = card.layout.font};
    const std::string number = health_text(card.fighter.health);
    const Vec2 size = ui_text_size(context, number, style);
    const float right = row.x + row.w - ping_room(ping);
    float left = row.x;
    // The number is shown only if a bar of the least width still fits after it; otherwise the bar
    // takes the whole row. With 60 px of room and a number 20 px wide, 20 + 2 + 16 = 38 fits, and
    // the bar gets the remaining 38 px.
    if (right - left >= size.x + list_spacing + list_min_bar_width) {
        ui_text_draw(context, number, {left, std::round(row.y + (row.h - size.y) * 0.5f)},
                     card.color, style);
        left += size.x + list_spacing;
    }

    // Kept a pixel lower than the row, so that a tiny font's row is not filled from edge to edge.
    const float height = std::min(row.h - 1.0f, health_bar_height);
    const float top = std::round(row.y + (row.h - height) * 0.5f);
    health_bar_draw(context, card.fighter, {left, top, right - left, height}, card.color);
    row_ping_draw(context, ping, right, row);
}

void icons_draw(const UiContext& context, const CardView& card, ItemKind kind, int columns,
                Vec2 corner) {
    const SlotSize size_class = card.layout.size_class;
    const float half_icon = item_icon_size(size_class) * 0.5f;
    const ConstItemSlots items = fighter_items(card.fighter, kind);
    for (int slot = 0; slot < items.count; ++slot) {
        // An empty slot is skipped but keeps its cell, so the other icons do not shift when an
        // item is removed.
        if (items.ids[slot] == no_item) continue;
        const bool lit = kind == ItemKind::trinket || slot == card.fighter.current_slot;
        // Fills row by row: with 3 columns, slot 4 goes to column 1 of row 1. Icons are placed by
        // their centre, hence the half icon added below.
        const Vec2 cell = {to_float(slot % columns), to_float(slot / columns)};
        item_icon_draw(context, kind, items.ids[slot], size_class,
                       {.color = lit ? card.color : color_half(card.color),
                        .position = corner + cell * list_icon_stride(size_class) +
                                    Vec2{half_icon, half_icon}});
    }
}

void items_draw(const UiContext& context, const CardView& card, const Box& row) {
    const PlayerListLayout& layout = card.layout;
    const float stride = list_icon_stride(layout.size_class);
    const float left = std::round(row.x + (row.w - list_items_width(layout)) * 0.5f);
    const float divider = left + to_float(layout.weapon_columns) * stride;
    // The last row has no spacing after it: two rows of 10 px icons make 2 * 12 - 2 = 22 px.
    const float height = to_float(layout.item_rows) * stride - list_spacing;
    icons_draw(context, card, ItemKind::weapon, layout.weapon_columns, {left, row.y});
    rect_draw(context.renderer, {divider, row.y, 1.0f, height}, color_half(card.color));
    icons_draw(context, card, ItemKind::trinket, layout.trinket_columns,
               {divider + divider_room, row.y});
}

void card_draw(const UiContext& context, const PlayerListLayout& layout,
               const PlayerListCard& place) {
    const int slot = place.slot;
    const CardView card = {layout, context.world.fighters[slot], hud_player_color(context, slot)};
    const bool race = match_race_running(context.world.match);
    const float ping = player_shown_ping(context, slot);
    const float row_pitch = layout.line_height + list_spacing;
    // One box is reused for each row in turn: its height is set to a line of text and its y moves
    // down after each row drawn.
    Box row = box_inset(place.box, hud_gap);
    row.h = layout.line_height;

    overlay_begin(context.renderer);
    framed_box_draw(context.renderer, place.box, card.color);
    // The ping goes beside the health, or in a race, which has none, beside the name.
    name_row_draw(context, card, row, player_display_name(context, slot),
                  race ? ping : ping_absent);
    row.y += row_pitch;
    if (!race) {
        health_row_draw(context, card, row, ping);
        row.y += row_pitch;
    }
    if (layout.item_rows > 0) items_draw(context, card, row);

    // A fighter out of play is dimmed, except the one being watched and except in a race.
    const bool fallen = !card.fighter.in_play && !race && slot != context.hud.spectate_target;
    overlay_end(context.renderer, hover_alpha(context.hud.card_fades[slot]) *
                                      (fallen ? fallen_card_alpha : card_alpha));
}

}  // namespace

void player_list_draw(const UiContext& context) {
    if (!player_list_shown(context.world.match)) return;
    const PlayerListLayout layout = player_list_layout(context);
    for (const PlayerListCard& card : layout.cards) card_draw(context, layout, card);
}
