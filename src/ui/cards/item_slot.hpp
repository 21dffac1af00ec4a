// The framed square that shows an item: its icon, a chevron for each level, and its hotkey.
#pragma once

#include "present/render/primitives.hpp"
#include "ui/widgets/ui.hpp"
#include "world/items/items.hpp"

/// Each has its own icons, drawn for a square of 28, 20 or 12 px.
enum class SlotSize { normal, small, tiny };

constexpr float item_slot_side = 28.0f;  // px, at the normal size
constexpr float item_slot_gap = 4.0f;    // px between neighbours, at the normal size

struct ItemSlot {
    Box rect;
    float alpha = 1.0f;
    SlotSize size_class = SlotSize::normal;
    ItemKind kind = ItemKind::weapon;
    ItemId item = no_item;
    int level = -1;          ///< counted from 0; -1 shows no chevron
    int digit = 0;           ///< 0 for none
    bool hoverable = false;  ///< it lights up under the mouse
    bool selected = false;   ///< it is lit
    bool underline = false;  ///< it is lit and underlined
};

/// It only draws: clicks are the caller's.
void item_slot_draw(const WidgetContext& context, const ItemSlot& slot);

/// Always at the normal size, and never underlined.
void item_slot_large_draw(const WidgetContext& context, ItemSlot slot);

/// The icon alone, centred on the position.
void item_icon_draw(const WidgetContext& context, ItemKind kind, ItemId item, SlotSize size_class,
                    const DrawParams& params);

/// On a black ground, since a text's outline alone is lost against an icon of the same colour.
void hotkey_digit_draw(const WidgetContext& context, int digit, Vec2 position, Color color,
                       FontId font = FontId::small);
