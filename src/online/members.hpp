// What the menus, the HUD and the chat ask about the local player and the lobby's other members.
#pragma once

#include <string>

#include "online/session.hpp"

/// The `member_ping` of someone who is not in the lobby.
constexpr float ping_absent = -2.0f;

/// The member's fighter, or `no_slot`.
int member_slot(const OnlineContext& online, int member);

/// Whether the player has a fighter in an online match, and has not forfeited.
bool local_playing(const OnlineContext& online);

/// Whether the player's own ready pad is open in the lobby's sandbox.
bool local_queued(const OnlineContext& online);

/// Whether the player watches an online match in which they have no fighter.
bool local_spectating(const OnlineContext& online);

/// Sanitised; "Player" for a stranger.
std::string member_name(const OnlineContext& online, int member);

/// The name, numbered where fighters share it: "Ann", "Ann (2)". The HUD shows this one too.
std::string member_display_name(const OnlineContext& online, int member);

/// The member's colour in the rooms table, 0..255, or `no_color`.
int member_room_color(const OnlineContext& online, int member);

/// The round trip in ms, `ping_unknown` or `ping_absent`.
float member_ping(const OnlineContext& online, int member);
