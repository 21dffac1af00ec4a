// Every tick, a bot's plan becomes running, jumping, dropping and grappling.
#pragma once

#include "combat/bots/bot.hpp"

/// Follows the planned links, then walks to the destination; jumps when stuck or shot at.
void bot_follow_path(Bot& bot);

/// Stretches a long jump with a dash of the Wings.
void bot_jump(Bot& bot);

/// In the air, uses its trinkets to reach or escape the target: slam, climb, glide, dash.
void bot_chase_jump(Bot& bot);

/// Attacks the blocks that bar its way in a race.
void bot_race(Bot& bot);
