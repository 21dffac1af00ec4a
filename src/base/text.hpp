// Formatting, cleaning and parsing of texts, and reading the environment.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// printf into a string of whatever length it takes.
[[gnu::format(printf, 1, 2)]] std::string text_format(const char* format, ...);

/// Keeps the printable ASCII of a typed or received text until `limit` characters are kept, then
/// trims spaces at both ends.
std::string text_sanitize(std::string_view text, std::size_t limit);

/// The text without spaces at either end.
std::string_view text_trim(std::string_view text);

/// Only ASCII letters change, whatever the locale.
std::string text_lowercase(std::string_view text);

/// The pieces between separators: always one more than there are separators.
std::vector<std::string_view> text_split(std::string_view text, char separator);

/// The lines that are not empty, whether CR, LF or both end them.
std::vector<std::string_view> text_lines(std::string_view text);

struct TextCut {
    std::string_view before;
    std::string_view after;
};

/// The two sides of the first separator, if there is one.
std::optional<TextCut> text_cut(std::string_view text, char separator);

/// The decimal integer that the text starts with, like atoi: 0 when there is none. A number too
/// large for an int becomes the nearest int.
int text_to_int(std::string_view text);

/// The number that the text starts with, like atof: 0 when there is none. It may be NaN or
/// infinite.
double text_to_double(std::string_view text);

/// Fills a fixed buffer with as much of the text as fits before a terminating zero, then zeroes.
void text_store(std::span<char> buffer, std::string_view text);

/// The text in a fixed buffer: up to its first zero, or all of it.
std::string_view text_stored(std::span<const char> buffer);

/// The value of an environment variable, if it exists.
std::optional<std::string_view> environment_text(const char* name);
