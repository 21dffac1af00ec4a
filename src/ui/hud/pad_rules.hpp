// The card that tells which match a ready pad in the sandbox would start.
#pragma once

#include "ui/context.hpp"

/// Beside the mouse, while that rests on a pad and the menu is closed.
void pad_rules_draw(const UiContext& context);
