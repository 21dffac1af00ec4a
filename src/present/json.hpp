// Forgiving readers for the JSON of fonts and sheets: a member that is missing or of the wrong type
// gives its default. Of two members with the same key, the first counts.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/vec2.hpp"

using JsonObject = simdjson::dom::object;
using JsonParser = simdjson::dom::parser;

/// The object that is the whole document. It lives as long as the parser.
std::optional<JsonObject> json_parse(JsonParser& parser, std::string_view text);

/// The member as an `std::int64_t`, an `std::string_view`, a `JsonObject` and so on.
template <typename T>
std::optional<T> json_get(JsonObject object, std::string_view key) {
    T value{};
    if (object[key].get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

float json_float(JsonObject object, std::string_view key, float fallback);

/// True unless the member is the literal false.
bool json_bool(JsonObject object, std::string_view key);

/// One element of an array of numbers.
float json_element(JsonObject object, std::string_view key, std::size_t index, float fallback);

Vec2 json_vec2(JsonObject object, std::string_view key, Vec2 fallback = {});

/// The elements of an array, with an empty place for each that is no object.
std::vector<std::optional<JsonObject>> json_entries(JsonObject object, std::string_view key);
