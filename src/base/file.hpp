// Reading a whole file.
#pragma once

#include <optional>
#include <string>

/// Its bytes; or nothing, and `errno` tells why.
std::optional<std::string> file_read(const std::string& path);
