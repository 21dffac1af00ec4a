/*
 * Works out a stat from the trinkets in the slots in use, each at its slot's level. Gains over the
 * base add up, while losses multiply as shares of it. Stats that do not stack take the largest
 * value instead.
 */
#include "world/items/trinkets.hpp"

#include <algorithm>

#include "base/array.hpp"

float fighter_stat(const Fighter& fighter, StatId stat) {
    const StatDef& def = stat_table[index_of(stat)];
    int contributions = 0;
    float strongest = 0.0f;
    float gain_sum = 0.0f;
    float loss_product = 1.0f;
    for (int slot = 0; slot < fighter.trinket_count; ++slot) {
        const TrinketId id = fighter.trinket_ids[slot];
        if (id == no_item) continue;
        const float value = trinket_table[id].levels[fighter.trinket_slot_levels[slot]].*def.field;
        // A zero means that the trinket leaves this stat alone.
        if (value == 0.0f) continue;
        ++contributions;
        strongest = std::max(strongest, value);
        if (value < def.base) {
            loss_product *= value / def.base;
        } else {
            gain_sum += value - def.base;
        }
    }
    if (contributions == 0) return def.base;

    // A lone trinket gives its value exactly, without the rounding of a sum.
    const bool stacks = contributions > 1 && def.combine == StatCombine::stack;
    // With base 1, values of 1.5, 1.2 and 0.5 stack to (1 + 0.7) * 0.5 = 0.85.
    const float value = stacks ? (def.base + gain_sum) * loss_product : strongest;
    // A cap of 0 means no cap.
    return def.cap > 0.0f ? std::min(def.cap, value) : value;
}
