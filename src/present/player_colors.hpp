// The colours that players choose from, shared by the world, the interface and the chat.
#pragma once

#include <array>
#include <string_view>

#include "base/scalar.hpp"
#include "present/render/color.hpp"
#include "world/limits.hpp"

struct PlayerColor {
    std::string_view name;
    // Opaque in the table below, whose rows give only red, green and blue.
    Color color;
};

// A colour is known by its row, so moving a row changes what an existing index means. The size
// comes from player_color_count: a surplus row would not compile, but a shortfall would, and leave
// white rows with empty names.
inline constexpr std::array<PlayerColor, player_color_count> player_colors = {{
    {"Red", {1.0f, 0.35f, 0.35f}},   {"Blue", {0.4f, 0.6f, 1.0f}},
    {"Yellow", {1.0f, 0.9f, 0.3f}},  {"Green", {0.4f, 1.0f, 0.45f}},
    {"Orange", {1.0f, 0.6f, 0.2f}},  {"Purple", {0.7f, 0.45f, 1.0f}},
    {"Cyan", {0.3f, 0.95f, 1.0f}},   {"Pink", {1.0f, 0.5f, 0.8f}},
    {"Lime", {0.75f, 1.0f, 0.3f}},   {"Teal", {0.2f, 0.75f, 0.7f}},
    {"Magenta", {1.0f, 0.3f, 1.0f}}, {"Sky", {0.6f, 0.85f, 1.0f}},
    {"Peach", {1.0f, 0.78f, 0.6f}},  {"Lavender", {0.8f, 0.75f, 1.0f}},
    {"Brown", {0.75f, 0.5f, 0.3f}},  {"Silver", {0.75f, 0.78f, 0.85f}},
    {"Mint", {0.6f, 1.0f, 0.8f}},    {"Indigo", {0.45f, 0.45f, 1.0f}},
    {"Olive", {0.7f, 0.7f, 0.3f}},   {"Tan", {0.85f, 0.72f, 0.5f}},
    {"Coral", {1.0f, 0.55f, 0.45f}}, {"Plum", {0.7f, 0.35f, 0.65f}},
    {"Ruby", {0.85f, 0.2f, 0.4f}},
}};

/// The colour of that row; white for `no_color`.
constexpr Color player_color(int index) {
    // The test comes first because the array's operator does no checking of its own.
    return index_valid(index, player_color_count) ? player_colors[index].color : color_white;
}
