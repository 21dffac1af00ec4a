// The Settings tab. It edits the profile in place and writes the settings file at once.
#pragma once

#include "ui/menu/form.hpp"

void settings_page(const UiContext& context, const Box& area);

/// The two rows of online settings, which the lobby browser shows too.
void online_page(const Form& form);
