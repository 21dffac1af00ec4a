// One hit on a fighter or a stage object.
#pragma once

#include "base/vec2.hpp"
#include "world/limits.hpp"
#include "world/sound_id.hpp"

/// Targets are numbered: first the fighter slots, then the stage's objects from here.
constexpr int first_object_target = max_fighters;

struct Hit {
    Vec2 point;              ///< where it lands
    Vec2 source;             ///< where its knockback comes from
    float hitstun = 0.0f;    ///< s
    float knockback = 0.0f;  ///< multiplier
    int damage = 0;
    int attacker = no_slot;  ///< the target itself when self-inflicted
    int target = 0;
    SoundId sound = SoundId::none;
};
