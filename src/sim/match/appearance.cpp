/*
 * Gives out colours slot by slot, checking each choice only against the slots before it, and turns
 * an unknown fashion item into 0.
 */
#include "sim/match/appearance.hpp"

#include <algorithm>
#include <cstddef>

#include "base/scalar.hpp"

static_assert(player_color_count >= max_fighters, "there is always a free colour");

void match_assign_colours(Match& match) {
    match.fashion = {fashion_sanitise(match.local_fashion)};
    for (std::size_t slot = 0; slot < match.colors.size(); ++slot) {
        const int preferred = slot == 0 ? match.local_color : no_color;
        // Later slots still hold old colours, so they must not count as taken.
        match.colors[slot] = color_choose(std::span(match.colors).first(slot), preferred);
    }
}

bool color_available(std::span<const std::int32_t> taken, int color) {
    return index_valid(color, player_color_count) && std::ranges::find(taken, color) == taken.end();
}

int color_choose(std::span<const std::int32_t> taken, int preferred) {
    if (color_available(taken, preferred)) return preferred;
    // With 0, 1 and 3 taken this stops at 2. It ends because fewer colours are taken than exist.
    int color = 0;
    while (!color_available(taken, color)) ++color;
    return color;
}

int fashion_sanitise(int item) {
    return item >= 1 && item <= max_fashion_item ? item : 0;
}
