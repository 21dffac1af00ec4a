// Attacks that strike along a line the moment they are fired: the beam, the whip's crack and the
// yanking hook.
#pragma once

#include <vector>

#include "world/world.hpp"

/// Casts a shot that is not in the list yet. Its bent pieces go into `live`, ahead of it.
void instant_attack_setup(World& world, Projectile& shot);

/// Reflects a ray off as many walls as it has ricochets. Appends each new piece to `pieces` and
/// returns the last one (the ray itself when it does not bend).
Projectile beam_bounce_chain(World& world, const Projectile& ray, std::vector<Projectile>& pieces);
