#include "server/server.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.hpp"
#include "transport/address_group.hpp"

namespace {

// Without vowels a code spells no word, and has no letter that looks like a digit.
constexpr std::string_view code_letters = "BCDFGHJKLMNPQRSTVWXZ";
constexpr int code_length = 4;

// Every message adds to its sender's debt, by the work and the traffic that it can cause. The limit
// lets through what half a minute of a blocked network holds back.
constexpr int max_debt = 2400;
constexpr int debt_forgiven_per_tick = 4;
constexpr std::size_t bytes_per_cost = 1024;
constexpr int cost_of_any = 1;
constexpr int cost_of_relay = 15;   // goes to a whole lobby
constexpr int cost_of_entry = 100;  // takes a state, an event, a list or a guess at a password

constexpr std::size_t max_peer_ping_length = 32;

constexpr int failed_joins_expire_interval = ticks_per_second;

// Dropping clients.

void refuse(const Client& client, std::string_view message) {
    client.connection->send(ErrorReply{.message = std::string(message)});
}

void drop(Client& client, std::string_view message) {
    refuse(client, message);
    client.closed = true;
}

/// False when the client is closed, by this charge or before.
bool charge(Client& client, int cost) {
    if (client.closed) return false;
    client.silent_ticks = 0;
    client.debt += cost;
    if (client.debt > max_debt) drop(client, "Disconnected for sending too much");
    return !client.closed;
}

bool charge_for_bytes(Client& client, std::size_t size) {
    const std::size_t cost = std::min<std::size_t>(size / bytes_per_cost, max_debt);
    return charge(client, cost_of_any + static_cast<int>(cost));
}

template <typename... Types, typename Variant>
bool holds_any(const Variant& variant) {
    return (std::holds_alternative<Types>(variant) || ...);
}

int request_cost(const LobbyRequest& request) {
    if (holds_any<CreateRequest, JoinRequest, ListRequest>(request)) return cost_of_entry;
    return holds_any<PingRequest>(request) ? 0 : cost_of_relay;
}

int packet_cost(const ClientPacket& packet) {
    if (holds_any<HelloPacket, QueuePacket, RoomJoinPacket>(packet)) return cost_of_entry;
    return holds_any<InputsPacket>(packet) ? 0 : cost_of_relay;
}

void client_age(Client& client) {
    if (client.closed) return;
    if (client.link == LinkUse::carrying) ++client.link_ticks;
    client.packet_pause_ticks = std::min(client.packet_pause_ticks + 1, max_link_pause_ticks);
    client.debt = std::max(0, client.debt - debt_forgiven_per_tick);
    client.lobbyless_ticks = client.lobby ? 0 : client.lobbyless_ticks + 1;
    if (++client.silent_ticks > max_silent_ticks || client.connection->backlog() > max_backlog) {
        drop(client, "Disconnected for not responding");
    } else if (client.lobbyless_ticks > max_lobbyless_ticks) {
        drop(client, "Disconnected for idling outside a lobby");
    }
}

struct OpenConnections {
    std::size_t all = 0;
    std::size_t of_group = 0;
    std::size_t of_site = 0;
};

/// How many connections that are not closed the server holds: in all, of the group and of the site.
OpenConnections connections_open(const Server& server, const Client& newcomer) {
    OpenConnections open;
    for (const Client& client : server.clients) {
        if (client.closed || &client == &newcomer) continue;
        ++open.all;
        if (client.group == newcomer.group) ++open.of_group;
        if (!newcomer.site.empty() && client.site == newcomer.site) ++open.of_site;
    }
    return open;
}

// Entering and leaving lobbies.

void client_enter(Client& client, Lobby& lobby, std::string_view name) {
    client.lobby = &lobby;
    client.member = &lobby_add_member(lobby, *client.connection, name);
    client.connection->player_set(true);
}

void client_leave(Server& server, Client& client, bool kicked = false) {
    if (!client.lobby) return;
    Lobby& lobby = *std::exchange(client.lobby, nullptr);
    lobby_remove_member(lobby, *std::exchange(client.member, nullptr), kicked);
    client.connection->peer_close();
    client.connection->player_set(false);
    client.link = LinkUse::waiting;
    if (lobby.members.empty()) server.lobbies.erase(server.lobbies.find(lobby.code));
}

std::string code_draw(const Server& server) {
    std::string code(code_length, ' ');
    do {
        for (char& letter : code) letter = code_letters[server.random() % code_letters.size()];
    } while (server.lobbies.contains(code));
    return code;
}

/// In whichever case the code was typed.
Lobby* lobby_with_code(Server& server, std::string_view code) {
    const std::string wanted = text_lowercase(code);
    for (auto& [key, lobby] : server.lobbies) {
        if (text_lowercase(key) == wanted) return &lobby;
    }
    return nullptr;
}

/// Takes as long whatever the password given, so that its time tells nothing of the right one.
bool password_matches(std::string_view given, std::string_view wanted) {
    std::array<unsigned char, max_lobby_password_length> given_bytes{};
    std::array<unsigned char, max_lobby_password_length> wanted_bytes{};
    std::copy_n(given.begin(), std::min(given.size(), given_bytes.size()), given_bytes.begin());
    std::copy_n(wanted.begin(), std::min(wanted.size(), wanted_bytes.size()), wanted_bytes.begin());
    unsigned difference = given.size() != wanted.size() ? 1U : 0U;
    for (std::size_t i = 0; i < given_bytes.size(); ++i)
        difference |= given_bytes[i] ^ wanted_bytes[i];
    return difference == 0;
}

/// Whole seconds until the client's group, and its site if any, have a wrong answer again.
int failed_joins_wait(Server& server, const Client& client) {
    const int group_wait =
        failed_joins_wait_seconds(server.failed_joins, client.group, server.tick);
    if (client.site.empty()) return group_wait;
    return std::max(group_wait, failed_joins_wait_seconds(server.failed_joins_of_sites, client.site,
                                                          server.tick));
}

/// False, with the reason told to the client, once its address has no wrong answer left.
bool failed_joins_check(Server& server, const Client& client) {
    const int wait = failed_joins_wait(server, client);
    if (wait > 0) {
        refuse(client, text_format("Too many wrong codes or passwords from your address. Try "
                                   "again in %d %s",
                                   wait, wait == 1 ? "second" : "seconds"));
    }
    return wait == 0;
}

void failed_join_count(Server& server, const Client& client) {
    failed_join_count(server.failed_joins, client.group, server.tick);
    if (!client.site.empty()) {
        failed_join_count(server.failed_joins_of_sites, client.site, server.tick);
    }
}

/// The join's answer when the lobby is not to be entered, else empty.
std::string_view join_fault(const Lobby* lobby, const JoinRequest& request) {
    if (!lobby) return "There's no lobby with that code";
    if (!lobby->password.empty() && !password_matches(request.password, lobby->password)) {
        return password_needed_message;
    }
    return {};
}

bool version_check(const Client& client, int version) {
    if (version != protocol_version)
        refuse(client, "This server is for another version of the game");
    return version == protocol_version;
}

bool entry_check(const Client& client, int version) {
    if (client.lobby) refuse(client, "You're already in a lobby");
    return !client.lobby && version_check(client, version);
}

bool is_host(const Client& client) {
    return client.lobby && client.lobby->host == client.member->id;
}

// Requests.

void handle(Server& server, Client& client, const CreateRequest& request) {
    if (!entry_check(client, request.version)) return;
    if (request.password.size() > max_lobby_password_length) {
        refuse(client, "That password is too long");
        return;
    }
    const std::string code = code_draw(server);
    Lobby& lobby = server.lobbies[code];
    lobby.code = code;
    lobby.name = text_sanitize(request.lobby, max_lobby_name_length);
    if (lobby.name.empty()) lobby.name = "Lobby " + code;
    lobby.password = request.password;
    lobby.is_public = request.is_public;
    rooms_init(lobby.rooms, server.random());
    client_enter(client, lobby, request.name);
}

void handle(Server& server, Client& client, const JoinRequest& request) {
    if (!entry_check(client, request.version) || !failed_joins_check(server, client)) return;
    Lobby* lobby = lobby_with_code(server, request.code);
    const std::string_view fault = join_fault(lobby, request);
    if (!fault.empty()) {
        failed_join_count(server, client);
        refuse(client, fault);
    } else if (lobby->members.size() >= max_lobby_members) {
        refuse(client, "That lobby is full");
    } else {
        client_enter(client, *lobby, request.name);
    }
}

void handle(Server& server, Client& client, const ListRequest& request) {
    if (!version_check(client, request.version)) return;
    LobbiesReply reply;
    for (auto& [code, lobby] : server.lobbies) {
        if (lobby.is_public) reply.lobbies.push_back(lobby_info(lobby));
    }
    client.connection->send(reply);
}

void handle(Server& server, Client& client, const LeaveRequest&) {
    client_leave(server, client);
}

void handle(Server& server, Client& client, const KickRequest& request) {
    if (!is_host(client)) return;
    const Member* member = lobby_find_member(*client.lobby, request.id);
    if (!member || member == client.member) return;
    member->connection->send(KickedReply{text_sanitize(request.reason, max_kick_reason_length)});
    client_leave(server, *std::ranges::find(server.clients, member, &Client::member), true);
}

void handle(Server&, Client& client, const HostRequest& request) {
    if (is_host(client)) lobby_set_host(*client.lobby, request.id);
}

void handle(Server&, Client&, const PingRequest&) {}

void handle(Server&, Client& client, const SignalMessage& signal) {
    if (client.lobby) client.connection->peer_signal(signal);
}

}  // namespace

Client& server_connect(Server& server, std::unique_ptr<Connection> connection,
                       std::string_view address) {
    Client& client = server.clients.emplace_back(Client{.connection = std::move(connection),
                                                        .group = address_group(address),
                                                        .site = address_site(address)});
    const OpenConnections open = connections_open(server, client);
    // Refused at once, before it has cost anything: the others notice nothing.
    if (open.of_group >= max_connections_per_group || open.of_site >= max_connections_per_site) {
        drop(client, "Too many connections from your address");
    } else if (open.all >= std::min(server.capacity, max_clients)) {
        drop(client, "The server is full");
    }
    return client;
}

void server_receive_request(Server& server, Client& client, std::string_view text) {
    if (!charge_for_bytes(client, text.size())) return;
    const std::optional<LobbyRequest> request = server.parser.request_read(text);
    if (!request || !charge(client, request_cost(*request))) return;
    if (holds_any<CreateRequest, JoinRequest, ListRequest>(*request)) client.lobbyless_ticks = 0;
    std::visit([&](const auto& fields) { handle(server, client, fields); }, *request);
}

namespace {

/// A client sends on the WebSocket only while its channels are not both open. Once they have been,
/// that is a sign that they have closed, which nothing else tells the server until its own side of
/// the link gives up, many seconds later. Meanwhile all that it sent on the link would be lost.
/// Packets that come again after a long `pause` end the link too.
void link_follow(Client& client, PacketRoute route, int pause) {
    if (route == PacketRoute::channel && client.link == LinkUse::waiting) {
        client.link = LinkUse::carrying;
        client.link_ticks = 0;
    } else if (client.link == LinkUse::carrying &&
               ((route == PacketRoute::socket && client.link_ticks >= link_settle_ticks) ||
                pause >= max_link_pause_ticks)) {
        client.connection->peer_give_up();
        server_link_lost(client);
    }
}

}  // namespace

void server_receive_packet(Client& client, ByteView bytes, PacketRoute route) {
    const int pause = std::exchange(client.packet_pause_ticks, 0);
    if (!charge_for_bytes(client, bytes.size()) || !client.lobby) return;
    const std::optional<ClientPacket> packet = client_packet_read(bytes);
    if (!packet || !charge(client, packet_cost(*packet))) return;
    link_follow(client, route, pause);
    lobby_receive(*client.lobby, *client.member, *packet);
}

void server_receive_peer_text(Client& client, std::string_view text) {
    if (!charge_for_bytes(client, text.size())) return;
    if (!text.starts_with(peer_ping_prefix) || text.size() > max_peer_ping_length) return;
    text.remove_prefix(peer_ping_prefix.size());
    client.connection->peer_text_send(std::string(peer_pong_prefix).append(text));
}

void server_link_lost(Client& client) {
    if (!client.lobby || client.link == LinkUse::given_up) return;
    client.link = LinkUse::given_up;
    lobby_refresh_member(*client.lobby, *client.member);
}

void server_tick(Server& server) {
    for (Client& client : server.clients) {
        client_age(client);
        if (client.closed) client_leave(server, client);
    }
    server.clients.remove_if([](const Client& client) { return client.closed; });
    for (auto& [code, lobby] : server.lobbies) lobby_tick(lobby, server.random);
    if (++server.tick % failed_joins_expire_interval == 0) {
        failed_joins_expire(server.failed_joins, server.tick);
        failed_joins_expire(server.failed_joins_of_sites, server.tick);
    }
}
