// Everything that the chat shows, and every way in which a line gets into its log. Times are in
// seconds on the clock of `chat_now`.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "online/context.hpp"
#include "present/render/color.hpp"

/// The sender of a line that is from nobody. It keeps its own colour.
constexpr int system_sender = -2;

constexpr std::size_t max_chat_lines = 100;

struct ChatLine {
    std::string text;
    Color rgba;  ///< for a member's line, only the fallback of `sender_color`
    float time = 0.0f;
    int sender = system_sender;  ///< the member whom it is from or about
};

struct ChatBubble {
    std::string text;
    float time = 0.0f;
};

struct Chat {
    bool open = false;  ///< a line is being typed
    std::string typed;
    std::vector<ChatLine> log;  ///< oldest first; it outlives lobbies

    // By member. Offline the player is `no_member`.
    std::map<int, std::vector<ChatBubble>> bubbles;  ///< oldest first; the interface expires them
    std::map<int, bool> typing;
    std::map<int, bool> pvp_seen;
    std::map<int, std::vector<float>> spam_times;  ///< when the recent messages came
};

float chat_now(const OnlineContext& online);

/// By default a white system line.
void chat_line_add(const OnlineContext& online, std::string text, int sender = system_sender,
                   Color rgba = color_white);

/// Shows a message in the log and as a bubble, unless it is spam or the player has chat off.
void chat_message_receive(const OnlineContext& online, int sender, std::string_view text,
                          std::string_view prefix);

/// The colour that the member wears now.
Color sender_color(const OnlineContext& online, int member, Color fallback = color_white);

/// Once a frame, in this order: moves `Net`'s lobby events into the log, and announces who has
/// turned PvP on or off.
void lobby_log_drain(const OnlineContext& online);
void pvp_announce(const OnlineContext& online);

/// Forgets all that is kept by member.
void chat_maps_clear(Chat& chat);
