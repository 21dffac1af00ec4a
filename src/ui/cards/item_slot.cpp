/*
 * Draws an item's square in layers, where a later one may cover an earlier one: frame, underline,
 * hover ring, icon, chevrons, digit. The slot's size class picks one entry of `slot_styles`, which
 * sets the border, the icon's name, the chevrons and the digit for the whole draw. One colour,
 * worked out from the hover, selected and underline flags and the slot's alpha, runs through all
 * the layers. Nothing is kept between calls, so the caller passes the full state each time.
 */
#include "ui/cards/item_slot.hpp"

#include <array>
#include <optional>
#include <string>

#include "base/array.hpp"
#include "ui/widgets/draw.hpp"

namespace {

struct SlotStyle {
    std::string_view icon_suffix;  ///< follows the item's name in that of its animation
    float border = 0.0f;           ///< px
    std::string_view chevron;
    float chevron_step = 0.0f;  ///< px
    // Without a font `item_slot_draw` shows no digit, whatever the slot's `digit` is. The tiny
    // style has none.
    std::optional<FontId> digit_font;
    Vec2 digit_offset;
};

/// By `SlotSize`.
constexpr std::array<SlotStyle, 3> slot_styles = {{
    {.icon_suffix = "",
     .border = 2.0f,
     .chevron = "Chevron",
     .chevron_step = 3.0f,
     .digit_font = FontId::small,
     .digit_offset = {4.0f, 2.0f}},
    {.icon_suffix = " Small",
     .border = 2.0f,
     .chevron = "Chevron Small",
     .chevron_step = 2.0f,
     .digit_font = FontId::tiny,
     .digit_offset = {3.0f, 2.0f}},
    {.icon_suffix = " Tiny", .border = 1.0f, .chevron = "Chevron Tiny", .chevron_step = 2.0f},
}};

// All in px.
constexpr float underline_inset = 4.0f;
constexpr float underline_gap = 1.0f;
constexpr float underline_thickness = 2.0f;
constexpr float hover_ring_inset = 3.0f;
constexpr float hover_ring_thickness = 1.0f;

// A digit and a pixel round it, from its text's position. The tiny one must spare its slot's frame.
constexpr Box small_digit_ground = {-1.0f, 1.0f, 6.0f, 9.0f};
constexpr Box tiny_digit_ground = {0.0f, 1.0f, 4.0f, 6.0f};

// The line lies below `rect`, not in it: under a 28 px slot it is 28 - 2 * 4 = 20 px wide and
// reaches from 1 to 3 px below the bottom edge.
void underline_draw(Renderer& renderer, const Box& rect, Color color) {
    rect_draw(renderer,
              {rect.x + underline_inset, rect.y + rect.h + underline_gap,
               rect.w - 2.0f * underline_inset, underline_thickness},
              color);
}

// The ring is what stays visible of a coloured box once a black one, 1 px further in, covers its
// middle. It must therefore be drawn before the icon, which it would hide.
void hover_ring_draw(Renderer& renderer, const ItemSlot& slot, Color color) {
    const Box ring = box_inset(slot.rect, hover_ring_inset);
    rounded_box_draw(renderer, ring, color, frame_border);
    rounded_box_draw(renderer, box_inset(ring, hover_ring_thickness),
                     color_with_alpha(color_black, slot.alpha), frame_border);
}

/// They stack upwards from the bottom right corner.
void chevrons_draw(const WidgetContext& context, const ItemSlot& slot, const SlotStyle& style,
                   Color color) {
    // In a normal slot at (0, 0), level 2 puts three chevrons at x = 25 and y = 25, 22 and 19.
    // Level 0 gives one, and -1 skips the loop.
    Vec2 position = {slot.rect.x + slot.rect.w - style.chevron_step, slot.rect.y + slot.rect.h};
    for (int level = 0; level <= slot.level; ++level) {
        position.y -= style.chevron_step;
        animation_draw(context.sheets[SheetId::ui], context.renderer, style.chevron, 0.0f,
                       {.color = color, .position = position});
    }
}

}  // namespace

void hotkey_digit_draw(const WidgetContext& context, int digit, Vec2 position, Color color,
                       FontId font) {
    const Box& ground = font == FontId::tiny ? tiny_digit_ground : small_digit_ground;
    // The ground takes the text's alpha, so that both fade together.
    rect_draw(context.renderer, {position.x + ground.x, position.y + ground.y, ground.w, ground.h},
              color_with_alpha(color_black, color.a));
    ui_text_draw(context, std::to_string(digit), position, color, {font});
}

void item_slot_draw(const WidgetContext& context, const ItemSlot& slot) {
    const Ui& ui = context.ui;
    const SlotStyle& style = slot_styles[index_of(slot.size_class)];
    // Under pad navigation the mouse is ignored, so a pointer left over a slot does not light it.
    const bool hovered = slot.hoverable && !ui.pad_navigation && mouse_over(context, slot.rect);
    const bool lit = hovered || slot.selected || slot.underline;
    const Color color = color_scale_alpha(lit ? ui.bright_color : ui.dim_color, slot.alpha);

    framed_box_draw(context.renderer, slot.rect, color, style.border);
    if (slot.underline) underline_draw(context.renderer, slot.rect, color);
    if (hovered && slot.size_class == SlotSize::normal) {
        hover_ring_draw(context.renderer, slot, color);
    }
    // An empty slot shows no chevrons even if its level is set, but it can still show a digit.
    if (slot.item != no_item) {
        item_icon_draw(context, slot.kind, slot.item, slot.size_class,
                       {.color = color, .position = box_centre(slot.rect)});
        chevrons_draw(context, slot, style, color);
    }
    if (slot.digit > 0 && style.digit_font) {
        hotkey_digit_draw(context, slot.digit, Vec2{slot.rect.x, slot.rect.y} + style.digit_offset,
                          color, *style.digit_font);
    }
}

// `slot` is a copy, so the changes stay in here. Clearing the underline also takes away the light
// it gives; `selected` still lights the slot.
void item_slot_large_draw(const WidgetContext& context, ItemSlot slot) {
    slot.size_class = SlotSize::normal;
    slot.underline = false;
    item_slot_draw(context, slot);
}

void item_icon_draw(const WidgetContext& context, ItemKind kind, ItemId item, SlotSize size_class,
                    const DrawParams& params) {
    // The sheet must hold an animation under the item's name plus the size's suffix, so a new item
    // needs one for each size in which it is shown.
    const SheetId sheet = kind == ItemKind::weapon ? SheetId::weapon_icons : SheetId::trinkets;
    std::string name(item_name(kind, item));
    name += slot_styles[index_of(size_class)].icon_suffix;
    animation_draw(context.sheets[sheet], context.renderer, name, 0.0f, params);
}
