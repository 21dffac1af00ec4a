/*
 * Reads each waiting packet and hands it to the `packet_handle` overload for its type, which
 * updates the session, the chat, the member list or the rollback. Confirmed inputs and hashes are
 * ignored until a state packet has loaded the world and set `started`. Packets that would add an
 * entry kept by member first pass `member_admit`, which bounds how many members can have one.
 */
#include "online/inbox.hpp"

#include <SDL3/SDL_log.h>

#include <utility>

#include "base/text.hpp"
#include "online/chat.hpp"
#include "online/members.hpp"
#include "online/services.hpp"

namespace {

/// Whether there is room to keep a name, a typing mark or bubbles for that member.
bool member_admit(Session& session, int member) {
    // Once the set is full, new ids are turned away, but a member heard before still gets through.
    if (session.members_heard.size() < max_known_members) session.members_heard.insert(member);
    return session.members_heard.contains(member);
}

/// A late joiner learns the names of those who are playing from the state.
void fighter_names_learn(Session& session, const World& world) {
    for (int slot = 0; slot < world.count; ++slot) {
        const int member = world.match.member_ids[slot];
        if (member < 0 || !member_admit(session, member)) continue;
        const std::string_view name = text_stored(world.match.names[slot]);
        // `try_emplace` leaves a known name alone, so the state can't undo a rename already
        // received.
        session.member_names.try_emplace(member, text_sanitize(name, max_name_length));
    }
}

// A failed load returns before any flag is set. After a good one the seats come last, since the
// player's slot is looked up in the world just loaded.
void packet_handle(const OnlineContext& online, const StatePacket& state) {
    Session& session = online.session;
    if (!rollback_load(session.rollback, online.world, state)) {
        SDL_Log("Session: the server's game state didn't load (a different version?)");
        online.net.status_text = "Couldn't load the lobby's game (different versions?)";
        return;
    }
    session.started = true;
    session.state_loaded = true;
    online.shell.world_replace();
    stats_fighter_replaced(online.stats);
    fighter_names_learn(session, online.world);
    online.seats = seats_for_one_player(member_slot(online, session.own_id));
}

void packet_handle(const OnlineContext& online, const EventPacket& packet) {
    rollback_receive(online.session.rollback, packet);
}

void packet_handle(const OnlineContext& online, const ConfirmedInputsPacket& packet) {
    if (online.session.started) rollback_receive(online.session.rollback, packet);
}

void packet_handle(const OnlineContext& online, const HashPacket& packet) {
    if (online.session.started) rollback_receive(online.session.rollback, packet);
}

void packet_handle(const OnlineContext& online, const RoomsPacket& packet) {
    online.session.rooms = packet.rooms;
}

void packet_handle(const OnlineContext& online, const ChatRelay& relay) {
    // Text is tested first, so an empty message doesn't use up a place among the known members.
    if (relay.text.empty() || !member_admit(online.session, relay.member)) return;
    chat_message_receive(online, relay.member, relay.text,
                         chat_prefix(online.session, relay.room, relay.to_all));
}

void packet_handle(const OnlineContext& online, const TypingRelay& relay) {
    if (relay.member == online.net.own_id || !member_admit(online.session, relay.member)) return;
    online.chat.typing[relay.member] = relay.typing;
}

void packet_handle(const OnlineContext& online, const PingRelay& relay) {
    // The player's own ping is measured by `own_ping_store`, and a relayed value must not replace
    // it.
    if (relay.member == online.net.own_id) return;
    for (LobbyMember& member : online.net.members) {
        if (member.id == relay.member) member.ping_ms = relay.ping_ms;
    }
}

void packet_handle(const OnlineContext& online, const RenameRelay& relay) {
    Session& session = online.session;
    if (relay.name.empty() || !member_admit(session, relay.member)) return;
    // Has to be read before the exchange below replaces it.
    const std::string old_name = member_display_name(online, relay.member);
    // A repeat of the stored name ends here without a chat line. A member with no stored name
    // yields an empty string, so their first rename is still announced.
    if (std::exchange(session.member_names[relay.member], relay.name) == relay.name) return;

    for (LobbyMember& member : online.net.members) {
        if (member.id == relay.member) member.name = relay.name;
    }
    // Numbered after the change: if Bob in slot 1 takes the name of Ann in slot 0, the line says
    // "Ann (2)".
    const std::string new_name = member_display_name(online, relay.member);
    chat_line_add(online, old_name + " changed their name to " + new_name + ".", relay.member,
                  sender_color(online, relay.member));
}

}  // namespace

void inbox_poll(const OnlineContext& online) {
    // The inbox is swapped for an empty one first, so the loop owns its packets and a handler may
    // change `net.inbox`.
    for (const Bytes& bytes : std::exchange(online.net.inbox, {})) {
        if (const std::optional<ServerPacket> packet = server_packet_read(bytes)) {
            std::visit([&](const auto& fields) { packet_handle(online, fields); }, *packet);
        }
    }
}
