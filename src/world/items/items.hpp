// The names of the weapons and trinkets. Slots, commands and menus treat both kinds alike, so an
// id is a plain row number in the table of its kind.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class ItemKind : std::int32_t { weapon, trinket };

inline constexpr std::array item_kinds = {ItemKind::weapon, ItemKind::trinket};

using ItemId = std::int32_t;
using WeaponId = ItemId;   ///< a row of `weapon_table`
using TrinketId = ItemId;  ///< a row of `trinket_table`

/// What an empty slot holds.
constexpr ItemId no_item = -1;

enum : WeaponId {
    weapon_fist,
    weapon_sword,
    weapon_hammer,
    weapon_lance,
    weapon_whip,
    weapon_flail,
    weapon_boomerang,
    weapon_grapple,
    weapon_bow,
    weapon_blaster,
    weapon_uzi,
    weapon_shotgun,
    weapon_bolter,
    weapon_rocket_launcher,
    weapon_grenade_launcher,
    weapon_mine,
    weapon_flamethrower,
    weapon_vacuum,
    weapon_grimoire,
};

enum : TrinketId {
    trinket_gloves,
    trinket_energy_drink,
    trinket_boxing_glove,
    trinket_accelerator,
    trinket_hourglass,
    trinket_enlarger,
    trinket_diazepam,
    trinket_the_good_stuff,
    trinket_splitter,
    trinket_doubler,
    trinket_dual_wield,
    trinket_ricochet,
    trinket_tesla_coil,
    trinket_recoil_coil,
    trinket_shock_absorber,
    trinket_shrinker,
    trinket_embiggener,
    trinket_pebble_helmet,
    trinket_boots,
    trinket_speedometer,
    trinket_wings,
    trinket_feather,
    trinket_iron_weights,
    trinket_climb_claw,
};

constexpr int weapon_id_count = weapon_grimoire + 1;
constexpr int trinket_id_count = trinket_climb_claw + 1;

/// How many different items of a kind exist.
constexpr int item_id_count(ItemKind kind) {
    return kind == ItemKind::weapon ? weapon_id_count : trinket_id_count;
}

/// The name under which an item is shown and stored.
std::string_view item_name(ItemKind kind, ItemId id);

/// The item with exactly that name, or `no_item`.
ItemId item_find(ItemKind kind, std::string_view name);
