// Creating, joining, listing and leaving lobbies, and what the server's replies do to `Net`. The
// socket opens with the first request: to KRF_SERVER_URL if that is set, else to the profile's URL.
#pragma once

#include <string_view>

#include "online/net.hpp"
#include "profile/profile.hpp"

enum class LobbyVisibility { unlisted, listed };

void lobby_create(Net& net, const Profile& profile, std::string_view lobby_name,
                  std::string_view password, LobbyVisibility visibility);

void lobby_join(Net& net, const Profile& profile, std::string_view code, std::string_view password);

/// Asks for the public lobbies. It does nothing unless `Net` is idle.
void lobby_list(Net& net, const Profile& profile);

/// Closes the peer link and forgets the lobby. The socket stays open for the next one.
void lobby_leave(Net& net);

/// Requests that the server takes from the host only.
void kick_send(Net& net, int id, std::string_view reason);
void host_send(Net& net, int id);

// For `net_update`: what happened on the socket.

void lobby_socket_opened(Net& net);
void lobby_socket_failed(Net& net, std::string_view reason);
void lobby_socket_closed(Net& net);
void lobby_message_dispatch(Net& net, std::string_view text);
