// The lobby server without its sockets and its clock: whoever runs it hands in what clients send,
// and ticks it 60 times a second. This is the door for their bytes, and where floods are stopped.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "server/failed_joins.hpp"
#include "server/lobby.hpp"

/// The most that a server holds. Each takes a few file descriptors, and a server that may not open
/// enough of them holds fewer (see open_files.hpp).
constexpr std::size_t max_clients = 256;

/// The connections that one address group (see address_group.hpp) may hold at once: a household
/// or a LAN party behind one router brings a full lobby and some more, while a single host cannot
/// take every place on the server.
constexpr std::size_t max_connections_per_group = 24;

/// The connections that one IPv6 site (see address_group.hpp) may hold at once, over all its /64s:
/// a site that hands out many of them still cannot fill the server.
constexpr std::size_t max_connections_per_site = 64;

/// A connection in no lobby that asks for none (creating, joining or listing; pings do not count)
/// for this long is dropped, so that it does not hold a place. The browser lists every 3 s.
constexpr int max_lobbyless_ticks = 30 * ticks_per_second;

/// A client that lets this many bytes pile up is dropped. It is room for the largest of states.
constexpr std::size_t max_backlog = std::size_t{4} << 20;

/// A client that says nothing for this long is dropped. An idle one pings every 20 s.
constexpr int max_silent_ticks = 60 * ticks_per_second;

/// A client's packets start on the WebSocket, take the peer link once both its channels are open,
/// and return to the WebSocket for good when they close.
enum class LinkUse { waiting, carrying, given_up };

/// By how long the client's last packets over the WebSocket may follow its first over the link.
/// Later ones mean that its channels have closed.
constexpr int link_settle_ticks = ticks_per_second / 2;

/// A client whose game packets come again after this long was stopped, or its network was. Its link
/// still owes it, in order, all that the server sent meanwhile, and a fresh state would arrive only
/// behind that, already old. So the link is given up as if it had broken.
constexpr int max_link_pause_ticks = 6 * ticks_per_second;

/// Which road a game packet came by.
enum class PacketRoute { socket, channel };

struct Client {
    std::unique_ptr<Connection> connection;
    std::string group;  ///< of the far end's address
    std::string site;   ///< around the group; empty where it has none
    Lobby* lobby = nullptr;
    Member* member = nullptr;  ///< in `lobby`
    int debt = 0;              ///< what its messages have cost, less what time has forgiven
    int silent_ticks = 0;
    int lobbyless_ticks = 0;          ///< since it was last in a lobby or asked for one
    LinkUse link = LinkUse::waiting;  ///< in the current lobby
    int link_ticks = 0;               ///< since it began to carry
    int packet_pause_ticks = 0;       ///< since its last game packet, up to the longest pause
    bool closed = false;              ///< nothing more is read, and the next tick removes it
};

struct Server {
    RandomSource random;
    std::list<Client> clients;
    std::map<std::string, Lobby> lobbies;  ///< by code
    LobbyParser parser;
    std::int64_t tick = 0;     ///< how many have run
    FailedJoins failed_joins;  ///< by address group
    FailedJoins failed_joins_of_sites{.limit = max_failed_joins_per_site};
    /// The clients that it holds, at most `max_clients`: fewer where it may open too few files.
    std::size_t capacity = max_clients;
};

/// The client lives until the first tick after it is closed, whether by the caller or by the
/// server, and its connection with it. `address` is the far end's, numeric. The clients of one
/// address group share one budget of wrong lobby codes and passwords, and a number of connections;
/// those of one IPv6 site share a larger one of each besides.
Client& server_connect(Server& server, std::unique_ptr<Connection> connection,
                       std::string_view address);

/// A text from the WebSocket.
void server_receive_request(Server& server, Client& client, std::string_view text);

/// A binary message from the WebSocket or from either channel.
void server_receive_packet(Client& client, ByteView bytes, PacketRoute route);

/// A text from either channel.
void server_receive_peer_text(Client& client, std::string_view text);

/// The peer link broke, and packets that were on it may be lost. The server's side of the link
/// says so when it breaks first; a packet over the WebSocket does when the client's side did.
void server_link_lost(Client& client);

void server_tick(Server& server);
