/*
 * Lays out the fighter's loadout as a panel of cards and draws it. `loadout_panel_build` tries the
 * card styles from the fullest to the barest and keeps the first that fits between the given
 * edges, falling back to plain icons. Each try builds and measures the cards, then places them in
 * one row if they all fit, or else in rows with weapons above trinkets. Drawing builds the panel
 * afresh on each call, so nothing has to be kept in step with the fighter.
 */
#include "ui/hud/picks/loadout_panel.hpp"

#include <algorithm>
#include <cmath>

#include "base/canvas.hpp"
#include "ui/cards/item_card_draw.hpp"
#include "ui/cards/item_slot.hpp"
#include "world/items/loadout.hpp"

namespace {

// All in px.
constexpr float screen_margin = 8.0f;
constexpr float max_width = canvas_size.x - 2.0f * screen_margin;
constexpr float card_gap = item_slot_gap;
constexpr float separator_thickness = 2.0f;
constexpr float separator_room = separator_thickness + card_gap;

// Ordered by preference, as the first mode that fits wins. Icons are missing because they are the
// fallback, used without a check.
constexpr std::array card_modes = {PanelMode::detailed, PanelMode::detailed_tiny, PanelMode::titles,
                                   PanelMode::titles_tiny};

FontId mode_font(PanelMode mode) {
    // Measuring and drawing must both take the font from here, or the text would not match its
    // frame.
    const bool tiny = mode == PanelMode::detailed_tiny || mode == PanelMode::titles_tiny;
    return tiny ? FontId::tiny : FontId::small;
}

/// An item's usual card, with its table of rows put into a line or a few, and without the quote.
ItemCard panel_card_build(const Fighter& fighter, ItemKind kind, int slot, PanelMode mode) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    const ItemId id = items.ids[slot];
    const int level = items.slot_levels[slot];
    ItemCard card = {.name = item_name(kind, id),
                     .level_line = level_text(level),
                     .kind = kind,
                     .id = id,
                     .hotkey_slot = slot};
    // The title modes stop here, with only the name and the level.
    if (mode != PanelMode::detailed && mode != PanelMode::detailed_tiny) return card;

    card.description = description_text(kind, id);
    if (kind == ItemKind::weapon) {
        card.level_line += "\n" + weapon_damage_line(fighter, id, level);
    } else {
        for (const ItemCardRow& row : trinket_stat_lines(id, level, false)) {
            card.level_line += "\n" + std::string(row.row_label) + " " + row.value.text;
        }
    }
    return card;
}

/// The slots of one kind. Empty ones take their place like the others.
struct Group {
    // Counts empty slots too, while `has_item` tells whether the group shows anything. The height
    // starts at an icon's side, which is what remains in icon mode or with no items.
    int count = 0;
    bool has_item = false;
    float card_height = item_slot_side;
};

/// What the layout needs to know of the cards.
struct Grid {
    std::array<Group, item_kinds.size()> groups;
    // One width for both kinds, so that the columns line up. Only the heights differ between
    // weapons and trinkets.
    float card_width = item_slot_side;

    const Group& weapons() const { return groups[index_of(ItemKind::weapon)]; }
    const Group& trinkets() const { return groups[index_of(ItemKind::trinket)]; }
    // A line is drawn only between two groups that both show something.
    bool separated() const { return weapons().has_item && trinkets().has_item; }
    float group_gap() const { return separated() ? separator_room : 0.0f; }
    float stride() const { return card_width + card_gap; }
};

Grid cards_build(LoadoutPanel& panel, const Fonts& fonts, const Fighter& fighter) {
    Grid grid;
    for (const ItemKind kind : item_kinds) {
        const ConstItemSlots items = fighter_items(fighter, kind);
        Group& group = grid.groups[index_of(kind)];
        group.count = items.count;
        for (int slot = 0; slot < items.count; ++slot) {
            if (items.ids[slot] == no_item) continue;
            // Set before icon mode skips the card, because the separator depends on it in that
            // mode too.
            group.has_item = true;
            if (panel.mode == PanelMode::icons) continue;

            // Written straight into the panel, so the card that is measured is also the one drawn
            // later.
            ItemCard& card = panel.slots[index_of(kind)][slot].card;
            card = panel_card_build(fighter, kind, slot, panel.mode);
            const Vec2 size = item_card_frame_measure(fonts, card, mode_font(panel.mode));
            grid.card_width = std::max(grid.card_width, size.x);
            group.card_height = std::max(group.card_height, size.y);
        }
    }
    return grid;
}

/// Makes the panel that wide, in the middle of the canvas.
void bounds_centre(LoadoutPanel& panel, float width) {
    panel.bounds.x = std::round((canvas_size.x - width) / 2.0f);
    panel.bounds.w = width;
}

/// Weapons on the left and trinkets on the right, all of one height.
void one_row_lay_out(LoadoutPanel& panel, const Grid& grid) {
    const float total = to_float(grid.weapons().count + grid.trinkets().count);
    Box& bounds = panel.bounds;
    // Each slot brings a gap, and the last one is taken off. Four cards of 50 px with gaps of 4 px
    // and a separator come to 4 * 54 - 4 + 6 = 218 px.
    bounds_centre(panel, total * grid.stride() - card_gap + grid.group_gap());
    const float row_height = std::max(grid.weapons().card_height, grid.trinkets().card_height);
    bounds.h = total > 0.0f ? row_height : 0.0f;  // no slots reach below the top

    float x = bounds.x;
    for (const ItemKind kind : item_kinds) {
        if (kind == ItemKind::trinket && grid.separated()) {
            // `x` is already one gap past the last weapon, and `separator_room` adds a gap after
            // the line, so it has equal space on both sides.
            panel.separator = {x, bounds.y, separator_thickness, row_height};
            x += separator_room;
        }
        for (int slot = 0; slot < grid.groups[index_of(kind)].count; ++slot) {
            panel.slots[index_of(kind)][slot].rect = {x, bounds.y, grid.card_width, row_height};
            x += grid.stride();
        }
    }
}

/// Weapons above trinkets.
void rows_lay_out(LoadoutPanel& panel, const Grid& grid, int columns) {
    Box& bounds = panel.bounds;
    // The separator lies between rows here, so it adds to the height and not to the width.
    bounds_centre(panel, to_float(columns) * grid.stride() - card_gap);

    float y = bounds.y;
    for (const ItemKind kind : item_kinds) {
        if (kind == ItemKind::trinket && grid.separated()) {
            panel.separator = {bounds.x, y, bounds.w, separator_thickness};
            y += separator_room;
        }
        const Group& group = grid.groups[index_of(kind)];
        for (int slot = 0; slot < group.count; ++slot) {
            const int column = slot % columns;
            panel.slots[index_of(kind)][slot].rect = {bounds.x + to_float(column) * grid.stride(),
                                                      y, grid.card_width, group.card_height};
            // A group's last slot ends its row even when that is not full, so trinkets start on a
            // new one. With three columns and five weapons, `y` moves on after slots 2 and 4.
            const bool row_ends = column == columns - 1 || slot == group.count - 1;
            if (row_ends) y += group.card_height + card_gap;
        }
    }
    // Takes off the gap after the last row. This layout is chosen only when there are more slots
    // than columns, so at least one row has been placed.
    bounds.h = y - card_gap - bounds.y;
}

LoadoutPanel panel_lay_out(const Fonts& fonts, const Fighter& fighter, PanelMode mode, float top) {
    LoadoutPanel panel = {.bounds = {.y = top}, .mode = mode};
    const Grid grid = cards_build(panel, fonts, fighter);
    const int weapons = grid.weapons().count;
    const int trinkets = grid.trinkets().count;

    // The last card of a row needs no gap after it.
    const float room = max_width + card_gap - grid.group_gap();
    // At least one column, even for a card wider than the canvas allows. The panel is then too
    // wide, and `loadout_panel_build` turns the mode down.
    const int columns = std::max(1, float_to_int(room / grid.stride()));
    if (columns >= weapons + trinkets) {
        one_row_lay_out(panel, grid);
    } else {
        // No wider than the longer group needs. If five columns fit four weapons and two trinkets,
        // the six do not go in one row, and the rows get four columns.
        rows_lay_out(panel, grid, std::min(columns, std::max(weapons, trinkets)));
    }
    return panel;
}

}  // namespace

LoadoutPanel loadout_panel_build(const Fonts& fonts, const Fighter& fighter, float top,
                                 float bottom) {
    for (const PanelMode mode : card_modes) {
        LoadoutPanel panel = panel_lay_out(fonts, fighter, mode, top);
        if (panel.bounds.w <= max_width && top + panel.bounds.h <= bottom) return panel;
    }
    // Returned even if it reaches below `bottom`, as there is nothing smaller to try.
    return panel_lay_out(fonts, fighter, PanelMode::icons, top);
}

void loadout_panel_draw(const UiContext& context, float alpha, float top) {
    const Fighter& fighter = local_fighter(context);
    const LoadoutPanel panel =
        loadout_panel_build(context.fonts, fighter, top, canvas_size.y - screen_margin);
    // The layout sets a separator only if both kinds hold an item. Otherwise its width stays zero.
    if (panel.separator.w > 0.0f) {
        rect_draw(context.renderer, panel.separator,
                  color_scale_alpha(context.ui.bright_color, alpha));
    }
    for (const ItemKind kind : item_kinds) {
        const ConstItemSlots items = fighter_items(fighter, kind);
        for (int index = 0; index < items.count; ++index) {
            // An empty slot keeps its place in the layout and shows as a hole, so the other slots
            // do not shift.
            if (items.ids[index] == no_item) continue;
            const LoadoutPanel::Slot& slot = panel.slots[index_of(kind)][index];
            if (panel.mode == PanelMode::icons) {
                item_slot_large_draw(context, {.rect = slot.rect,
                                               .alpha = alpha,
                                               .kind = kind,
                                               .item = items.ids[index],
                                               .level = items.slot_levels[index],
                                               .selected = true});
            } else {
                // The frame fills the slot's box, which has the common width and its row's height,
                // and so may be larger than this card's own measure.
                item_card_framed_draw(context, slot.card, mode_font(panel.mode), alpha, slot.rect);
            }
        }
    }
}
