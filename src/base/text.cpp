/*
 * Formats, cleans, splits, parses and stores text byte by byte. Trimming, splitting and cutting
 * return views into the caller's text, which must outlive them; formatting, sanitizing and
 * lowercasing return strings of their own.
 */
#include "base/text.hpp"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string text_format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // A run without a buffer only measures. A negative length reports an error and ends as an
    // empty text.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    // The measuring run used up the arguments, so they are started again.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string text_sanitize(std::string_view text, std::size_t limit) {
    std::string kept;
    for (const char character : text) {
        // The limit applies before trimming: with a limit of 4, two spaces and "abcd" come back as
        // "ab".
        if (kept.size() >= limit) break;
        if (character >= ' ' && character <= '~') kept += character;
    }
    return std::string(text_trim(kept));
}

std::string_view text_trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string text_lowercase(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    }
    return lower;
}

std::vector<std::string_view> text_split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
        if (!line.empty()) lines.push_back(line);
        // Skips the line and one end character. The LF of a CR LF pair then reads as an empty line
        // and is dropped; the minimum covers a last line without an end.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
    return lines;
}

std::optional<TextCut> text_cut(std::string_view text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return TextCut{text.substr(0, at), text.substr(at + 1)};
}

int text_to_int(std::string_view text) {
    // The copy supplies the terminating zero that strtol needs and a view may lack.
    const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double text_to_double(std::string_view text) {
    return std::strtod(std::string(text).c_str(), nullptr);
}

// The buffer must have at least one place, for the terminator. Zeroing the remainder leaves
// nothing of an earlier, longer text.
void text_store(std::span<char> buffer, std::string_view text) {
    const std::size_t length = text.copy(buffer.data(), buffer.size() - 1);
    std::ranges::fill(buffer.subspan(length), '\0');
}

std::string_view text_stored(std::span<const char> buffer) {
    const std::string_view text(buffer.data(), buffer.size());
    return text.substr(0, text.find('\0'));
}

std::optional<std::string_view> environment_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}
