// The Play tab. In the sandbox it is a few pages under a breadcrumb, on which matches are set up;
// during a match it shows the rules and the saved loadouts.
#pragma once

#include "ui/context.hpp"

void play_tab(const UiContext& context, const Box& area);
