// The match's own announcements: the scores and the clock, the countdown, and who has won.
#pragma once

#include <string>

#include "ui/context.hpp"

/// "1:59": the time left, or without a limit the time fought.
std::string round_clock_text(const Match& match);

/// 5 down to 1 in the last seconds of the picks or of a timed round, else 0.
int countdown_second(const Match& match);

/// In the sandbox, the control hints take its place.
void match_overlay_draw(const UiContext& context);
