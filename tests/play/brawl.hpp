// A fight that is sure to end, and soon, whatever trinkets are dealt and however the keys are
// timed. Everyone has one weapon and little health. The second player, who starts on the right,
// takes the Fist and runs left punching; the first flees to the left wall, and is caught there.
// A trinket may carry the puncher past the other, so with a mouse it punches both ways.
//
// Bots would not do: against players who stand still, some of their matches never end.
#pragma once

#include "base/canvas.hpp"
#include "play/player.hpp"
#include "play/process.hpp"

/// Where the puncher aims, in canvas px: level with the fighters at the wall.
constexpr int punch_aim_y = 240;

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
    player.hold_click({0, punch_aim_y});
}

/// Punches on until `judge` sees the match won: towards the left wall, where the other is caught,
/// and every other moment to the right, as a trinket may have carried the puncher past them.
inline void punch_until_won(Player& puncher, Player& judge) {
    bool leftwards = true;
    wait_until("a winner", [&] {
        puncher.point_at({leftwards ? 0 : canvas_width - 1, punch_aim_y});
        leftwards = !leftwards;
        return judge.sees(" Won the Match!");
    });
}
