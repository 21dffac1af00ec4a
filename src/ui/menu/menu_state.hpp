// The state of the menu and of all its pages, which every page keeps its values in, and the
// small rules about tabs and kinds that the pages share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/array.hpp"
#include "online/lobby.hpp"
#include "ui/context.hpp"
#include "ui/menu/layout.hpp"
#include "ui/widgets/scroll.hpp"
#include "world/items/items.hpp"
#include "world/rules.hpp"

/// The first two are the loadout tabs, in the order of `ItemKind`.
enum class MenuTab { weapons, trinkets, play, profile, settings, about };

enum class PlayPage { main, single_player, multiplayer, queue_game };

enum class CopyButton { code, link };

/// By `index_of` an `ItemKind`.
template <typename T>
using PerKind = std::array<T, item_kinds.size()>;

constexpr std::size_t lobby_code_length = 4;

/// The lobby that is being joined or created, and the game that is being queued in it.
struct LobbyForm {
    Rules rules;
    std::string code;  ///< upper case
    std::string name;
    std::string password;
    LobbyVisibility visibility = LobbyVisibility::unlisted;
};

struct CopyFeedback {
    CopyButton button = CopyButton::code;
    std::uint64_t until_ms = 0;  ///< it reads "Copied!" before this time
};

/// The sandbox level of every item, as the menu knows it.
struct LevelCopy {
    std::array<std::int32_t, weapon_id_count> weapons{};
    std::array<std::int32_t, trinket_id_count> trinkets{};

    /// By item id.
    std::span<std::int32_t> operator[](ItemKind kind) {
        if (kind == ItemKind::weapon) return weapons;
        return trinkets;
    }
};

struct Menu {
    bool open = false;
    MenuTab tab = MenuTab::weapons;
    bool leave_request = false;    ///< for one tick: the player wants to leave the results screen
    bool forfeit_confirm = false;  ///< the button asks "Are you sure?"
    bool quit_confirm = false;

    // What the pages want done to the world; see `menu_frame_end`.
    bool sandbox_return_request = false;
    bool pads_claim_request = false;

    // The pick phase.
    bool auto_open_latch = false;  ///< the menu has had its chance to open for this round's picks
    bool ready_seen = false;       ///< the local fighter was ready at the last tick

    // The loadout tabs.
    PerKind<ItemId> grid_selection{};
    PerKind<int> grid_scroll{};     ///< the first visible row
    PerKind<int> slot_selection{};  ///< the slot that equipping fills
    int card_slot = no_slot;        ///< whose card is shown in place of the selected grid item's
    ItemKind card_kind = ItemKind::weapon;  ///< of `card_slot`
    std::optional<MenuTab> card_tab;        ///< on which `card_slot` was chosen
    int card_key = -1;                      ///< tells the card shown last from all others
    LevelCopy level_copy;
    bool levels_dirty = false;  ///< `level_copy` holds edits that the world has not received yet

    // The Play tab.
    PlayPage play_page = PlayPage::main;
    bool multiplayer = false;  ///< which of the two the breadcrumb names
    LobbyForm lobby_form;
    std::string join_code;      ///< of the last join request; empty after Create
    std::string password_code;  ///< of the lobby whose row shows a password field
    std::string join_password;
    bool password_refusal_seen = false;   ///< the server's last call for one has opened that field
    std::uint64_t next_list_request = 0;  ///< ms
    CopyFeedback copy_feedback;

    ScrollArea info_scroll;
    ScrollArea rules_scroll;
    ScrollArea browser_scroll;
    ScrollArea lobby_scroll;
    ScrollArea profile_scroll;
    ScrollArea settings_scroll;
};

constexpr bool is_loadout_tab(MenuTab tab) {
    return tab == MenuTab::weapons || tab == MenuTab::trinkets;
}

/// The kind that a loadout tab shows.
constexpr ItemKind tab_kind(MenuTab tab) {
    return tab == MenuTab::weapons ? ItemKind::weapon : ItemKind::trinket;
}

constexpr MenuTab kind_tab(ItemKind kind) {
    return kind == ItemKind::weapon ? MenuTab::weapons : MenuTab::trinkets;
}

/// Whether the world takes equip commands for that kind now.
constexpr bool kind_editable(const Match& match, ItemKind kind) {
    return match.phase == MatchPhase::sandbox ||
           (match.phase == MatchPhase::picks && match.pick_now[index_of(kind)]);
}

inline constexpr std::array sandbox_tabs = {MenuTab::weapons, MenuTab::trinkets, MenuTab::play,
                                            MenuTab::profile, MenuTab::settings, MenuTab::about};
inline constexpr std::array match_tabs = {MenuTab::weapons, MenuTab::trinkets, MenuTab::play,
                                          MenuTab::settings};

/// The tabs of that phase, in order.
constexpr std::span<const MenuTab> menu_tabs(MatchPhase phase) {
    if (phase == MatchPhase::sandbox) return sandbox_tabs;
    return match_tabs;
}
