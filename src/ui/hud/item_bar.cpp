#include "ui/hud/item_bar.hpp"

#include <optional>

#include "ui/cards/item_card_draw.hpp"
#include "ui/cards/item_slot.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/menu/loadout_page.hpp"
#include "world/items/loadout.hpp"

namespace {

// The game shows through the bar, until the mouse rests on a slot.
constexpr float resting_alpha = 0.5f;

ItemSlot bar_slot(const UiContext& context, ItemKind kind, int slot) {
    const Fighter& fighter = local_fighter(context);
    const ConstItemSlots items = fighter_items(fighter, kind);
    const bool in_use =
        kind == ItemKind::weapon ? slot == fighter.current_slot : items.ids[slot] != no_item;
    return {.rect = loadout_bar_slot_rect(context.menu, kind, slot, items.count),
            .size_class = loadout_slot_size_class(context.menu, items.count),
            .kind = kind,
            .item = items.ids[slot],
            .level = items.slot_levels[slot],
            .digit = slot + 1,
            .hoverable = true,
            .selected = in_use,
            .underline = slot == loadout_slot_selected(context, kind)};
}

float bar_slot_alpha(const UiContext& context, ItemKind kind, int slot) {
    if (loadout_tab_open(context.menu)) return 1.0f;
    return mix(resting_alpha, 1.0f, context.hud.slot_fades[index_of(kind)][slot]);
}

/// The card of a filled slot, with the slot's digit.
void tooltip_draw(const UiContext& context, const ItemSlot& slot) {
    ItemCard card = item_card_build(local_fighter(context), slot.kind, slot.item, slot.level);
    card.hotkey_slot = slot.digit - 1;
    item_card_tooltip_draw(context, card);
}

}  // namespace

void item_bar_draw(const UiContext& context) {
    // The card shows in any navigation mode, also where the slot under the mouse does not light up.
    std::optional<ItemSlot> pointed;
    for (const ItemKind kind : item_kinds) {
        for (int index = 0; index < fighter_items(local_fighter(context), kind).count; ++index) {
            const ItemSlot slot = bar_slot(context, kind, index);
            overlay_begin(context.renderer);
            item_slot_draw(context, slot);
            overlay_end(context.renderer, bar_slot_alpha(context, kind, index));
            if (slot.item != no_item && mouse_over(context, slot.rect)) pointed = slot;
        }
    }
    if (pointed && !context.menu.open) tooltip_draw(context, *pointed);
}
