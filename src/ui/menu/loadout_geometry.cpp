// Where the item grid's cells and the equipped slots lie.
#include <array>

#include "base/canvas.hpp"
#include "ui/menu/loadout_page.hpp"

namespace {

// All in px.
constexpr float slot_stride = item_slot_side + item_slot_gap;
constexpr float slot_bar_y = 304.0f;  // below the menu's panel
constexpr float item_bar_margin = 8.0f;
constexpr float item_bar_max_width = 160.0f;

struct SlotMetrics {
    float side = 0.0f;
    float gap = 0.0f;
};

/// By `SlotSize`.
constexpr std::array<SlotMetrics, 3> slot_metrics = {{
    {.side = item_slot_side, .gap = item_slot_gap},
    {.side = 20.0f, .gap = 3.0f},
    {.side = 12.0f, .gap = 2.0f},
}};

/// The largest size at which that many slots fit the item bar.
SlotSize item_bar_size_class(int count) {
    // Tries the larger size first. A row has one gap fewer than slots, so the last gap is taken
    // off: 7 small slots need 7 * 23 - 3 = 158 px and fit in 160, while 8 need 181 and do not.
    for (const SlotSize size : {SlotSize::normal, SlotSize::small}) {
        const auto [side, gap] = slot_metrics[index_of(size)];
        if (to_float(count) * (side + gap) - gap <= item_bar_max_width) return size;
    }
    // Given without a test, as there is no smaller size.
    return SlotSize::tiny;
}

/// Weapons end left of the canvas's middle, and trinkets start right of it.
Box slot_bar_rect(ItemKind kind, int slot, int count) {
    const float middle = canvas_size.x / 2.0f;
    // The stride includes a gap, so the last weapon ends one gap left of the middle, and the first
    // trinket starts one gap right of it. More weapons push the row's start to the left.
    const float first_x =
        kind == ItemKind::weapon ? middle - to_float(count) * slot_stride : middle + item_slot_gap;
    return {first_x + to_float(slot) * slot_stride, slot_bar_y, item_slot_side, item_slot_side};
}

}  // namespace

std::optional<Box> loadout_grid_cell(const Menu& menu, ItemKind kind, ItemId item) {
    // An item's id is its place in the grid, counted along the rows of 5. Item 17 is in column 2
    // of row 3; scrolled by 2 rows, it shows in row 1.
    const int column = item % menu_layout.columns;
    const int row = item / menu_layout.columns - menu.grid_scroll[index_of(kind)];
    // Scrolled by 4, the same item would be in row -1, so it has no cell. The rows below the
    // visible 7 are left out in the same way.
    if (!index_valid(row, menu_layout.rows)) return std::nullopt;
    return Box{menu_layout.grid.x + to_float(column) * slot_stride,
               menu_layout.grid.y + to_float(row) * slot_stride, item_slot_side, item_slot_side};
}

Box loadout_slot_rect(ItemKind kind, int slot, int count) {
    const auto [side, gap] = slot_metrics[index_of(item_bar_size_class(count))];
    // Weapons run along the top and trinkets along the bottom. Taking off `side` keeps the lower
    // bar's bottom edge at the margin at any slot size.
    const float y =
        kind == ItemKind::weapon ? item_bar_margin : canvas_size.y - item_bar_margin - side;
    return {item_bar_margin + to_float(slot) * (side + gap), y, side, side};
}

// Slots have a fixed size beside an open loadout tab and shrink with their number otherwise.
// `loadout_slot_size_class` makes the same choice, and the two must agree for an icon to fit its
// slot. Clicks and key presses that aim at a slot need this rectangle too, as the slots move when
// a tab opens.
Box loadout_bar_slot_rect(const Menu& menu, ItemKind kind, int slot, int count) {
    return loadout_tab_open(menu) ? slot_bar_rect(kind, slot, count)
                                  : loadout_slot_rect(kind, slot, count);
}

SlotSize loadout_slot_size_class(const Menu& menu, int count) {
    return loadout_tab_open(menu) ? SlotSize::normal : item_bar_size_class(count);
}
