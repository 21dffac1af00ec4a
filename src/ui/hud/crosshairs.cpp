/*
 * Draws one cursor for each local human, placed by the mouse or by the fighter's aim and tinted by
 * cooldown and charge. All drawing is in canvas coordinates, so aim points have the camera taken
 * off first.
 */
#include "ui/hud/crosshairs.hpp"

#include <cmath>

#include "present/scene/weapon_feel.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/menu_state.hpp"
#include "world/items/loadout.hpp"

namespace {

void crosshair_draw(const UiContext& context, Vec2 point, Color color, float flash) {
    animation_draw(
        context.sheets[SheetId::ui], context.renderer, "Crosshair", 0.0f,
        {.color = color, .position = {std::floor(point.x), std::floor(point.y)}, .flash = flash});
}

bool follows_mouse(const UiContext& context, int slot) {
    // With the menu open, the local player's cursor is the menu's pointer, so it follows the mouse
    // even if that player holds a gamepad.
    if (slot == context.seats.local_slot && context.menu.open) return true;
    return context.seats.devices[slot] == keyboard_device &&
           !context.input.device_slots[keyboard_device].aim_from_stick;
}

}  // namespace

void crosshairs_draw(const UiContext& context, Vec2 camera) {
    const Vec2 mouse = context.input.mouse_canvas;
    const std::vector<int> humans = local_humans(context.seats, context.world);
    // With no local human there is no fighter to take a colour or an aim from, but the menu still
    // needs a pointer.
    if (humans.empty()) crosshair_draw(context, mouse, context.ui.bright_color, 0.0f);

    for (const int slot : humans) {
        const Fighter& fighter = context.world.fighters[slot];
        const int weapon = fighter_weapon_slot(fighter, fighter.current_slot);
        const Vec2 point = follows_mouse(context, slot) ? mouse : input_aim(fighter.input) - camera;
        const Vec2 jitter = cursor_jitter_sample(context.world.projectiles, fighter, weapon);
        const Color color = cooldown_tint_apply(fighter, weapon, hud_player_color(context, slot));
        crosshair_draw(context, point + jitter, color, cursor_charge_measure(fighter));
    }
}
