/*
 * Builds paths to the resource files and reads them whole through SDL.
 */
#include "present/resources.hpp"

#include <SDL3/SDL.h>

#include <memory>

std::string resources_folder() {
    const char* base = SDL_GetBasePath();
    // SDL's base path already ends with a separator.
    return std::string(base ? base : "") + "resources";
}

std::string resource_path(std::string_view resources, std::string_view name) {
    std::string path(resources);
    // An empty folder gets no slash, which would make the path absolute.
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path.append(name);
}

std::optional<std::string> resource_read(const std::string& path) {
    std::size_t size = 0;
    const std::unique_ptr<void, decltype(&SDL_free)> data(SDL_LoadFile(path.c_str(), &size),
                                                          SDL_free);
    if (!data) {
        SDL_Log("Failed to load %s: %s", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    // The explicit size keeps zero bytes within binary files.
    return std::string(static_cast<const char*>(data.get()), size);
}
