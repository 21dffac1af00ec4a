// The line of advice shown under the menu and while loadouts are picked. Its texts are in
// tip_table.cpp.
#pragma once

#include <array>
#include <string_view>

#include "ui/context.hpp"

enum class TipOccasion { none, online, offline, menu_open };

/// Any tip may come at any time. It is likelier on its occasion, or while its item is carried.
struct TipRow {
    std::string_view text;
    TipOccasion occasion = TipOccasion::none;
    WeaponId weapon = no_item;
    TrinketId trinket = no_item;
};

constexpr int tip_count = 90;

extern const std::array<TipRow, tip_count> tip_table;

/// How likely that row is to be the next tip, against the others.
float tip_weight(const UiContext& context, int row);

/// Once a tick: changes the tip when its time is up.
void tip_update(const UiContext& context);

/// The line's place under the menu.
float tip_line_y(const Ui& ui);

/// Draws nothing when the player has turned tips off.
void tip_draw(const UiContext& context, float y);
