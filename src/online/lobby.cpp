/*
 * Keeps `Net` in step with the lobby server. A request goes out at once if the socket is open;
 * otherwise one request is parked until `lobby_socket_opened` sends it. Replies arrive through
 * `lobby_message_dispatch`, and it is the welcome that puts `Net` in a lobby and opens the peer
 * link. Lines for the chat are queued in `net.log_lines`, so this code needs no access to the chat
 * itself.
 */
#include "online/lobby.hpp"

#include <utility>

#include "base/text.hpp"

namespace {

// Requests.

/// Sends a request, or keeps it until the socket is open. `target` is the state that it leads to.
void request_send(Net& net, const Profile& profile, const LobbyRequest& request, NetState target) {
    // A target of `idle` marks a list request. It leaves `status_text` alone, so refreshing the
    // list doesn't wipe an earlier problem from view.
    const bool listing = target == NetState::idle;
    net.list_pending = listing;
    if (!listing) net.status_text.clear();

    if (net.link->socket_is_open()) {
        // The socket may have opened since the last frame; what still waits for it is outdated.
        net.pending_request.reset();
        net.link->socket_send_text(lobby_request_write(request));
        net.state = target;
        return;
    }
    // There is room for one waiting request. A listing gives way to whatever waits, while a create
    // or join replaces it.
    if (listing && net.pending_request) return;
    // Stored before the socket is opened, so that it is there whenever the opening is reported.
    net.pending_request = PendingRequest{.text = lobby_request_write(request), .state = target};
    if (!listing) net.state = NetState::connecting;
    net.server_url = environment_text("KRF_SERVER_URL").value_or(profile.server_url);
    net.link->socket_open(net.server_url);
}

// Outside a lobby the request is silently dropped.
void member_request_send(Net& net, const LobbyRequest& request) {
    if (net.state == NetState::in_lobby) net.link->socket_send_text(lobby_request_write(request));
}

// Replies.

/// Where the player will see a problem.
std::string& shown_text(Net& net) {
    return net.list_pending ? net.list_error : net.status_text;
}

// Members beyond the limit are left out of the list. The name is kept as received; `member_log`
// and `member_name` sanitise it when they use it.
void member_add(Net& net, const MemberEntry& entry) {
    if (net.members.size() >= max_known_members) return;
    net.members.push_back({.id = entry.id, .name = entry.name});
}

// Only the name is cut to length. `deed` brings its own leading space.
void member_log(Net& net, int id, std::string_view name, std::string_view deed) {
    net.log_lines.push_back(
        {.text = text_sanitize(name, max_name_length).append(deed), .member_id = id});
}

// An unchanged host gives no second line. The id is stored even if nobody in the list has it, and
// then no line is logged.
void host_change(Net& net, std::optional<int> new_host) {
    if (!new_host || *new_host == net.host_id) return;
    net.host_id = *new_host;
    const LobbyMember* host = lobby_member(net, net.host_id);
    if (!host) return;
    if (host->id == net.own_id) {
        net.log_lines.push_back({.text = "You're now the host.", .member_id = host->id});
    } else {
        member_log(net, host->id, host->name, " is now the host.");
    }
}

// What is left of an earlier lobby is cleared before the state becomes `in_lobby`, because from
// then on `inbox_add` lets packets in.
void reply_handle(Net& net, WelcomeReply& welcome) {
    net.own_id = welcome.id;
    net.host_id = welcome.host;
    net.lobby_code = std::move(welcome.code);
    net.lobby_name = std::move(welcome.name);
    net.members.clear();
    for (const MemberEntry& entry : welcome.members) member_add(net, entry);
    net.inbox.clear();
    net.state = NetState::in_lobby;
    ++net.lobbies_entered;
    net.link->peer_open();
}

void reply_handle(Net& net, LobbiesReply& reply) {
    // From here on `shown_text` points to `status_text` again.
    net.list_pending = false;
    net.list_error.clear();
    net.lobbies = std::move(reply.lobbies);
    for (LobbyInfo& lobby : net.lobbies) {
        lobby.name = text_sanitize(lobby.name, max_lobby_name_length);
    }
}

void reply_handle(Net& net, MemberJoinReply& reply) {
    member_add(net, reply.member);
    member_log(net, reply.member.id, reply.member.name, " joined the lobby.");
}

void reply_handle(Net& net, MemberLeaveReply& reply) {
    // The name has to be logged before the erase, which leaves this pointer invalid. A kicked
    // member gets no line here.
    const LobbyMember* leaver = lobby_member(net, reply.id);
    if (leaver && !reply.kicked) member_log(net, reply.id, leaver->name, " left the lobby.");
    std::erase_if(net.members, [&](const LobbyMember& member) { return member.id == reply.id; });
    host_change(net, reply.host);
}

void reply_handle(Net& net, HostChangeReply& reply) {
    host_change(net, reply.host);
}

void reply_handle(Net& net, KickedReply& reply) {
    net.state = NetState::idle;  // so that leaving sends no request
    lobby_leave(net);

    const std::string reason = text_sanitize(reply.reason, max_kick_reason_length);
    // Set after `lobby_leave`, which touches neither this text nor the log, so the reason stays
    // visible.
    net.status_text = "You were kicked by the host.";
    if (!reason.empty()) net.status_text += " Reason: " + reason;
    net.log_lines.push_back({.text = net.status_text});
}

void reply_handle(Net& net, ErrorReply& reply) {
    shown_text(net) = std::move(reply.message);
    // An error inside a lobby doesn't end the stay, and one about a listing leaves the state as it
    // was. A failed create or join falls back to idle.
    if (net.state != NetState::in_lobby && !net.list_pending) net.state = NetState::idle;
}

// Signals cross here in one direction, from the server to the peer link. The link's own signals go
// to the server through `event_handle`.
void reply_handle(Net& net, SignalMessage& signal) {
    net.link->peer_signal(signal);
}

}  // namespace

void lobby_create(Net& net, const Profile& profile, std::string_view lobby_name,
                  std::string_view password, LobbyVisibility visibility) {
    net.lobby_password = password;
    const CreateRequest request{.name = profile.name,
                                .lobby = std::string(lobby_name),
                                .password = net.lobby_password,
                                .is_public = visibility == LobbyVisibility::listed};
    // Creating also aims at `joining`, since the creator enters through the same welcome as
    // someone who joins.
    request_send(net, profile, request, NetState::joining);
}

void lobby_join(Net& net, const Profile& profile, std::string_view code,
                std::string_view password) {
    net.lobby_password = password;
    const JoinRequest request{
        .code = std::string(code), .password = net.lobby_password, .name = profile.name};
    request_send(net, profile, request, NetState::joining);
}

void lobby_list(Net& net, const Profile& profile) {
    if (net.state == NetState::idle) request_send(net, profile, ListRequest{}, NetState::idle);
}

void lobby_leave(Net& net) {
    net.link->peer_close();
    // Must come before the state is set to idle, or `member_request_send` would drop it.
    member_request_send(net, LeaveRequest{});
    net.members.clear();
    net.inbox.clear();
    net.lobby_code.clear();
    net.lobby_name.clear();
    net.lobby_password.clear();
    net.state = NetState::idle;
    net.own_id = no_member;
    net.host_id = no_member;
}

void kick_send(Net& net, int id, std::string_view reason) {
    member_request_send(net, KickRequest{.id = id, .reason = std::string(reason)});
}

void host_send(Net& net, int id) {
    member_request_send(net, HostRequest{.id = id});
}

// The stored state is taken up along with the send: `joining` for a create or join, still `idle`
// for a listing.
void lobby_socket_opened(Net& net) {
    if (!net.pending_request) return;
    net.link->socket_send_text(net.pending_request->text);
    net.state = net.pending_request->state;
    net.pending_request.reset();
}

// Only the text is set. If `lobby_socket_closed` follows, it keeps this more exact reason, as it
// writes only where the text is empty.
void lobby_socket_failed(Net& net, std::string_view reason) {
    shown_text(net) = "Couldn't reach the server (" + std::string(reason) + ")";
}

void lobby_socket_closed(Net& net) {
    // Read first, because `lobby_leave` resets the state.
    const bool was_in_lobby = net.state == NetState::in_lobby;
    lobby_leave(net);
    net.link->socket_close();
    net.pending_request.reset();
    constexpr std::string_view connection_lost = "Lost the connection to the server";
    if (shown_text(net).empty()) shown_text(net) = connection_lost;
    // A player in a lobby is most likely in the world, with the lobby's page out of sight. The
    // page may still hold an older message, so the chat says plainly what has just happened.
    if (was_in_lobby) net.log_lines.push_back({.text = std::string(connection_lost)});
}

// Text that can't be read as a reply is dropped. The reply is local to this call, so handlers may
// move its fields out.
void lobby_message_dispatch(Net& net, std::string_view text) {
    if (std::optional<LobbyReply> reply = net.parser.reply_read(text)) {
        std::visit([&](auto& fields) { reply_handle(net, fields); }, *reply);
    }
}
