/*
 * Draws the chosen saved loadout with its Save and Load buttons, and the line of item icons that
 * other pages can use as well. `loadouts_page` lets the spinner set `loadout_shown`, then hands
 * the matching index to the buttons and to the contents. A card for the item under the mouse goes
 * back to the caller through `hover`, which stays untouched when the mouse is on none.
 */
#include "ui/menu/saved_loadouts.hpp"

#include <cmath>

#include "base/text.hpp"
#include "online/members.hpp"
#include "profile/loadouts.hpp"
#include "ui/cards/item_slot.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float button_gap = 4.0f;     // px
constexpr float icon_radius = 8.0f;    // px
constexpr float icon_spacing = 20.0f;  // px, across and down
constexpr float first_line_y = 26.0f;  // px from the block's top to the middle of the weapons

// The sandbox allows loading at any time. Elsewhere a spectator can't load, and a player needs at
// least one kind of item to be editable and must not have readied yet.
bool loading_allowed(const UiContext& context) {
    const Match& match = context.world.match;
    if (match.phase == MatchPhase::sandbox) return true;
    if (local_spectating(context.online)) return false;
    return (kind_editable(match, ItemKind::weapon) || kind_editable(match, ItemKind::trinket)) &&
           !match.readied[context.seats.local_slot];
}

void loadout_buttons(const UiContext& context, int index, Box room) {
    Profile& profile = context.profile;
    const Match& match = context.world.match;
    if (match.phase == MatchPhase::sandbox) {
        // Save and Load share the room. With 101 px, each gets floor(97 / 2) = 48 px and Load
        // starts 52 px in. Outside the sandbox there is no Save, and Load takes the whole width.
        room.w = std::floor((room.w - button_gap) * 0.5f);
        if (button(context, "Save", room)) loadout_store(profile, local_fighter(context), index);
        room.x += room.w + button_gap;
    } else {
        room.w = std::floor(room.w);
    }
    const bool active = !loadout_empty(profile.loadouts[index]) && loading_allowed(context);
    if (button_if(context, active, "Load", room)) loadout_select(profile, match, index);
}

void loadout_contents(const UiContext& context, ItemCard& hover, const Loadout& loadout,
                      Vec2 corner) {
    if (loadout_empty(loadout))
        label(context, "Nothing saved", corner + Vec2{0.0f, menu_row_height});
    Vec2 line = corner + Vec2{0.0f, first_line_y};
    for (const ItemKind kind : item_kinds) {
        const SavedSlots& slots = saved_slots(loadout, kind);
        for (int slot = 0; slot < slots.count; ++slot) {
            // An empty slot is passed over but keeps its place, since `slot` also sets the icon's
            // position. Items in slots 0 and 2 are drawn with a gap between them.
            if (slots.ids[slot] == no_item) continue;
            listed_item_draw(context, hover, kind, slots.ids[slot], slots.levels[slot], line, slot);
        }
        line.y += icon_spacing;
    }
}

}  // namespace

void loadouts_page(const UiContext& context, ItemCard& hover, const Box& row) {
    Profile& profile = context.profile;
    const Box chooser = row_part(row, narrow_label_width, form_spinner_width);
    label(context, text_format("Shift + %d to Equip", profile.loadout_shown), box_corner(row));
    spinner_int(context, profile.loadout_shown, chooser, {.range = {1.0f, loadout_count}});

    // Taken after the spinner, so the buttons and contents follow a change in the same frame. The
    // number shown counts from 1 and the array from 0.
    const int index = profile.loadout_shown - 1;
    const float used = narrow_label_width + chooser.w + button_gap;
    loadout_buttons(context, index, row_part(row, used, row.w - used));
    loadout_contents(context, hover, profile.loadouts[index], box_corner(chooser));
}

void listed_item_draw(const UiContext& context, ItemCard& hover, ItemKind kind, ItemId id,
                      int level, Vec2 line, int place) {
    // The first icon's left edge sits on `line`: place 0 has its middle 8 px in, and place 2 has
    // it 8 + 2 * 20 = 48 px in.
    const Vec2 centre = line + Vec2{icon_radius + icon_spacing * to_float(place), 0.0f};
    item_icon_draw(context, kind, id, SlotSize::small,
                   {.color = context.ui.bright_color, .position = centre});
    // A negative inset grows the empty box at the middle by the radius on each side, into a 16 by
    // 16 px target.
    if (mouse_over(context, box_inset({centre.x, centre.y, 0.0f, 0.0f}, -icon_radius))) {
        hover = item_card_build(local_fighter(context), kind, id, level);
    }
}
