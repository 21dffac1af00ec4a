// Where the menu's panel and its parts lie on the canvas, and the measures that its pages share.
#pragma once

#include "base/box.hpp"

struct MenuLayout {
    Box panel{100.0f, 24.0f, 440.0f, 268.0f};
    Box top_bar{panel.x, panel.y, panel.w, 28.0f};
    Box content{108.0f, 62.0f, 424.0f, 222.0f};  ///< what a page may fill

    // The loadout tabs divide the content, from left to right.
    Box grid{content.x, content.y, 182.0f, content.h};
    Box grid_scroll_bar{298.0f, content.y, 6.0f, content.h};
    Box divider{312.0f, content.y, 2.0f, content.h};
    Box info_panel{322.0f, content.y, 210.0f, content.h};
    int columns = 5;  ///< of the item grid
    int rows = 7;     ///< of the item grid, visible at once
};

inline constexpr MenuLayout menu_layout;

constexpr float menu_row_height = 18.0f;  // px from one row of widgets to the next
constexpr float menu_gap = 8.0f;          // px between things that stand side by side
