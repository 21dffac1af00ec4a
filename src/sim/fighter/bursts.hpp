// The particles that a fighter's own moves throw up.
#pragma once

#include "base/scalar.hpp"
#include "world/cues.hpp"

// clang-format off
constexpr BurstParams small_dust = {
    .angle_offset = -half_pi,
    .gravity = 150.0f, .life = 0.25f, .size = 2.0f, .speed = 40.0f, .spread = half_pi, .count = 2};

// Callers pass angle 0, so the offset alone aims the burst: -half_pi is up, as y grows downwards.
constexpr BurstParams landing_dust = {
    .angle_offset = -half_pi, .gravity = 150.0f,
    .life = 0.35f, .size = 3.0f, .speed = 90.0f, .spread = 1.4137167f, .count = 10};

// It has no offset, because wall_burst passes the angle that leads away from the wall. One
// particle is enough for a burst that a slide repeats every 0.08 s.
constexpr BurstParams wall_dust = {
    .gravity = -40.0f, .life = 0.3f, .size = 2.0f, .speed = 30.0f, .spread = pi / 3, .count = 1};

constexpr BurstParams wall_jump_dust = {
    .gravity = 200.0f, .life = 0.35f, .size = 3.0f, .speed = 120.0f, .spread = pi / 3, .count = 8};

constexpr BurstParams tumble_impact_burst = {
    .gravity = 200.0f, .life = 0.4f, .size = 3.0f, .speed = 160.0f, .spread = pi, .count = 10};

constexpr BurstParams charge_ready_burst = {
    .life = 0.4f, .size = 2.0f, .speed = 120.0f, .spread = pi, .count = 12};
// clang-format on
