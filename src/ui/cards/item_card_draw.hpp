// Measuring and drawing an item card: in a frame, beside the mouse, or in a scroll area.
#pragma once

#include "ui/cards/item_card.hpp"
#include "ui/widgets/scroll.hpp"
#include "ui/widgets/ui.hpp"

constexpr float card_padding = 6.0f;  // px from a card's outer edge to its content

/// The table that a card's rows make. The columns' places count from the labels' left edge.
struct LegendLayout {
    Vec2 size;  ///< zero without rows
    float value_x = 0.0f;
    float charged_x = 0.0f;
};

LegendLayout legend_width_measure(const Fonts& fonts, const ItemCard& card, FontId font);

/// The font in which the card's table is no wider than that. Where even the tiny one is too wide,
/// the next level's texts are moved to rows of their own.
FontId legend_fit(const Fonts& fonts, ItemCard& card, float width);

/// The size of the card's texts.
Vec2 item_card_measure(const Fonts& fonts, const ItemCard& card, FontId font);

/// The size of a frame that holds the texts and the icon.
Vec2 item_card_frame_measure(const Fonts& fonts, const ItemCard& card, FontId font);

/// The texts alone.
void item_card_draw(const WidgetContext& context, const ItemCard& card, FontId font, float alpha,
                    Vec2 position);

/// The icon or the fashion item, and the hotkey's digit.
void item_card_icon_draw(const WidgetContext& context, const ItemCard& card, Color color,
                         Vec2 centre);

/// The frame, the texts in it, and the icon in its top right corner.
void item_card_framed_draw(const WidgetContext& context, const ItemCard& card, FontId font,
                           float alpha, const Box& box);

/// Where a tooltip of that size goes: below and right of the mouse, as far as the canvas allows.
Box tooltip_place(Vec2 mouse, Vec2 size);

void item_card_tooltip_draw(const WidgetContext& context, const ItemCard& card);

/// Last in a menu frame: shows the hint that `hover_hint` asked for, if any.
void hover_hint_draw(const WidgetContext& context);

void item_card_scroll_draw(const WidgetContext& context, ScrollArea& area, const ItemCard& card,
                           const Box& view);
