// Lists of items as the settings file holds them, with levels counted from 1: "Sword:2,,Bow:1".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "profile/profile.hpp"
#include "world/items/items.hpp"

/// One entry for each slot; an empty or unknown name empties the slot. An empty text is one entry.
void slot_list_parse(std::string_view text, ItemKind kind, SavedSlots& slots);

std::string slot_list_text(ItemKind kind, const SavedSlots& slots);

/// Sets the level, by id, of each item that is named with one.
void level_list_parse(std::string_view text, ItemKind kind, std::span<std::int32_t> levels);

std::string level_list_text(ItemKind kind, std::span<const std::int32_t> levels);
