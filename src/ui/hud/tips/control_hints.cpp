/*
 * Teaches the controls by listing them until the player has used them. The learning step watches
 * the local fighter and the open panels, records what was used as bits in the profile, and moves
 * the fades kept in the HUD state. The box and the drawing both pack the hints into rows anew from
 * those fades, so they agree on the layout as long as the fades do not change between the two
 * calls.
 */
#include "ui/hud/tips/control_hints.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "online/chat.hpp"
#include "online/members.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

// A learned hint is gone after about 30 ticks.
constexpr float fade_per_tick = 1.0f / 30.0f;
constexpr float max_row_width = 360.0f;  // px
constexpr std::string_view separator = "   ";

struct HintDef {
    ControlHint hint;
    Action action;
    std::string_view label;
};

// The order here is the order on screen. `action` names the key to show, and `hint_followed` also
// tests it for the hints that have no case of their own there.
constexpr std::array<HintDef, control_hint_count> hint_table = {{
    {.hint = ControlHint::move, .action = Action::left, .label = "Move"},
    {.hint = ControlHint::jump, .action = Action::jump, .label = "Jump"},
    {.hint = ControlHint::down, .action = Action::down, .label = "Crouch / Drop"},
    {.hint = ControlHint::attack, .action = Action::attack, .label = "Attack"},
    {.hint = ControlHint::charge, .action = Action::charge, .label = "Charged Attack"},
    {.hint = ControlHint::menu, .action = Action::menu, .label = "Menu"},
    {.hint = ControlHint::reset, .action = Action::ready, .label = "Reset"},
    {.hint = ControlHint::chat, .action = Action::chat, .label = "Chat"},
}};

// Most hints count as followed while their button is held. Those with a case of their own need
// more than the one button: either direction for moving, a full charge for charging, and for the
// menu and the chat that they are really open.
bool hint_followed(const UiContext& context, const HintDef& def) {
    const Fighter& fighter = local_fighter(context);
    switch (def.hint) {
        case ControlHint::move:
            return fighter_button_held(fighter, Action::left) ||
                   fighter_button_held(fighter, Action::right);
        case ControlHint::charge: return fighter.charge >= 1.0f;
        case ControlHint::menu: return context.menu.open;
        case ControlHint::chat: return context.online.chat.open;
        default: return fighter_button_held(fighter, def.action);
    }
}

// With keys named A and D, the first hint reads "A/D: Move". The names come from the current
// bindings, so a rebound key shows at once.
std::string hint_text(const Input& input, const HintDef& def) {
    std::string keys = binding_name(input, def.action);
    if (def.hint == ControlHint::move) keys += "/" + binding_name(input, Action::right);
    if (def.hint == ControlHint::charge) keys = "Hold " + keys;
    return keys + ": " + std::string(def.label);
}

struct PlacedHint {
    std::string text;
    float x = 0.0f;  ///< from the start of its row
    float alpha = 0.0f;
};

struct HintRow {
    std::vector<PlacedHint> hints;
    float width = 0.0f;
};

// Fills rows greedily in table order, leaving out hints that have faded away and, outside a
// session, the chat hint. Those take no room, so the rest close up.
std::vector<HintRow> hint_rows_pack(const UiContext& context) {
    const float gap = ui_text_width(context, separator);
    std::vector<HintRow> rows;
    for (const HintDef& def : hint_table) {
        const float alpha = context.hud.hint_fades[index_of(def.hint)];
        if (alpha <= 0.0f) continue;
        if (def.hint == ControlHint::chat && !context.online.session.active) continue;

        const std::string text = hint_text(context.input, def);
        const float width = ui_text_width(context, text);
        // A row of 300 px with a gap of 10 and a text of 60 would reach 370, so the text starts a
        // new row. The test for an empty list must come first, as `back()` needs a row. A text
        // wider than the limit still gets a row to itself.
        if (rows.empty() || rows.back().width + gap + width > max_row_width) rows.emplace_back();
        HintRow& row = rows.back();
        // The gap goes only between hints, so that a row's width has no trailing space to put its
        // centring off.
        const float x = row.hints.empty() ? 0.0f : row.width + gap;
        row.hints.push_back({.text = text, .x = x, .alpha = alpha});
        row.width = x + width;
    }
    return rows;
}

}  // namespace

void control_hints_learn(const UiContext& context) {
    Profile& profile = context.profile;
    for (const HintDef& def : hint_table) {
        // Reads the profile anew at each call, so that a hint learned in this tick also starts to
        // fade in this tick.
        const auto learned = [&] { return (profile.hints_learned & hint_bit(def.hint)) != 0; };
        // Testing `learned` first means that the profile is marked dirty once per hint, not on
        // every press. Nothing is learned while spectating.
        if (!learned() && hint_followed(context, def) && !local_spectating(context.online)) {
            profile.hints_learned |= hint_bit(def.hint);
            profile.dirty = true;
        }
        float& fade = context.hud.hint_fades[index_of(def.hint)];
        // A hint that is not learned is set straight to full opacity, so clearing its bit in the
        // profile brings it back without a fade.
        fade = learned() ? std::max(0.0f, fade - fade_per_tick) : 1.0f;
    }
}

Box control_hints_box(const UiContext& context) {
    Vec2 size;
    for (const HintRow& row : hint_rows_pack(context)) {
        // The widest row sets the width and each row adds its height: rows of 300 and 200 px give
        // a box of 300 by 24.
        size = {std::max(size.x, row.width), size.y + hud_row};
    }
    return {hud_centre_x - size.x * 0.5f, hud_bottom - size.y, size.x, size.y};
}

void control_hints_draw(const UiContext& context) {
    const std::vector<HintRow> rows = hint_rows_pack(context);
    // The rows end at the HUD's bottom margin, so the first one starts higher the more of them
    // there are.
    float y = hud_bottom - hud_row * static_cast<float>(rows.size());
    for (const HintRow& row : rows) {
        const float left = std::round((canvas_size.x - row.width) * 0.5f);
        for (const PlacedHint& hint : row.hints) {
            ui_text_draw(context, hint.text, {left + hint.x, y},
                         color_scale_alpha(context.ui.bright_color, hint.alpha));
        }
        y += hud_row;
    }
}
