// What the player has set and keeps between runs. `Profile{}` holds the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/array.hpp"
#include "base/vec2.hpp"
#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"
#include "world/rules.hpp"

constexpr std::string_view default_player_name = "Fighter";
constexpr std::string_view default_server_url = "wss://localhost:8443/kerfuffle/ws";

constexpr int max_profile_name_length = 16;
constexpr int max_server_url_length = 127;
constexpr int max_stick_deadzone = 60;  // %
constexpr int max_window_scale = 4;
constexpr int loadout_count = 9;

/// The choices of frame limit; 0 is none.
inline constexpr std::array fps_limits = {60, 144, 0};

/// The control hints, in the order of their bits in `Profile::hints_learned`.
enum class ControlHint { move, jump, down, attack, charge, menu, reset, chat };

constexpr int control_hint_count = static_cast<int>(ControlHint::chat) + 1;

constexpr std::uint32_t hint_bit(ControlHint hint) {
    return 1U << static_cast<unsigned>(hint);
}

/// A row of item slots of one kind.
struct SavedSlots {
    PerItemSlot<ItemId> ids = empty_item_slots;
    PerItemSlot<std::int32_t> levels{};
    int count = 0;  ///< slots in use

    friend bool operator==(const SavedSlots&, const SavedSlots&) = default;
};

/// One saved set of equipment.
struct Loadout {
    SavedSlots weapons;
    SavedSlots trinkets;

    friend bool operator==(const Loadout&, const Loadout&) = default;
};

constexpr bool loadout_empty(const Loadout& loadout) {
    return loadout.weapons.count == 0;
}

/// In place of a saved slot's level: the item has the level at which the fighter owns it.
constexpr int owned_level = -1;

/// The player's fighter as they left it in the sandbox. It lists all nine slots of each kind;
/// how many are in use is a setting of the profile.
struct SandboxFighter {
    Vec2 feet;  ///< the middle of its box's bottom edge
    int current_slot = 0;
    bool pvp = false;
    SavedSlots weapons{.levels = array_filled<std::int32_t, max_item_slots>(owned_level)};
    SavedSlots trinkets = weapons;
    std::array<std::int32_t, weapon_id_count> weapon_levels{};  ///< owned, by id
    std::array<std::int32_t, trinket_id_count> trinket_levels{};
};

/// The slots of one kind in a `Loadout` or a `SandboxFighter`.
template <typename Equipment>
constexpr auto& saved_slots(Equipment& equipment, ItemKind kind) {
    return kind == ItemKind::weapon ? equipment.weapons : equipment.trinkets;
}

/// The owned levels of one kind in a `SandboxFighter`, by id.
template <typename Saved>
constexpr auto saved_owned_levels(Saved& fighter, ItemKind kind) {
    return kind == ItemKind::weapon ? std::span(fighter.weapon_levels.data(), weapon_id_count)
                                    : std::span(fighter.trinket_levels.data(), trinket_id_count);
}

struct Profile {
    // The player.
    std::string name{default_player_name};
    int color = no_color;
    int fashion = 0;
    std::uint32_t hints_learned = 0;  ///< the `hint_bit` of each
    std::array<Loadout, loadout_count> loadouts{};

    // The sandbox.
    int weapon_slots = 2;
    int trinket_slots = 2;
    std::optional<SandboxFighter> sandbox;  ///< as loaded, or as set aside for online play

    // The window.
    bool fullscreen = false;
    bool vsync = true;
    int window_scale = 0;  ///< times the canvas; 0 is freely resizable
    int fps_limit = 0;     ///< one of `fps_limits`; counts only without vsync

    // What is shown.
    bool screenshake = true;
    bool damage_numbers = true;
    bool collision = false;
    bool hud_aim = true;
    bool hud_dps = false;
    bool hud_fps = false;
    bool hud_speed = false;
    bool tips = true;
    bool rules_open = true;  ///< the Play page's rules are unfolded

    // Sound and gamepads.
    float volume = 1.0f;
    bool mute = false;
    bool mute_unfocused = true;
    bool rumble = true;
    int stick_deadzone = 30;  ///< %

    // Online.
    std::string server_url{default_server_url};
    bool chat = true;
    bool ping = true;

    // Not saved.
    std::string path;    ///< where saves go; empty when there is no file, or it must be left alone
    bool dirty = false;  ///< set it after a change, and the watcher saves
    Rules rules_saved;   ///< as last loaded or saved
    std::optional<Rules> rules_aside;    ///< the player's own, while the world is a server's
    bool was_sandbox = true;             ///< the phase when the watcher last ran
    float last_gain = -1.0f;             ///< as last given to the sound player
    int loadout_shown = 1;               ///< on the loadouts page, counted from 1
    std::optional<int> pending_loadout;  ///< being equipped
    int equip_attempts = 0;
};
