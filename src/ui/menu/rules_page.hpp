// The editor of a match's rules: the player's own on Single Player, and those of the game that they
// are about to host on Queue a Game.
#pragma once

#include "ui/context.hpp"

void rules_page(const UiContext& context, const Box& area);
