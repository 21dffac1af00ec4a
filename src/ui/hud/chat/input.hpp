// The line that the player types into the chat: opening it, editing it and sending it.
#pragma once

#include "ui/context.hpp"

/// Once a frame, after the network's update and before the ticks.
void chat_update(const UiContext& context);
