// The web address with which a player invites others to their lobby.
#pragma once

#include <string>
#include <string_view>

/// A link on the lobby server's host. It carries the password, if there is one: whoever has the
/// link is invited.
std::string invite_link(std::string_view server_url, std::string_view code,
                        std::string_view password);
