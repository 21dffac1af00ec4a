// The main loop. The world moves in fixed ticks, however many a frame's time is worth, and each
// frame shows it part of the way between the last two.
#pragma once

#include "app/game.hpp"

/// Reads the input and the network, then runs that many ticks.
void game_update(Game& game, int ticks);

/// Draws the canvas, `alpha` of the way through the last tick, and leaves the world at that tick.
void game_draw(Game& game, float alpha);

/// Runs frames until the player quits, then saves and disconnects.
void game_run(Game& game);
