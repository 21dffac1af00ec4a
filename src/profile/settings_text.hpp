// The text of the settings file: one "key=value" a line.
#pragma once

#include <string>
#include <string_view>

#include "profile/context.hpp"

/// Takes any bytes. Unknown keys are skipped, and values out of range are clamped or ignored.
void settings_read(const ProfileContext& context, std::string_view text);

/// Every key, always in the same order.
std::string settings_write(const ProfileContext& context);
