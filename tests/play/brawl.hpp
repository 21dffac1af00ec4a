// A fight that is sure to end, and soon, whatever trinkets are dealt and however the keys are
// timed. Everyone has one weapon and little health. The second player, who starts on the right,
// takes the Fist and runs left punching; the first flees to the left wall, and is caught there.
//
// Bots would not do: against players who stand still, some of their matches never end.
#pragma once

#include "play/player.hpp"

/// In the picks. The digit puts the highlighted weapon, at first the Fist, into the slot.
inline void fist_pick(Player& player) {
    player.press("1");
    player.wait_for_frame();
}

inline void ready_and_flee(Player& player) {
    player.hold("r");
    player.hold("a");
}

inline void ready_and_charge(Player& player) {
    ready_and_flee(player);
    player.hold_click({0, 240});
}
