// The JSON messages on the lobby server's WebSocket: a client's requests and the server's replies.
// A key that is absent, or holds the wrong type, reads as its field's default. Texts are as sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "world/limits.hpp"

constexpr int protocol_version = 12;
constexpr std::string_view lobby_server_path = "/kerfuffle/ws";

constexpr int max_lobby_name_length = 32;
constexpr int max_lobby_password_length = 32;
constexpr int max_kick_reason_length = 60;

/// The one error that a client recognises: its browser then asks for the password.
constexpr std::string_view password_needed_message = "That lobby needs a password";

// Both directions: the signalling of the peer connection.

struct SessionDescription {
    std::string sdp;
    std::string kind;  ///< "offer" or "answer"
};

struct IceCandidate {
    std::string candidate;
    std::string mid;
};

struct SignalMessage {
    std::variant<SessionDescription, IceCandidate> payload;
};

// Requests. One without a "version" reads as version 0.

struct CreateRequest {
    std::string name;  ///< the player's
    std::string lobby;
    std::string password;
    bool is_public = false;
    int version = protocol_version;
};

struct JoinRequest {
    std::string code;
    std::string password;
    std::string name;  ///< the player's
    int version = protocol_version;
};

struct ListRequest {
    int version = protocol_version;
};

struct LeaveRequest {};

struct KickRequest {
    int id = no_member;
    std::string reason;
};

struct HostRequest {
    int id = no_member;
};

/// Keeps the connection alive, and needs no answer.
struct PingRequest {};

using LobbyRequest = std::variant<CreateRequest, JoinRequest, ListRequest, LeaveRequest,
                                  KickRequest, HostRequest, PingRequest, SignalMessage>;

// Replies.

struct MemberEntry {
    int id = no_member;
    std::string name;
};

struct WelcomeReply {
    int id = no_member;  ///< the client's own
    int host = no_member;
    std::string code;
    std::string name;                  ///< the lobby's; "Lobby " and the code when absent
    std::vector<MemberEntry> members;  ///< in order of arrival, the client included
};

struct LobbyPlayer {
    int color = no_color;
    int fashion = 0;
};

/// One row of the lobby browser.
struct LobbyInfo {
    std::string code;
    std::string name;
    std::vector<LobbyPlayer> players;
    bool locked = false;  ///< it needs a password
};

struct LobbiesReply {
    std::vector<LobbyInfo> lobbies;
};

struct MemberJoinReply {
    MemberEntry member;
};

struct MemberLeaveReply {
    int id = no_member;
    bool kicked = false;
    std::optional<int> host;  ///< unchanged when absent
};

struct HostChangeReply {
    std::optional<int> host;
};

struct KickedReply {
    std::string reason;
};

struct ErrorReply {
    std::string message = "Server error";
};

using LobbyReply = std::variant<WelcomeReply, LobbiesReply, MemberJoinReply, MemberLeaveReply,
                                HostChangeReply, KickedReply, ErrorReply, SignalMessage>;

std::string lobby_request_write(const LobbyRequest& request);
std::string lobby_reply_write(const LobbyReply& reply);

/// Reads messages one after another, reusing its buffers. It gives nothing for text that is not
/// JSON, for an unknown "type", and for a signal that is neither a description nor a candidate.
class LobbyParser {
public:
    LobbyParser();
    ~LobbyParser();

    std::optional<LobbyRequest> request_read(std::string_view text);
    std::optional<LobbyReply> reply_read(std::string_view text);

private:
    struct State;
    std::unique_ptr<State> state_;
};
