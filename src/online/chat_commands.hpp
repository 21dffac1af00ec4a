// The slash commands: /help, /pvp, /all, /host, /fashion, /kick, /name and /color.
#pragma once

#include <string_view>

#include "online/context.hpp"

/// Runs a sanitised line that starts with "/". Every answer goes to the chat log.
void chat_command_run(const OnlineContext& online, std::string_view line);
