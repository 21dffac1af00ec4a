// A lobby: who is in it, who hosts it, and what its members' game packets do.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>

#include "server/rooms.hpp"

/// Everyone has a fighter in the sandbox.
constexpr std::size_t max_lobby_members = max_fighters;

struct Lobby {
    std::string code;
    std::string name;
    std::string password;  ///< empty for none
    bool is_public = false;

    std::list<Member> members;  ///< in order of arrival
    int host = no_member;
    int last_member_id = 0;

    Rooms rooms;
    Bytes table_sent;  ///< the last rooms packet
};

/// Null when there is none with that id.
Member* lobby_find_member(Lobby& lobby, int id);

/// Welcomes the client to a lobby that has room. The first member is the host.
Member& lobby_add_member(Lobby& lobby, Connection& connection, std::string_view name);

/// Tells the others. When the host goes, whoever has been there longest takes over.
void lobby_remove_member(Lobby& lobby, Member& member, bool kicked);

/// Does nothing for an id that is no member's.
void lobby_set_host(Lobby& lobby, int id);

void lobby_receive(Lobby& lobby, Member& member, const ClientPacket& packet);

/// Sends a member who may have missed packets all that it needs to play on.
void lobby_refresh_member(Lobby& lobby, const Member& member);

void lobby_tick(Lobby& lobby, const RandomSource& random);

/// The lobby's row in the browser.
LobbyInfo lobby_info(Lobby& lobby);
