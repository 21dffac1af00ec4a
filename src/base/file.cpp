/*
 * Reads a file chunk by chunk into a string, telling its end from an error.
 */
#include "base/file.hpp"

#include <cerrno>
#include <cstdio>

std::optional<std::string> file_read(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;

    std::string bytes;
    char chunk[BUFSIZ];
    while (const std::size_t size = std::fread(chunk, 1, sizeof chunk, file)) {
        bytes.append(chunk, size);
    }
    const bool failed = std::ferror(file) != 0;
    // Closing may change errno, from which the caller learns the reason, so it is saved.
    const int reason = errno;
    std::fclose(file);
    errno = reason;
    if (failed) return std::nullopt;
    return bytes;
}
