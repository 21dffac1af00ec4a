// The client's view of the lobby server, and the way out for game packets. Everything here runs on
// the game thread: what the network's thread receives waits in the link until `net_update`.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/net_link.hpp"
#include "protocol/client_packets.hpp"
#include "protocol/lobby_messages.hpp"

enum class NetState {
    idle,        ///< in no lobby
    connecting,  ///< a create or join request waits for the socket to open
    joining,     ///< it was sent, and the welcome has not come yet
    in_lobby,
};

constexpr float ping_unknown = -1.0f;

/// The most members that are remembered. No honest lobby comes near it.
constexpr std::size_t max_known_members = 4096;

struct LobbyMember {
    int id = no_member;
    std::string name;  ///< as the server sent it; `member_name` is fit to show
    float ping_ms = ping_unknown;
};

/// A lobby event on its way to the chat.
struct LobbyLogLine {
    std::string text;
    int member_id = no_member;  ///< whose colour it takes; a system line without one
};

struct PendingRequest {
    std::string text;
    NetState state = NetState::idle;  ///< what `Net` becomes when it goes out
};

struct DelayedPacket {
    std::uint64_t due_ms = 0;
    ChannelKind kind = ChannelKind::game;
    Bytes bytes;
};

/// A bad network, simulated on the way out.
struct NetConditions {
    std::int64_t lag_ms = 0;
    int loss_percent = 0;          ///< of the inputs packets
    std::uint32_t loss_state = 1;  ///< the generator that picks them
};

/// From KRF_NET_LAG and KRF_NET_LOSS.
NetConditions net_conditions_from_environment();

struct Net {
    NetState state = NetState::idle;
    std::string status_text;  ///< for the player, on the lobby pages

    // The lobby.
    std::string lobby_code;
    std::string lobby_name;
    std::string lobby_password;  ///< as last given, for invite links
    int own_id = no_member;
    int host_id = no_member;
    std::vector<LobbyMember> members;  ///< in order of arrival
    int lobbies_entered = 0;           ///< tells one stay in a lobby from the next

    // The lobby browser.
    std::vector<LobbyInfo> lobbies;
    std::string list_error;
    bool list_pending = false;  ///< a list was asked for: errors go to `list_error`

    std::vector<Bytes> inbox;             ///< game packets, until the session takes them
    std::vector<LobbyLogLine> log_lines;  ///< until the chat takes them

    // The connection.
    std::unique_ptr<NetLink> link = net_link_create();  ///< never empty
    std::string server_url;  ///< where the socket was last opened, for invite links
    LobbyParser parser;
    std::optional<PendingRequest> pending_request;  ///< waits for the socket to open
    NetConditions conditions = net_conditions_from_environment();
    std::deque<DelayedPacket> delayed;  ///< held back by the simulated lag, oldest first
    std::uint64_t next_peer_ping_ms = 0;
    std::uint64_t next_server_ping_ms = 0;
};

/// Once a frame, before the chat and the ticks: acts on what has arrived, and sends what is due.
void net_update(Net& net);

/// At exit. It sends nothing and changes no lobby field. Destroying `Net` does the same.
void connections_close(Net& net);

/// The clock of everything online: `SDL_GetTicks` on the real link.
std::uint64_t net_now_ms(const Net& net);

/// Whether both data channels are open.
bool link_ready(const Net& net);

/// Sends on a data channel, or on the WebSocket while the link is not ready, or not at all.
void packet_send(Net& net, const ClientPacket& packet);

/// The first member with that id, or null.
const LobbyMember* lobby_member(const Net& net, int id);

/// Whether the time in `next` has come. If so, it moves on to one interval from now.
constexpr bool interval_due(std::uint64_t& next, std::uint64_t now, std::uint64_t interval) {
    if (now < next) return false;
    next = now + interval;
    return true;
}
