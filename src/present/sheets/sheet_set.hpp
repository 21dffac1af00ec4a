// The game's ten sprite sheets, and the running body animation of every fighter.
#pragma once

#include <array>
#include <string_view>

#include "base/array.hpp"
#include "present/sheets/animation.hpp"
#include "present/sheets/sheet.hpp"
#include "world/limits.hpp"

enum class SheetId {
    dummy,
    effects,
    fashion,
    weapon_icons,
    player,
    tiles,
    trinkets,
    modes,
    ui,
    weapons,
};

/// By `SheetId`.
inline constexpr std::array<std::string_view, 10> sheet_names = {
    "dummy", "effects",  "fashion", "weapon_icons", "player",
    "tiles", "trinkets", "modes",   "ui",           "weapons",
};

/// Players and poses point into it, so it stays where it was loaded.
struct SheetSet {
    std::array<Sheet, sheet_names.size()> sheets;
    std::array<AnimPlayer, max_fighters> players;  ///< by fighter slot

    const Sheet& operator[](SheetId id) const { return sheets[index_of(id)]; }
};

/// A sheet that fails is logged and stays empty; the others load all the same.
void sheets_load(SheetSet& set, Atlas& atlas, std::string_view resources);
