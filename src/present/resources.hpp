// Finding and reading the files that the game loads. Every loader is told the resources folder, so
// that tests can point it at one of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The folder "resources" beside the program, or in the working directory where the platform
/// cannot tell where the program is.
std::string resources_folder();

/// The full path of a file such as "gfx/player.png".
std::string resource_path(std::string_view resources, std::string_view name);

/// The whole file. A failure is logged with its reason.
std::optional<std::string> resource_read(const std::string& path);
