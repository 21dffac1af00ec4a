// The length of a tick and the capacities that the world's records are built on.
#pragma once

constexpr int ticks_per_second = 60;
constexpr float tick_time = 0.016666668f;  // s

constexpr int max_fighters = 16;
constexpr int max_item_slots = 9;  // of each kind, for each fighter
constexpr int item_level_count = 3;
constexpr int max_item_level = item_level_count - 1;  // levels are stored from 0 and shown from 1
constexpr int max_name_length = 24;
constexpr int player_color_count = 23;
constexpr int max_fashion_item = 23;  // item 0 is none

/// In place of a fighter's slot or an item's slot.
constexpr int no_slot = -1;

/// In place of an online member's id.
constexpr int no_member = -1;

/// In place of a player colour: the world picks a free one.
constexpr int no_color = -1;
