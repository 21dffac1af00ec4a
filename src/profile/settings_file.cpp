#include "profile/settings_file.hpp"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/file.hpp"
#include "profile/sandbox.hpp"
#include "profile/settings_text.hpp"

namespace {

constexpr const char* file_name = "settings.txt";

/// True once the bytes are on the disk, not merely in its cache.
bool file_write_through(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && written;
}

/// A rename would replace a symbolic link instead of the file that it stands for.
std::string links_followed(const std::string& path) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

/// Writes beside the file and renames, which is all or nothing.
void file_replace(const std::string& path, std::string_view bytes) {
    // Two running copies of the game must not write into one draft.
    const std::string draft = path + ".new" + std::to_string(getpid());
    if (file_write_through(draft, bytes) && std::rename(draft.c_str(), path.c_str()) == 0) return;
    SDL_Log("Failed to save %s: %s", path.c_str(), std::strerror(errno));
    std::remove(draft.c_str());
}

}  // namespace

std::string settings_path() {
    char* folder = SDL_GetPrefPath("", "kerfuffle");
    if (folder == nullptr) return file_name;
    std::string path = std::string(folder) + file_name;
    SDL_free(folder);
    return path;
}

void settings_load(const ProfileContext& context, const std::string& path) {
    Profile& profile = context.profile;
    profile.path = path;
    if (const std::optional<std::string> text = file_read(path)) {
        settings_read(context, *text);
    } else if (errno != ENOENT) {
        SDL_Log("Failed to read %s: %s. Settings will not be saved.", path.c_str(),
                std::strerror(errno));
        profile.path.clear();
    }
    profile.rules_saved = own_rules(profile, context.world);
}

void settings_save(const ProfileContext& context) {
    Profile& profile = context.profile;
    if (!profile.path.empty()) file_replace(links_followed(profile.path), settings_write(context));
    profile.rules_saved = own_rules(profile, context.world);
    profile.dirty = false;
}
