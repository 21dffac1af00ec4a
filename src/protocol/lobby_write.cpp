// Lobby messages from records to JSON. lobby_read.cpp is the way back.

#include "protocol/json_writer.hpp"
#include "protocol/lobby_messages.hpp"

namespace {

// Whole messages start here, with the `type` by which the reader chooses a record; parts nested in
// a message start from a bare JsonWriter. The keys must match those in lobby_read.cpp, where a
// misspelt one passes for a missing one and becomes a default without any error.
JsonWriter message(std::string_view type) {
    return JsonWriter().text("type", type);
}

// Without a host the key is left out, which integer_at reads back as an empty optional.
JsonWriter with_host(JsonWriter object, std::optional<int> host) {
    if (host) object.integer("host", *host);
    return object;
}

JsonWriter to_json(const SessionDescription& description) {
    return JsonWriter().text("sdp", description.sdp).text("kind", description.kind);
}

JsonWriter to_json(const IceCandidate& candidate) {
    return JsonWriter().text("candidate", candidate.candidate).text("mid", candidate.mid);
}

JsonWriter to_json(const SignalMessage& signal) {
    // The generic lambda picks the overload by the payload's type. Those overloads have to be
    // declared above it, because argument-dependent lookup does not reach into the unnamed
    // namespace.
    const auto payload_json = [](const auto& payload) { return to_json(payload); };
    return message("signal").object("payload", std::visit(payload_json, signal.payload));
}

JsonWriter to_json(const CreateRequest& request) {
    return message("create")
        .text("name", request.name)
        .text("lobby", request.lobby)
        .text("password", request.password)
        .boolean("public", request.is_public)
        .integer("version", request.version);
}

JsonWriter to_json(const JoinRequest& request) {
    return message("join")
        .text("code", request.code)
        .text("password", request.password)
        .text("name", request.name)
        .integer("version", request.version);
}

JsonWriter to_json(const ListRequest& request) {
    return message("list").integer("version", request.version);
}

JsonWriter to_json(const LeaveRequest&) {
    return message("leave");
}

JsonWriter to_json(const KickRequest& request) {
    return message("kick").integer("id", request.id).text("reason", request.reason);
}

JsonWriter to_json(const HostRequest& request) {
    return message("host").integer("id", request.id);
}

JsonWriter to_json(const PingRequest&) {
    return message("ping");
}

JsonWriter to_json(const WelcomeReply& reply) {
    // Built up front, since `objects` takes the whole list at once. The entries carry the keys
    // that member_read looks for, and no `type`.
    std::vector<JsonWriter> members;
    for (const MemberEntry& member : reply.members) {
        members.push_back(JsonWriter().integer("id", member.id).text("name", member.name));
    }
    return message("welcome")
        .integer("id", reply.id)
        .integer("host", reply.host)
        .text("code", reply.code)
        .text("name", reply.name)
        .objects("members", members);
}

JsonWriter to_json(const LobbyInfo& lobby) {
    std::vector<JsonWriter> players;
    for (const LobbyPlayer& player : lobby.players) {
        // `no_color` goes out as the number it is, so a player without a color comes back the
        // same.
        players.push_back(
            JsonWriter().integer("color", player.color).integer("fashion", player.fashion));
    }
    return JsonWriter()
        .text("code", lobby.code)
        .text("name", lobby.name)
        .boolean("locked", lobby.locked)
        .objects("players", players);
}

JsonWriter to_json(const LobbiesReply& reply) {
    std::vector<JsonWriter> lobbies;
    for (const LobbyInfo& lobby : reply.lobbies) lobbies.push_back(to_json(lobby));
    return message("lobbies").objects("lobbies", lobbies);
}

JsonWriter to_json(const MemberJoinReply& reply) {
    // The member's fields lie beside `type`, not in an object of their own, because reply_read
    // hands the whole message to member_read.
    return message("member_join").integer("id", reply.member.id).text("name", reply.member.name);
}

JsonWriter to_json(const MemberLeaveReply& reply) {
    return with_host(
        message("member_leave").integer("id", reply.id).boolean("kicked", reply.kicked),
        reply.host);
}

JsonWriter to_json(const HostChangeReply& reply) {
    return with_host(message("host_change"), reply.host);
}

JsonWriter to_json(const KickedReply& reply) {
    return message("kicked").text("reason", reply.reason);
}

JsonWriter to_json(const ErrorReply& reply) {
    return message("error").text("message", reply.message);
}

}  // namespace

// A new kind of request needs a to_json overload above and a branch in request_read. The compiler
// does not notice a missing branch: the reader then returns nothing for that type.
std::string lobby_request_write(const LobbyRequest& request) {
    return std::visit([](const auto& fields) { return to_json(fields).json(); }, request);
}

std::string lobby_reply_write(const LobbyReply& reply) {
    return std::visit([](const auto& fields) { return to_json(fields).json(); }, reply);
}
