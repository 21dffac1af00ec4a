// Lobby messages from JSON to records. lobby_write.cpp is the way back.

#include <simdjson.h>

#include <cstdint>

#include "protocol/lobby_messages.hpp"

namespace {

/// A parsed value, or the lack of one: looking into something that is not there finds nothing.
using Json = simdjson::simdjson_result<simdjson::dom::element>;

// The value under `key`, if it is there and of type T. Nothing is converted: a version of "3" in
// quotes is no int64. An `object` that is itself a failed lookup or parse passes its error on, so
// callers need no check first. String views and arrays point into the parser's memory and last
// only until its next parse.
template <typename T>
std::optional<T> value_at(const Json& object, std::string_view key) {
    T value{};
    if (object[key].get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

// `absent` stands in for a missing key or a value that is no string, but not for an empty string.
// The result is a copy, so it outlives the parser's memory.
std::string text_at(const Json& object, std::string_view key, std::string_view absent = {}) {
    return std::string(value_at<std::string_view>(object, key).value_or(absent));
}

/// The low 32 bits of a whole number.
std::optional<int> integer_at(const Json& object, std::string_view key) {
    // A number with a fraction or beyond int64 gives nothing. One that fits int64 but not int
    // loses its upper bits: 4294967299, which is 2^32 + 3, comes out as 3.
    const std::optional<std::int64_t> value = value_at<std::int64_t>(object, key);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

bool flag_at(const Json& object, std::string_view key) {
    return value_at<bool>(object, key).value_or(false);
}

int member_at(const Json& object, std::string_view key) {
    return integer_at(object, key).value_or(no_member);
}

// A missing list reads as an empty one. Elements of the wrong shape are not dropped:
// `element_read` finds nothing in them and returns defaults, so `members` of [5] yields one
// MemberEntry with `no_member` and an empty name.
template <typename T>
std::vector<T> list_at(const Json& object, std::string_view key, T (*element_read)(const Json&)) {
    std::vector<T> list;
    if (const auto array = value_at<simdjson::dom::array>(object, key)) {
        for (auto element = array->begin(); element != array->end(); ++element) {
            list.push_back(element_read(*element));
        }
    }
    return list;
}

std::optional<SignalMessage> signal_read(const Json& message) {
    const Json payload = message["payload"];
    const auto has_text = [&](std::string_view key) {
        return value_at<std::string_view>(payload, key).has_value();
    };
    // A payload with all four texts counts as a description, because that pair is tested first.
    // Empty strings count as present. Without a payload both tests fail, and the signal is
    // refused.
    if (has_text("sdp") && has_text("kind")) {
        return SignalMessage{
            SessionDescription{.sdp = text_at(payload, "sdp"), .kind = text_at(payload, "kind")}};
    }
    if (has_text("candidate") && has_text("mid")) {
        return SignalMessage{IceCandidate{.candidate = text_at(payload, "candidate"),
                                          .mid = text_at(payload, "mid")}};
    }
    return std::nullopt;
}

MemberEntry member_read(const Json& member) {
    return {.id = member_at(member, "id"), .name = text_at(member, "name")};
}

LobbyPlayer player_read(const Json& player) {
    return {.color = integer_at(player, "color").value_or(no_color),
            .fashion = integer_at(player, "fashion").value_or(0)};
}

LobbyInfo lobby_read(const Json& lobby) {
    return {.code = text_at(lobby, "code"),
            .name = text_at(lobby, "name"),
            .players = list_at(lobby, "players", player_read),
            .locked = flag_at(lobby, "locked")};
}

WelcomeReply welcome_read(const Json& message) {
    // Read ahead of the record because the fallback name needs it: code "ABCD" without a name
    // gives "Lobby ABCD".
    const std::string code = text_at(message, "code");
    return {.id = member_at(message, "id"),
            .host = member_at(message, "host"),
            .code = code,
            .name = text_at(message, "name", "Lobby " + code),
            .members = list_at(message, "members", member_read)};
}

}  // namespace

// Kept from call to call, so that simdjson can reuse its buffers.
struct LobbyParser::State {
    simdjson::dom::parser parser;

    /// Valid until the next call.
    Json parse(std::string_view text) {
        if (text.empty()) return simdjson::EMPTY;
        // simdjson reads slightly past the end of its input. This call copies the text into padded
        // memory where needed, so any view will do.
        return parser.parse(text.data(), text.size());
    }
};

LobbyParser::LobbyParser() : state_(std::make_unique<State>()) {}

// Defined here because destroying `state_` needs the complete State.
LobbyParser::~LobbyParser() = default;

std::optional<LobbyRequest> LobbyParser::request_read(std::string_view text) {
    const Json message = state_->parse(text);
    const std::string type = text_at(message, "type");
    const int version = integer_at(message, "version").value_or(0);
    // Broken JSON leaves `type` empty, which matches no branch. Missing fields do not refuse a
    // request: {"type":"kick"} gives a KickRequest for `no_member` with an empty reason, so a
    // returned record is not proof of a complete message.
    if (type == "create") {
        return CreateRequest{.name = text_at(message, "name"),
                             .lobby = text_at(message, "lobby"),
                             .password = text_at(message, "password"),
                             .is_public = flag_at(message, "public"),
                             .version = version};
    }
    if (type == "join") {
        return JoinRequest{.code = text_at(message, "code"),
                           .password = text_at(message, "password"),
                           .name = text_at(message, "name"),
                           .version = version};
    }
    if (type == "list") return ListRequest{.version = version};
    if (type == "leave") return LeaveRequest{};
    if (type == "kick") {
        return KickRequest{.id = member_at(message, "id"), .reason = text_at(message, "reason")};
    }
    if (type == "host") return HostRequest{.id = member_at(message, "id")};
    if (type == "ping") return PingRequest{};
    if (type == "signal") return signal_read(message);
    return std::nullopt;
}

std::optional<LobbyReply> LobbyParser::reply_read(std::string_view text) {
    const Json message = state_->parse(text);
    const std::string type = text_at(message, "type");
    if (type == "welcome") return welcome_read(message);
    if (type == "lobbies") return LobbiesReply{.lobbies = list_at(message, "lobbies", lobby_read)};
    if (type == "member_join") return MemberJoinReply{.member = member_read(message)};
    if (type == "member_leave") {
        // `host` stays optional, unlike the ids, so that a message without one differs from a
        // message that names a member.
        return MemberLeaveReply{.id = member_at(message, "id"),
                                .kicked = flag_at(message, "kicked"),
                                .host = integer_at(message, "host")};
    }
    if (type == "host_change") return HostChangeReply{.host = integer_at(message, "host")};
    if (type == "kicked") return KickedReply{.reason = text_at(message, "reason")};
    if (type == "error") {
        return ErrorReply{.message = text_at(message, "message", ErrorReply().message)};
    }
    if (type == "signal") return signal_read(message);
    return std::nullopt;
}
