/*
 * Draws the weapons in a fighter's hands and keeps muzzle flashes attached to them. Each hand
 * takes the same path: its item slot is checked, colour, place and angle are worked out, and then
 * a frame is chosen from the weapon's state, with an icon standing in where the sheet has no such
 * animation. Main and off hands have separate entry points, so that the caller can draw the body
 * between them. Weapons and flashes take their angle from the same function, so both follow aim
 * and kick alike.
 */
#include "present/scene/held_weapons.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "present/scene/weapon_feel.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/projectile_list.hpp"

namespace {

// Hands are numbered from 0, and off hands start at 1.
constexpr int main_hand = 0;
constexpr float off_hand_brightness = 0.5f;
constexpr float icon_scale = 0.6f;  // of the icon that stands in for a missing animation

struct WeaponFrame {
    std::string animation;
    float time = 0.0f;
};

float facing_sign(const Fighter& fighter) {
    return fighter.facing_left ? -1.0f : 1.0f;
}

/// Where the weapon in that hand points. Only the main hand kicks.
float hand_angle(const Fighter& fighter, int hand) {
    const float aim = vec2_angle(fighter.aim_dir);
    // The sign mirrors the kick with the facing. Added with the same sign on both sides, it would
    // lift the weapon on one side and lower it on the other.
    return hand == main_hand ? aim + weapon_kick_angle(fighter) * facing_sign(fighter) : aim;
}

/// The frame that far through an animation, if the sheet has it.
std::optional<WeaponFrame> frame_scrub(const Sheet& sheet, const std::string& name, float share) {
    const Animation* animation = animation_find(sheet, name);
    if (!animation) return std::nullopt;
    // Time is counted in frames here. A share of 1 lands on the last frame and not past it: 9
    // frames at a share of 0.5 give 4.
    return WeaponFrame{name, to_float(animation->length - 1) * share};
}

// The states are tried in order of priority: tethered, charging, cooling down, idle. A weapon
// without a charge animation falls through to its cooldown, and one without either shows its idle
// animation.
WeaponFrame weapon_frame_choose(const Sheet& sheet, const Fighter& fighter, int slot,
                                bool tethered) {
    const std::string name(weapon_table[fighter.weapon_ids[slot]].name);
    // Milliseconds become frames at the sheet's rate: 2000 ms at 10 frames per second give 20.
    const float idle_time = static_cast<float>(SDL_GetTicks()) * sheet.fps / SDL_MS_PER_SECOND;
    if (tethered) return {name + " Base", idle_time};
    if (fighter.charge > 0.0f) {
        const float charged = std::min(fighter.charge, 1.0f);
        if (auto frame = frame_scrub(sheet, name + " Charge", charged)) return *frame;
    }
    if (fighter.cooldowns[slot] > 0.0f) {
        // The share left is turned round so that the animation runs forwards: with 0.25 of the
        // cooldown left, it is 0.75 of the way through.
        const float cooled = 1.0f - cooldown_left(fighter, slot);
        if (auto frame = frame_scrub(sheet, name + " Cooldown", cooled)) return *frame;
    }
    return {name, idle_time};
}

void weapon_sprite_draw(const SceneContext& context, const Fighter& fighter, int slot,
                        const Projectile* tether, DrawParams params) {
    const Sheet& weapons = context.sheets[SheetId::weapons];
    const WeaponFrame frame = weapon_frame_choose(weapons, fighter, slot, tether != nullptr);
    // A tethered weapon points at the head of its projectile, which overrides the aim, kick and
    // tilt set by hand_draw.
    if (tether) params.rotation = vec2_angle(tether->head - params.position);
    if (animation_find(weapons, frame.animation)) {
        animation_draw(weapons, context.renderer, frame.animation, frame.time, params);
        return;
    }
    // Both axes are replaced, because hand_draw has set scale.y to -1 for a fighter facing left.
    // That suits a rotated weapon but would turn the upright icon on its head.
    params.scale = {facing_sign(fighter) * icon_scale, icon_scale};
    params.rotation = 0.0f;
    animation_draw(context.sheets[SheetId::weapon_icons], context.renderer, frame.animation, 0.0f,
                   params);
}

void hand_draw(const SceneContext& context, const Fighter& fighter, int hand, int slot) {
    // This must come first, since the weapon id of the slot is used below as an index into the
    // weapon table.
    if (fighter_weapon_slot(fighter, slot) == no_slot) return;
    const ProjectileList& list = context.view.world.projectiles;
    // A tether counts for more than a full slot: while it exists, the hand still shows the
    // weapon's base.
    const Projectile* tether = tether_find(list, fighter, slot, hand);
    if (!tether && slot_full(list, fighter, slot)) return;  // it has been thrown

    const Color color = color_scale_rgb(fighter_color(context.view, fighter.slot),
                                        hand == main_hand ? 1.0f : off_hand_brightness);
    DrawParams params = {.color = cooldown_tint_apply(fighter, slot, color),
                         .position = fighter_hand_position(fighter, hand) +
                                     cursor_jitter_sample(list, fighter, slot),
                         .flash = cursor_charge_measure(fighter)};

    const WeaponDef& weapon = weapon_table[fighter.weapon_ids[slot]];
    // A mine being charged is shown as the mine itself. It is drawn before the flip and the
    // rotation are set, so it doesn't turn with the aim.
    if (hand == main_hand && fighter.charge > 0.0f && weapon.charged.kind == AttackKind::mine) {
        animation_draw(context.sheets[SheetId::effects], context.renderer, "Mine", 0.0f, params);
        return;
    }
    // Flipped across its length, a weapon that points left is not upside down.
    params.scale.y = facing_sign(fighter);
    params.rotation = hand_angle(fighter, hand);
    if (weapon.reload_tilt && fighter.cooldowns[slot] > 0.0f) {
        reload_tilt_apply(fighter, slot, params);
    }
    weapon_sprite_draw(context, fighter, slot, tether, params);
}

}  // namespace

void held_weapon_draw(const SceneContext& context, const Fighter& fighter) {
    hand_draw(context, fighter, main_hand, fighter.current_slot);
}

void off_hand_weapons_draw(const SceneContext& context, const Fighter& fighter) {
    PerItemSlot<int> slots{};
    // Hands are drawn from the last to the first, so hand 1 lies on top. The main hand has no
    // entry in the array: with two off hands, hand 2 reads slots[1] and hand 1 reads slots[0].
    for (int hand = fighter_off_hands(fighter, slots); hand > main_hand; --hand) {
        hand_draw(context, fighter, hand, slots[hand - 1]);
    }
}

void muzzle_flash_follow(const World& world, MuzzleFlash& flash) {
    if (flash.fighter >= world.count) return;
    const Fighter& fighter = world.fighters[flash.fighter];
    const int slot = fighter_hand_slot(fighter, flash.hand);
    // The test for no_slot has to precede the lookup by slot. When any test fails, the flash keeps
    // the place and angle it last had.
    if (!fighter.in_play || slot == no_slot || fighter.weapon_ids[slot] != flash.weapon) return;

    // The angle is updated first, because the muzzle's position is worked out from it.
    flash.angle = hand_angle(fighter, flash.hand);
    flash.position = muzzle_position({.base = fighter_hand_position(fighter, flash.hand),
                                      .angle = flash.angle,
                                      .weapon = flash.weapon,
                                      .facing_left = fighter.facing_left});
}
