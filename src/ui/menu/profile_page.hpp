// The Profile tab: the player's name, colour and fashion, their loadouts and their statistics.
#pragma once

#include "ui/context.hpp"

void profile_page(const UiContext& context, const Box& area);
