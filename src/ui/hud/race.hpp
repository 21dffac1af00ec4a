// What a race shows in place of scores: the stopwatch, who is how far, and the final ranking.
#pragma once

#include <string>
#include <vector>

#include "ui/context.hpp"

/// "1:02.50"; "DNF" for the negative time of one who has not finished.
std::string race_time_text(float seconds);

/// The slots from the winner down. Ties, and those who have not finished, keep slot order.
std::vector<int> race_ranking(const World& world);

void race_timer_draw(const UiContext& context);

/// Gives the y below the last line.
float race_results_draw(const UiContext& context, float y);
