/*
 * Answers questions about members from three sources: the world's match for slots, the session for
 * names and room colours, and the lobby's list for pings and as a second source of names. Nothing
 * is stored here, so an answer holds for the moment of the call.
 */
#include "online/members.hpp"

#include "base/text.hpp"

namespace {

bool in_online_match(const OnlineContext& online) {
    return online.session.started && online.world.match.phase != MatchPhase::sandbox;
}

int own_slot(const OnlineContext& online) {
    return member_slot(online, online.net.own_id);
}

}  // namespace

int member_slot(const OnlineContext& online, int member) {
    // Bots and offline fighters all have the id `no_member`, and none of them is meant.
    return member < 0 ? no_slot : match_member_slot(online.world, member);
}

bool local_playing(const OnlineContext& online) {
    const int slot = own_slot(online);
    // The slot test has to precede `forfeited[slot]`, or `no_slot` would be used as an index.
    return in_online_match(online) && slot != no_slot && !online.world.match.forfeited[slot];
}

bool local_queued(const OnlineContext& online) {
    const Match& match = online.world.match;
    const int slot = own_slot(online);
    return online.session.started && match.phase == MatchPhase::sandbox && slot != no_slot &&
           match.pads[slot].active;
}

bool local_spectating(const OnlineContext& online) {
    return in_online_match(online) && own_slot(online) == no_slot;
}

std::string member_name(const OnlineContext& online, int member) {
    // The session's names come first, since they include those learned from the state and from
    // renames.
    const auto known = online.session.member_names.find(member);
    if (known != online.session.member_names.end()) return known->second;
    const LobbyMember* listed = lobby_member(online.net, member);
    return listed ? text_sanitize(listed->name, max_name_length) : "Player";
}

std::string member_display_name(const OnlineContext& online, int member) {
    const std::string name = member_name(online, member);

    // Namesakes are numbered in slot order, and one without a fighter comes after them all.
    const int slot = member_slot(online, member);
    // With Ann in slots 0 and 2 and a third Ann without a fighter, slot 0 stays "Ann", slot 2
    // becomes "Ann (2)" and the third "Ann (3)".
    const int slots_before = slot == no_slot ? online.world.count : slot;
    int number = 1;
    for (int other = 0; other < slots_before; ++other) {
        const int other_member = online.world.match.member_ids[other];
        // Negative ids are skipped, so a bot never adds to the count.
        if (other_member >= 0 && member_name(online, other_member) == name) ++number;
    }
    return number == 1 ? name : text_format("%s (%d)", name.c_str(), number);
}

int member_room_color(const OnlineContext& online, int member) {
    for (const RoomInfo& room : online.session.rooms) {
        for (const RoomMember& player : room.room_members) {
            if (player.player_id == member) return player.color_index;
        }
    }
    return no_color;
}

float member_ping(const OnlineContext& online, int member) {
    const LobbyMember* listed = lobby_member(online.net, member);
    return listed ? listed->ping_ms : ping_absent;
}
