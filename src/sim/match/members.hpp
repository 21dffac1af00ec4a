// Online members in the world. Their arrivals, departures and ready pads reach every peer as setup
// events, which each applies before the same tick. Both records travel as bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/flag.hpp"
#include "world/world.hpp"

/// The fighter that a member brings along.
struct FighterSetup {
    MemberName name{};
    std::array<std::uint8_t, 3> padding_after_name{};
    std::int32_t color = no_color;  ///< preferred
    std::int32_t fashion = 0;
    std::int32_t weapon_count = 1;
    std::int32_t trinket_count = 1;
    PerItemSlot<WeaponId> weapon_ids = empty_item_slots;
    PerItemSlot<TrinketId> trinket_ids = empty_item_slots;
    PerItemSlot<std::int32_t> weapon_slot_levels{};
    PerItemSlot<std::int32_t> trinket_slot_levels{};
    std::array<std::int32_t, weapon_id_count> weapon_levels{};
    std::array<std::int32_t, trinket_id_count> trinket_levels{};
    Flag pvp;
    std::array<std::uint8_t, 3> padding_at_end{};
};

enum class SetupEventKind : std::int32_t { join, leave, pad_open, pad_close };

struct SetupEvent {
    std::int32_t tick = 0;  ///< it applies before this tick
    SetupEventKind kind = SetupEventKind::join;
    std::int32_t member = 0;
    FighterSetup setup;  ///< of a join
    Rules rules;         ///< of a pad that opens
};

static_assert(sizeof(FighterSetup) == 364);
static_assert(offsetof(FighterSetup, color) == 28);
static_assert(offsetof(FighterSetup, weapon_ids) == 44);
static_assert(offsetof(FighterSetup, weapon_slot_levels) == 116);
static_assert(offsetof(FighterSetup, weapon_levels) == 188);
static_assert(offsetof(FighterSetup, pvp) == 360);
static_assert(sizeof(SetupEvent) == 444);
static_assert(offsetof(SetupEvent, setup) == 12);
static_assert(offsetof(SetupEvent, rules) == 376);

/// Takes the fighter's loadout and its pvp switch. Name, colour and fashion are left at none.
void fighter_setup_fill(FighterSetup& setup, const Fighter& fighter);

/// Gives the member a fighter, whatever bytes the setup holds. Its slot, or `no_slot` when full.
int match_member_join(World& world, int member, const FighterSetup& setup);

/// Removes the member's fighter, if it has one. Those after it move down a slot.
void match_member_leave(World& world, int member);

/// The first slot in use that the member plays, or `no_slot`.
int match_member_slot(const WorldState& world, int member);

/// An event of an unknown kind, or for a member who is not there, does nothing.
void world_apply_event(World& world, const SetupEvent& event);
