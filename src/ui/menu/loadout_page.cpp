/*
 * Draws the loadout tabs and lets the focus select and equip on them. loadout_page settles the
 * grid's scroll first, then registers the grid cells and the bar's slots for focus, which may
 * change the selection and the choice of card in the Menu. card_subject turns that state into the
 * one item that the info panel shows, so it has to run after both. Levels are changed from the
 * panel's foot, where level_editable allows it.
 */
#include "ui/menu/loadout_page.hpp"

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "ui/cards/item_card_draw.hpp"
#include "ui/widgets/focus.hpp"
#include "ui/widgets/widgets.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float min_thumb_height = 8.0f;  // px
constexpr float level_text_gap = 4.0f;    // px between the level's text and each of its buttons
constexpr int card_keys_per_kind = 456;   // more than there are items

// The identities of the level buttons.
constexpr char level_down_id[] = "level down";
constexpr char level_up_id[] = "level up";

int grid_row_count(ItemKind kind) {
    // Rounds up, so that a partly filled last row counts. With 8 columns, 17 items give (17 + 7) /
    // 8 = 3 rows.
    return (item_id_count(kind) + menu_layout.columns - 1) / menu_layout.columns;
}

int grid_max_scroll(ItemKind kind) {
    // The furthest scroll still fills the view: 10 rows with 6 visible stop at 4, and a grid that
    // fits stays at 0.
    return std::max(0, grid_row_count(kind) - menu_layout.rows);
}

void grid_follow_focus(const UiContext& context, ItemKind kind) {
    int& scroll = context.menu.grid_scroll[index_of(kind)];
    const int before = scroll;
    scroll =
        std::clamp(scroll + pad_scroll(context.ui, menu_layout.grid), 0, grid_max_scroll(kind));
    // At either end the clamp leaves the scroll as it was, and then no retry is asked for.
    if (scroll != before) focus_retry(context.ui);
}

void item_grid(const UiContext& context, ItemKind kind) {
    Menu& menu = context.menu;
    ItemId& selection = menu.grid_selection[index_of(kind)];
    const ConstItemSlots items = fighter_items(local_fighter(context), kind);
    for (ItemId item = 0; item < item_id_count(kind); ++item) {
        const std::optional<Box> cell = loadout_grid_cell(menu, kind, item);
        if (!cell) continue;

        // The address of the kind's selection sets these cells apart from other widgets, and the
        // item number sets them apart from each other.
        const FocusEntry entry = {
            .box = *cell, .id = {&selection, item}, .default_focus = item == selection};
        if (focus_register(context.ui, entry)) {
            // Focus that merely rests on the selected cell leaves a slot's card open; only a move
            // to another item closes it.
            if (item != selection) menu.card_slot = no_slot;
            selection = item;
            // loadout_equip_toggle acts on the selected grid item, so the selection must be stored
            // before this call.
            if (context.ui.confirm) loadout_equip_toggle(context);
        }
        item_slot_draw(context, {.rect = *cell,
                                 .kind = kind,
                                 .item = item,
                                 .level = items.owned_levels[item],
                                 .hoverable = true,
                                 .selected = item == selection});
    }
}

/// The slots themselves are the item bar's, which is drawn after the menu.
void slot_bar_focus(const UiContext& context, ItemKind kind) {
    Menu& menu = context.menu;
    const ConstItemSlots items = fighter_items(local_fighter(context), kind);
    for (int slot = 0; slot < items.count; ++slot) {
        const FocusEntry entry = {.box = loadout_bar_slot_rect(menu, kind, slot, items.count),
                                  .id = {items.ids.data(), slot}};
        // The slot is registered before it is tested, so an empty one can still hold the focus. It
        // has no card to show and nothing to take off, hence the skip.
        if (!focus_register(context.ui, entry) || items.ids[slot] == no_item) continue;

        menu.card_slot = slot;
        menu.card_kind = kind;
        menu.card_tab = menu.tab;
        if (context.ui.confirm && kind_editable(context.world.match, kind)) {
            loadout_equip(context, kind, slot, no_item);
        }
    }
}

void grid_scroll_bar_draw(const UiContext& context, ItemKind kind) {
    const Box& track = menu_layout.grid_scroll_bar;
    Box thumb = track;
    // When everything fits, the thumb keeps the full size of the track and the division by
    // max_scroll is avoided. Otherwise, with 4 of 10 rows shown on a 100 px track, the thumb is 40
    // px high, and scroll 3 of 6 puts it 3 * 60 / 6 = 30 px down.
    if (const int max_scroll = grid_max_scroll(kind); max_scroll > 0) {
        const float share_shown = to_float(menu_layout.rows) / to_float(grid_row_count(kind));
        const float scroll = to_float(context.menu.grid_scroll[index_of(kind)]);
        thumb.h = std::max(min_thumb_height, track.h * share_shown);
        thumb.y = std::round(track.y + scroll * (track.h - thumb.h) / to_float(max_scroll));
    }
    rect_draw(context.renderer, track, context.ui.dim_color);
    rect_draw(context.renderer, thumb, context.ui.bright_color);
}

/// What the info panel tells about.
struct CardSubject {
    ItemKind kind = ItemKind::weapon;
    ItemId item = no_item;
    int level = 0;
    int slot = no_slot;  ///< none for an item of the grid
};

CardSubject card_subject(const UiContext& context, ItemKind grid_kind) {
    Menu& menu = context.menu;
    const Fighter& fighter = local_fighter(context);
    // The slot is cleared for good and not just ignored, so going back to the earlier tab does not
    // bring its card back.
    if (menu.card_tab != menu.tab) menu.card_slot = no_slot;

    const ConstItemSlots slots = fighter_items(fighter, menu.card_kind);
    // The slot is checked again on each call, as its item may have been taken off since the card
    // was chosen. The panel then falls back to the grid's selection.
    if (const int slot = menu.card_slot;
        index_valid(slot, slots.count) && slots.ids[slot] != no_item) {
        return {menu.card_kind, slots.ids[slot], slots.slot_levels[slot], slot};
    }
    const ItemId item = menu.grid_selection[index_of(grid_kind)];
    // While a kind cannot be edited, the fighter's levels are those of the match. The grid item
    // then shows the menu's copy, which holds the level for the sandbox.
    const int level = kind_editable(context.world.match, grid_kind)
                          ? fighter_items(fighter, grid_kind).owned_levels[item]
                          : menu.level_copy[grid_kind][item];
    return {grid_kind, item, level};
}

/// A match sets the levels of its own items, but those for the sandbox can always be changed.
bool level_editable(const Match& match, const CardSubject& subject) {
    // Outside the sandbox, the one case left is a grid item whose kind the match does not let the
    // player edit. That is the same condition under which card_subject takes the level from the
    // menu's copy, so the buttons change the number that is on show.
    return match.phase == MatchPhase::sandbox ||
           (subject.slot == no_slot && !kind_editable(match, subject.kind));
}

void level_button(const UiContext& context, const CardSubject& subject, int delta, Vec2 position) {
    const Box box = {position.x, position.y, widget_height, widget_height};
    // A step that would leave the range turns its button off: minus at level 0, plus at
    // item_level_count - 1.
    active_set(context.ui, index_valid(subject.level + delta, item_level_count));
    const bool pressed = delta < 0 ? button(context, "-", box, {level_down_id})
                                   : button(context, "+", box, {level_up_id});
    // Has to come before the early return, or the widgets that follow would inherit the inactive
    // state.
    active_set(context.ui, true);
    if (!pressed) return;

    if (subject.slot != no_slot) {
        loadout_slot_level_step(context, subject.kind, subject.slot, delta);
    } else {
        // No pointer is passed, so the change goes to the selected grid item and not to a slot
        // under the mouse.
        loadout_slot_level_change(context, delta);
    }
}

/// The level between a minus and a plus button, at the foot of the info panel.
void level_line(const UiContext& context, const CardSubject& subject) {
    const bool sandbox = context.world.match.phase == MatchPhase::sandbox;
    // Levels count from 0 in the data and from 1 on the screen.
    const std::string text =
        text_format(sandbox ? "Level %d" : "Sandbox Level %d", subject.level + 1);
    const Box& panel = menu_layout.info_panel;
    // The width takes in both buttons and their gaps, so the line is centred as a whole and its
    // ends are where the buttons go.
    const float width = ui_text_width(context, text) + 2.0f * (widget_height + level_text_gap);
    const Box line = {std::round(panel.x + (panel.w - width) / 2.0f),
                      panel.y + panel.h - widget_height, width, widget_height};

    level_button(context, subject, -1, {line.x, line.y});
    level_button(context, subject, 1, {line.x + line.w - widget_height, line.y});
    ui_text_draw_in(context, text, line, context.ui.bright_color);
}

void info_panel(const UiContext& context, const CardSubject& subject) {
    Menu& menu = context.menu;
    // The offset per kind keeps equal item ids apart: item 5 of the kind with value 1 gets 5 + 456
    // = 461. Level and slot are left out of the key, so changing a level does not throw the reader
    // back to the top of the card.
    const int key = subject.item + card_keys_per_kind * static_cast<int>(subject.kind);
    if (key != menu.card_key) menu.info_scroll.offset = 0.0f;
    menu.card_key = key;

    const bool editable = level_editable(context.world.match, subject);
    const ItemCard card = item_card_build(local_fighter(context), subject.kind, subject.item,
                                          subject.level, editable);
    Box view = menu_layout.info_panel;
    // The card gives up a row at its foot, so that the scrolled text does not run under the level
    // buttons.
    if (editable) view.h -= menu_row_height;
    item_card_scroll_draw(context, menu.info_scroll, card, view);
    if (editable) level_line(context, subject);
}

}  // namespace

void loadout_page(const UiContext& context) {
    const ItemKind kind = tab_kind(context.menu.tab);
    // The cells are placed by the scroll value, so it has to be final before item_grid asks for
    // them.
    grid_follow_focus(context, kind);
    item_grid(context, kind);
    for (const ItemKind slot_kind : item_kinds) slot_bar_focus(context, slot_kind);
    grid_scroll_bar_draw(context, kind);
    rect_draw(context.renderer, menu_layout.divider, context.ui.bright_color);
    info_panel(context, card_subject(context, kind));
}
