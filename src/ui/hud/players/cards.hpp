// When several play on one screen, each has a card along its bottom edge: name, health and items.
#pragma once

#include "ui/context.hpp"

constexpr float player_card_height = 56.0f;  // px

/// Whether several players at this machine are in a match.
bool screen_shared(const UiContext& context);

void player_cards_draw(const UiContext& context);
