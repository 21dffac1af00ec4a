/*
 * Erases the fighter's projectiles before lowering the owners above its slot, as otherwise the
 * next fighter's shots would take the freed number and vanish too.
 */
#include "sim/match/roster.hpp"

#include "world/projectile_list.hpp"

void world_remove_fighter(World& world, int slot) {
    projectiles_erase_owner(world.projectiles, slot);
    for (Projectile& projectile : world.projectiles.live) {
        if (projectile.owner > slot) --projectile.owner;
    }
    slots_close_gap(world.fighters, slot, world.count);
    --world.count;
    for (int moved = slot; moved < world.count; ++moved) world.fighters[moved].slot = moved;
}
