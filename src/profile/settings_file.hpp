// The settings file on disk. Whatever happens during a save, it is the old file or the new, whole.
#pragma once

#include <string>

#include "profile/context.hpp"

/// "settings.txt" in the user's preference folder.
std::string settings_path();

/// Reads the file, if it exists, and makes it the one that is saved to. A file that exists but
/// cannot be read is logged and never overwritten.
void settings_load(const ProfileContext& context, const std::string& path);

/// Writes the file and clears `dirty`. A failure is logged; the next change tries again.
void settings_save(const ProfileContext& context);
