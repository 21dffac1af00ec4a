// Hats and other things to wear. An item is an animation of the fashion sheet whose layers attach
// to the body's nulls of the same names, so one drawing follows every pose.
#pragma once

#include <array>
#include <string_view>

#include "present/sheets/sheet_set.hpp"
#include "world/limits.hpp"

/// By item number: the name that is shown, and that of the animation. Item 0, and any number that
/// is not in the table, draws nothing and measures 0.
inline constexpr std::array<std::string_view, max_fashion_item + 1> fashion_items = {
    "None",     "Backwards Cap", "Headphones",    "Hard Hat", "Bandana",     "Bow",
    "Mustache", "Eyepatch",      "Monocle",       "Top Hat",  "Ten Gallon",  "Fez",
    "Bling",    "Propeller Hat", "Headdress",     "Bycocket", "Crown",       "Scoop",
    "Petals",   "Witch Hat",     "Knight Helmet", "Antennae", "Devil Horns", "Demon Horns",
};

/// Draws the item on a body that was just drawn.
void fashion_draw(const SheetSet& set, Renderer& renderer, const AnimPose& body, int item);

/// Draws the item by itself, from the top-left corner of its picture.
void fashion_preview_draw(const SheetSet& set, Renderer& renderer, int item, Vec2 position,
                          Color color);

/// How far the item's top gets above the wearer's feet, in unscaled pixels.
float fashion_height_measure(const SheetSet& set, int item);
