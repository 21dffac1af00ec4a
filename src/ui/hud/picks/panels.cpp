/*
 * Draws one item picker for each local player and turns that player's input into equip commands in
 * the same pass. pick_panels_draw lays the panels out and calls pick_panel_draw for each player,
 * which settles the item kind, builds a Panel around the player's lasting PickCursor, moves the
 * cursor and only then draws. The title, the grid and the equipped slots read that cursor and the
 * two colours in context.ui, so both must be set first. Mouse clicks are handled while the cells
 * are drawn, digits and pad buttons after them.
 */
#include "ui/hud/picks/panels.hpp"

#include <algorithm>
#include <cmath>

#include "input/queries.hpp"
#include "ui/cards/item_slot.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/players/cards.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/menu_state.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr int max_panel_columns = 2;

/// The measures of a panel's grid, and of the row of equipped slots below it, in px.
struct GridStyle {
    SlotSize size_class;
    float cell;
    float pitch;
    float top;        ///< below the panel's
    float slots_gap;  ///< above the equipped slots
};

/// For one, two and three rows of panels: the first that fits is used.
constexpr std::array<GridStyle, 3> grid_styles = {{
    {.size_class = SlotSize::normal, .cell = 28, .pitch = 32, .top = 20, .slots_gap = 4},
    {.size_class = SlotSize::small, .cell = 20, .pitch = 23, .top = 20, .slots_gap = 8},
    {.size_class = SlotSize::small, .cell = 20, .pitch = 21, .top = 17, .slots_gap = 2},
}};

struct Grid {
    GridStyle style;
    Vec2 corner;
    int columns = 1;
    float slots_y = 0.0f;
};

/// The panel that is being drawn.
struct Panel {
    int player;  ///< the fighter's slot
    int device;
    PickCursor& cursor;
    ConstItemSlots slots;  ///< of the cursor's kind
    Grid grid;

    // The mouse belongs to whoever plays on the keyboard; the other panels ignore hovering, clicks
    // and digit keys.
    bool has_mouse() const { return device == keyboard_device; }
};

// Stops at the first style whose equipped slots still end inside the frame; if none does, the loop
// runs out and the last style stays. With 200 px of width after the gap and 20 items, the first
// style gives 200 / 32 = 6 columns and 4 rows of 32 px, so the slots start 20 + 128 + 4 = 152 px
// below the panel's top and need 28 px more.
Grid grid_fit(const Box& panel, int item_count) {
    Grid grid;
    for (const GridStyle& style : grid_styles) {
        grid.style = style;
        grid.corner = {panel.x + hud_gap, panel.y + style.top};
        // At least one column even in a very narrow panel, since grid_draw divides by this number.
        grid.columns = std::max(1, float_to_int((panel.w - hud_gap) / style.pitch));
        const float height = to_float(rows_needed(item_count, grid.columns)) * style.pitch;
        grid.slots_y = grid.corner.y + height + style.slots_gap;
        if (grid.slots_y + style.cell <= panel.y + panel.h - frame_border) break;
    }
    return grid;
}

// Takes y rather than a row, because the equipped slots share the grid's columns but lie at
// slots_y, off its rows.
Box cell_box(const Grid& grid, int column, float y) {
    return {grid.corner.x + to_float(column) * grid.style.pitch, y, grid.style.cell,
            grid.style.cell};
}

bool both_kinds_picked(const Match& match) {
    return kind_editable(match, ItemKind::weapon) && kind_editable(match, ItemKind::trinket);
}

// With only one kind open, the cursor is forced onto it, whatever it held before. With both open,
// either bumper toggles, as there are just two kinds to step through. The cursor's item is not
// touched here, so it may lie beyond the new kind's last item until cursor_move clamps it.
void kind_update(const UiContext& context, int device, ItemKind& kind) {
    const Match& match = context.world.match;
    if (!both_kinds_picked(match)) {
        kind = kind_editable(match, ItemKind::trinket) ? ItemKind::trinket : ItemKind::weapon;
    } else if (pad_button_pressed(context.input, device, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER) ||
               pad_button_pressed(context.input, device, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)) {
        kind = kind == ItemKind::weapon ? ItemKind::trinket : ItemKind::weapon;
    }
}

// Left and right step by one item, up and down by a whole row, and opposite directions cancel out.
// In 6 columns, down takes item 8 to 14, while up from item 2 gives -4 and lands on 0. The clamp
// matters even without a step: after a change of kind it brings the item back into range before
// title_draw looks up its name. The kind must have at least one item, or the clamp's bounds would
// cross.
void cursor_move(const Input& input, const Panel& panel) {
    const std::uint32_t directions = nav_directions(input, panel.device);
    const auto axis = [&](std::uint32_t back, std::uint32_t forth) {
        return static_cast<int>((directions & forth) != 0) -
               static_cast<int>((directions & back) != 0);
    };
    const int step = axis(nav_left, nav_right) + axis(nav_up, nav_down) * panel.grid.columns;
    panel.cursor.item =
        std::clamp(panel.cursor.item + step, 0, item_id_count(panel.cursor.kind) - 1);
}

/// `no_item` empties the slot.
void pick_command_send(const UiContext& context, const Panel& panel, int slot, ItemId item) {
    equip_command_send(context, panel.device, panel.cursor.kind, slot, item);
}

// The slot comes from the fighter's loadout, not from anything the panel highlights; only the item
// is the cursor's.
void highlighted_equip(const UiContext& context, const Panel& panel) {
    const int slot = loadout_slot_to_fill(context.world.fighters[panel.player], panel.cursor.kind);
    pick_command_send(context, panel, slot, panel.cursor.item);
}

// Searches back from the end past empty slots: with three slots of which only the last is empty,
// the second is emptied. Repeated presses thus clear the loadout from the back, and with nothing
// equipped no command is sent.
void last_unequip(const UiContext& context, const Panel& panel) {
    int slot = panel.slots.count - 1;
    while (slot >= 0 && panel.slots.ids[slot] == no_item) --slot;
    if (slot >= 0) pick_command_send(context, panel, slot, no_item);
}

void title_draw(const UiContext& context, const Panel& panel, const Box& box) {
    const Match& match = context.world.match;
    const Box inner = box_inset(box, hud_gap);
    const bool ready = match.readied[panel.player];
    const std::string_view status = ready ? "Ready!" : "Not Ready";
    const float status_x = inner.x + inner.w - ui_text_width(context, status);
    ui_text_draw(context, status, {status_x, inner.y},
                 ready ? context.ui.bright_color : context.ui.dim_color);

    std::string choice = panel.cursor.kind == ItemKind::weapon ? " - Weapons" : " - Trinkets";
    choice += both_kinds_picked(match) ? " (Bumpers): " : ": ";
    choice += item_name(panel.cursor.kind, panel.cursor.item);
    // The status and the choice keep their full width, and the name alone is shortened to what is
    // left between them.
    const float name_room = status_x - hud_gap - inner.x - ui_text_width(context, choice);
    const std::string name = name_shorten(context.fonts, FontId::small,
                                          player_display_name(context, panel.player), name_room);
    ui_text_draw(context, name + choice, {inner.x, inner.y}, context.ui.bright_color);
}

void grid_draw(const UiContext& context, const Panel& panel) {
    const Grid& grid = panel.grid;
    for (ItemId item = 0; item < item_id_count(panel.cursor.kind); ++item) {
        const float y = grid.corner.y + to_float(item / grid.columns) * grid.style.pitch;
        const Box box = cell_box(grid, item % grid.columns, y);
        item_slot_draw(context, {.rect = box,
                                 .size_class = grid.style.size_class,
                                 .kind = panel.cursor.kind,
                                 .item = item,
                                 .level = 0,
                                 .hoverable = panel.has_mouse(),
                                 .selected = item == panel.cursor.item});
        // The cell is already drawn by now, so a newly hovered one shows as selected from the next
        // draw on. As this runs after cursor_move, a mouse resting on a cell wins over the
        // direction keys.
        if (!panel.has_mouse() || !mouse_over(context, box)) continue;
        // Set before the click is handled, because highlighted_equip sends the cursor's item.
        panel.cursor.item = item;
        if (context.input.left_click) highlighted_equip(context, panel);
    }
}

void equipped_draw(const UiContext& context, const Panel& panel) {
    for (int slot = 0; slot < panel.slots.count; ++slot) {
        const Box box = cell_box(panel.grid, slot, panel.grid.slots_y);
        item_slot_draw(context, {.rect = box,
                                 .size_class = panel.grid.style.size_class,
                                 .kind = panel.cursor.kind,
                                 .item = panel.slots.ids[slot],
                                 .level = 0,
                                 .digit = slot + 1,
                                 .hoverable = panel.has_mouse(),
                                 .selected = panel.slots.ids[slot] != no_item});
        if (!panel.has_mouse() || !mouse_over(context, box)) continue;
        // Unlike a click in the grid, this names the slot itself, so an item already there can be
        // replaced on purpose.
        if (context.input.left_click) pick_command_send(context, panel, slot, panel.cursor.item);
        if (context.input.right_click) pick_command_send(context, panel, slot, no_item);
    }
}

void buttons_handle(const UiContext& context, const Panel& panel) {
    const Input& input = context.input;
    // digit_frame counts from zero, one less than the digit drawn on the slot, and anything
    // outside the slots is ignored.
    if (panel.has_mouse() && index_valid(input.digit_frame, panel.slots.count)) {
        pick_command_send(context, panel, input.digit_frame, panel.cursor.item);
    }
    if (pad_button_pressed(input, panel.device, SDL_GAMEPAD_BUTTON_SOUTH)) {
        highlighted_equip(context, panel);
    }
    if (pad_button_pressed(input, panel.device, SDL_GAMEPAD_BUTTON_EAST)) {
        last_unequip(context, panel);
    }
}

// The order matters: the kind decides which slots and how many grid cells the Panel gets, the
// grid's columns decide how far the cursor moves, and the drawing needs the settled cursor. The
// buttons come last, so they act on an item hovered in this same pass.
void pick_panel_draw(const UiContext& context, int player, const Box& box) {
    const int device = context.seats.devices[player];
    const Fighter& fighter = context.world.fighters[player];
    // A reference into the HUD's state, which is how the kind and the item last from one draw to
    // the next.
    PickCursor& cursor = context.hud.picks[player];
    kind_update(context, device, cursor.kind);
    const Panel panel = {.player = player,
                         .device = device,
                         .cursor = cursor,
                         .slots = fighter_items(fighter, cursor.kind),
                         .grid = grid_fit(box, item_id_count(cursor.kind))};
    cursor_move(context.input, panel);

    context.ui.bright_color = hud_player_color(context, player);
    context.ui.dim_color = color_half(context.ui.bright_color);
    framed_box_draw(context.renderer, box, context.ui.bright_color);
    title_draw(context, panel, box);
    grid_draw(context, panel);
    equipped_draw(context, panel);
    buttons_handle(context, panel);
}

}  // namespace

bool pick_panels_shown(const UiContext& context) {
    const Match& match = context.world.match;
    return screen_shared(context) && !context.menu.open &&
           (kind_editable(match, ItemKind::weapon) || kind_editable(match, ItemKind::trinket));
}

// Expects pick_panels_shown to have held, which means at least two local players and so no
// division by zero columns. Three players get two columns and two rows, with the third at index 2
// in column 0 of row 1.
void pick_panels_draw(const UiContext& context, float top) {
    const std::vector<int> humans = local_humans(context.seats, context.world);
    const int count = static_cast<int>(humans.size());
    const int columns = std::min(count, max_panel_columns);
    const Vec2 size = {card_share(hud_area.w, columns),
                       card_share(hud_bottom - top, rows_needed(count, max_panel_columns))};

    // pick_panel_draw overwrites these with each player's own colours, so they are kept here and
    // put back for whatever is drawn next.
    const Color bright = context.ui.bright_color;
    const Color dim = context.ui.dim_color;
    for (int index = 0; index < count; ++index) {
        const float x = hud_area.x + to_float(index % columns) * (size.x + hud_gap);
        const float y = top + to_float(index / columns) * (size.y + hud_gap);
        pick_panel_draw(context, humans[index],
                        {std::round(x), std::round(y), std::floor(size.x), std::floor(size.y)});
    }
    context.ui.bright_color = bright;
    context.ui.dim_color = dim;
}
