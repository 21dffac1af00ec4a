#include "present/resources.hpp"

#include <SDL3/SDL.h>

#include <cerrno>
#include <cstring>

#include "base/file.hpp"

std::string resources_folder() {
    const char* base = SDL_GetBasePath();
    return std::string(base ? base : "") + "resources";
}

std::string resource_path(std::string_view resources, std::string_view name) {
    std::string path(resources);
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path.append(name);
}

std::optional<std::string> resource_read(const std::string& path) {
    std::optional<std::string> file = file_read(path);
    if (!file) SDL_Log("Failed to load %s: %s", path.c_str(), std::strerror(errno));
    return file;
}
