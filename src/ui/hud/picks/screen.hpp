// What is shown while loadouts are picked: which round comes, how long is left and who is ready.
#pragma once

#include <string>

#include "ui/context.hpp"

struct RoundBanner {
    std::string title;     ///< "Round 2"
    std::string subtitle;  ///< the seconds left
    std::string ready;     ///< "1/4 Ready"
};

RoundBanner round_banner_text(const World& world);

/// Darkens the world and, unless the menu is open, shows the banner and the players' loadouts.
void pick_screen_draw(const UiContext& context);

/// In the first moments of the fight, fades out what `pick_screen_draw` showed to a lone player.
void pick_screen_fade_draw(const UiContext& context);

/// The banner's texts in the margins beside the open menu.
void ready_screen_draw(const UiContext& context);
