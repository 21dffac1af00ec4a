// A few times a second a bot decides whom to fight, with what, and where to stand.
#pragma once

#include "combat/bots/bot.hpp"

void bot_plan_fight(Bot& bot);

/// Heads for the right end of the course.
void bot_plan_race(Bot& bot);
