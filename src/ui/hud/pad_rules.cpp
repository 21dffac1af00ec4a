/*
 * Draws a framed card with the hovered pad's match rules next to the mouse, in the pad owner's
 * colour.
 */
#include "ui/hud/pad_rules.hpp"

#include "ui/cards/item_card_draw.hpp"
#include "ui/cards/rules_card.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/widgets/draw.hpp"

void pad_rules_draw(const UiContext& context) {
    const int owner = context.hud.hovered_pad;
    // The hovered slot may be `no_slot`, so it is checked before it indexes the pads.
    if (!index_valid(owner, context.world.count) || context.menu.open) return;

    const Rules& rules = context.world.match.pads[owner].rules;
    const Vec2 padding = {card_padding, card_padding};
    // Padding is counted on both sides here, and the text starts one padding in.
    const Box box = tooltip_place(context.input.mouse_canvas,
                                  rules_card_measure(context.fonts, rules) + padding * 2.0f);
    framed_box_draw(context.renderer, box, fighter_full_color(viewpoint(context), owner));
    rules_card_draw(context, rules, Vec2{box.x, box.y} + padding);
}
