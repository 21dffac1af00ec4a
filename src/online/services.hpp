// What the player can ask of the lobby beside playing: chatting, queueing, watching and hosting.
#pragma once

#include <string>
#include <string_view>

#include "online/session.hpp"

/// Outside a session the text is shown at once, as the player's own message.
void chat_send(const OnlineContext& online, std::string_view text, bool to_all);

void typing_send(const OnlineContext& online, bool typing);

/// The tag before a message that was said in that room: "[All] ", "[Game 2] " or none.
std::string chat_prefix(const Session& session, int room, bool to_all);

/// Opens the player's ready pad with these rules.
void queue_send(const OnlineContext& online, const Rules& rules);
void queue_cancel_send(const OnlineContext& online);

/// Asks to watch the game with that `room_id`, or to go back to `sandbox_room`.
void room_join(const OnlineContext& online, int room);

void forfeit_queue(const OnlineContext& online);

/// Whole seconds until a rename may go out.
int rename_wait(const OnlineContext& online);

/// "1 second", "2 seconds".
std::string seconds_text(int seconds);

/// The other member whom a typed name means. When there is none, or several, it says so in the chat
/// and returns `no_member`.
int member_find(const OnlineContext& online, std::string_view typed);

/// For the host only; anyone else is told so in the chat.
void member_kick(const OnlineContext& online, std::string_view name, std::string_view reason);
void host_hand_over(const OnlineContext& online, std::string_view name);

// Every step of a started session.

/// Passes on changes of the profile's name, colour and fashion.
void profile_sync(const OnlineContext& online);

/// Tells the server the own ping now and then.
void ping_report(const OnlineContext& online);
