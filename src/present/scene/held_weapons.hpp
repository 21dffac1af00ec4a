// The weapons in a fighter's hands. Each is an animation of the weapons sheet that bears its name,
// with optional variants: "NAME Charge", "NAME Cooldown", and "NAME Base" while a lash or a hook
// hangs from it.
#pragma once

#include "present/scene/context.hpp"

void held_weapon_draw(const SceneContext& context, const Fighter& fighter);

/// Those of Dual Wield, the farthest first.
void off_hand_weapons_draw(const SceneContext& context, const Fighter& fighter);

/// Keeps a flash on the muzzle for as long as its hand holds the weapon that fired.
void muzzle_flash_follow(const World& world, MuzzleFlash& flash);
