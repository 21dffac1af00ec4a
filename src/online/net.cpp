/*
 * Drives the connection from `net_update`: the link's events are handled first, then delayed
 * packets and due pings go out. Game packets leave through `packet_send`, which can lose or delay
 * them to imitate a poor network, and take the peer link if it is open, else the socket. Packets
 * from both routes land in one inbox, while the other socket events go on to the lobby functions.
 */
#include "online/net.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/text.hpp"
#include "online/lobby.hpp"

namespace {

constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr std::uint64_t peer_ping_interval = 1000;     // ms
constexpr std::uint64_t server_ping_interval = 20000;  // ms; proxies drop a silent connection

// Sending.

/// The route is chosen as the packet leaves, which under simulated lag is after it was sent.
void packet_transmit(Net& net, ByteView bytes, ChannelKind kind) {
    // The socket stands in while the peer link is closed, except for peer text: a ping sent that
    // way would not measure the peer link.
    if (link_ready(net)) {
        net.link->peer_send(bytes, kind);
    } else if (kind != ChannelKind::peer_text && net.state == NetState::in_lobby) {
        net.link->socket_send_binary(bytes);
    }
}

void packet_transmit_after_lag(Net& net, Bytes bytes, ChannelKind kind) {
    const std::int64_t lag = net.conditions.lag_ms;
    if (lag == 0) {
        packet_transmit(net, bytes, kind);
        return;
    }
    // A negative lag becomes 0 here, as the plain conversion to unsigned would give a huge wait.
    const auto wait = static_cast<std::uint64_t>(std::max<std::int64_t>(lag, 0));
    net.delayed.push_back(
        {.due_ms = net_now_ms(net) + wait, .kind = kind, .bytes = std::move(bytes)});
}

// Tests only the front, which is the earliest as long as the lag stays the same. With a lag of
// 100, a packet queued at 5000 leaves in the first update at or after 5100.
void delayed_transmit(Net& net, std::uint64_t now) {
    while (!net.delayed.empty() && now >= net.delayed.front().due_ms) {
        packet_transmit(net, net.delayed.front().bytes, net.delayed.front().kind);
        net.delayed.pop_front();
    }
}

/// Whether the simulated network loses the next packet, were it an inputs packet.
bool loss_draw(NetConditions& conditions) {
    if (conditions.lag_ms == 0 && conditions.loss_percent <= 0) return false;
    conditions.loss_state = conditions.loss_state * 1103515245U + 12345U;  // the C standard's rand
    // The upper bits are used because the low bits of such a generator repeat quickly. The draw is
    // 0 to 99, so a loss of 10 percent drops 0 to 9.
    return static_cast<int>((conditions.loss_state >> 16) % 100) < conditions.loss_percent;
}

// The ping carries its own sending time, so no list of open pings is needed. The time is taken
// before the simulated lag, which therefore counts towards the result.
void peer_ping(Net& net) {
    const std::string text = std::string(peer_ping_prefix) + std::to_string(net.link->now_ns());
    packet_transmit_after_lag(net, Bytes(text.begin(), text.end()), ChannelKind::peer_text);
}

// Receiving.

void inbox_add(Net& net, Bytes bytes) {
    // A straggler from the last lobby must not reach the next.
    if (net.state == NetState::in_lobby) net.inbox.push_back(std::move(bytes));
}

void own_ping_store(Net& net, float ping_ms) {
    const auto own = std::ranges::find(net.members, net.own_id, &LobbyMember::id);
    if (own != net.members.end()) own->ping_ms = ping_ms;
}

void event_handle(Net& net, SocketOpened&) {
    lobby_socket_opened(net);
}

void event_handle(Net& net, SocketClosed&) {
    lobby_socket_closed(net);
}

void event_handle(Net& net, SocketFailed& event) {
    lobby_socket_failed(net, event.reason);
}

void event_handle(Net& net, SocketText& event) {
    lobby_message_dispatch(net, event.text);
}

void event_handle(Net& net, SocketPacket& event) {
    inbox_add(net, std::move(event.bytes));
}

void event_handle(Net& net, ChannelPacket& event) {
    inbox_add(net, std::move(event.bytes));
}

// Text other than a pong is ignored. Sent at 5,000,000,000 ns and arrived at 5,042,500,000 ns
// gives 42.5 ms. The subtraction is done in integers, since a float can't hold such clock values
// exactly.
void event_handle(Net& net, ChannelText& event) {
    if (!event.text.starts_with(peer_pong_prefix)) return;
    const std::string_view digits = std::string_view(event.text).substr(peer_pong_prefix.size());
    std::uint64_t sent_ns = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), sent_ns);
    own_ping_store(net, static_cast<float>(event.arrival_ns - sent_ns) / float{ns_per_ms});
}

void event_handle(Net& net, SignalMessage& signal) {
    net.link->socket_send_text(lobby_request_write(signal));
}

}  // namespace

NetConditions net_conditions_from_environment() {
    return {.lag_ms = text_to_int(environment_text("KRF_NET_LAG").value_or("")),
            .loss_percent = text_to_int(environment_text("KRF_NET_LOSS").value_or(""))};
}

void net_update(Net& net) {
    // Events come before any sending, so a lobby just left or a link just opened already counts
    // below.
    for (LinkEvent& event : net.link->events_take()) {
        std::visit([&](auto& fields) { event_handle(net, fields); }, event);
    }

    const std::uint64_t now = net_now_ms(net);
    delayed_transmit(net, now);
    if (net.state == NetState::in_lobby &&
        interval_due(net.next_peer_ping_ms, now, peer_ping_interval)) {
        peer_ping(net);
    }
    // Not tied to being in a lobby, because the socket stays open between lobbies.
    if (interval_due(net.next_server_ping_ms, now, server_ping_interval)) {
        net.link->socket_send_text(lobby_request_write(PingRequest{}));
    }
}

void connections_close(Net& net) {
    net.link->peer_close();
    net.link->socket_close();
    // Takes and discards what is still queued, so a later update doesn't act on the closed
    // connections.
    net.link->events_take();
}

std::uint64_t net_now_ms(const Net& net) {
    return net.link->now_ns() / ns_per_ms;
}

bool link_ready(const Net& net) {
    return net.link->peer_is_open();
}

void packet_send(Net& net, const ClientPacket& packet) {
    const bool inputs = std::holds_alternative<InputsPacket>(packet);
    // Drawn for every packet, though only inputs can be lost. Drawing for inputs alone would
    // change which of them are dropped.
    const bool lost = loss_draw(net.conditions);
    if (inputs && lost) return;
    packet_transmit_after_lag(net, client_packet_write(packet),
                              inputs ? ChannelKind::inputs : ChannelKind::game);
}

// The pointer leads into `net.members` and is good only until that list changes. It is null for an
// id not in the list.
const LobbyMember* lobby_member(const Net& net, int id) {
    const auto member = std::ranges::find(net.members, id, &LobbyMember::id);
    return member == net.members.end() ? nullptr : &*member;
}
