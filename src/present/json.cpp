/*
 * Reads values out of simdjson's DOM and turns failure into an empty optional or a default, so
 * that callers handle no error codes. json_parse yields the root object, and the other readers
 * look up a key in it or in an object nested below it. For numbers, a failed lookup travels on as
 * a simdjson result until number_or replaces it with the fallback.
 */
#include "present/json.hpp"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

/// An integer is rounded to a float once: by way of a double, a large one could round twice.
float number_or(simdjson::simdjson_result<simdjson::dom::element> value, float fallback) {
    std::int64_t whole = 0;
    // 12 ends here; a whole number above the signed range fails and is read as unsigned, and 12.5
    // fails both and is read as a double.
    if (value.get(whole) == simdjson::SUCCESS) return static_cast<float>(whole);
    std::uint64_t large = 0;
    if (value.get(large) == simdjson::SUCCESS) return static_cast<float>(large);
    double number = 0.0;
    return value.get(number) == simdjson::SUCCESS ? static_cast<float>(number) : fallback;
}

}  // namespace

std::optional<JsonObject> json_parse(JsonParser& parser, std::string_view text) {
    // The mark goes before the test for emptiness, so a text of nothing but the mark gives no
    // object.
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    JsonObject root;
    if (text.empty() || parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return root;
}

float json_float(JsonObject object, std::string_view key, float fallback) {
    return number_or(object[key], fallback);
}

bool json_bool(JsonObject object, std::string_view key) {
    return json_get<bool>(object, key).value_or(true);
}

float json_element(JsonObject object, std::string_view key, std::size_t index, float fallback) {
    // A missing key, a member that is no array and an index past its end all arrive as a failed
    // result.
    return number_or(object[key].at(index), fallback);
}

Vec2 json_vec2(JsonObject object, std::string_view key, Vec2 fallback) {
    // Each axis falls back by itself: [5] with a fallback of (1, 2) gives (5, 2).
    return {json_element(object, key, 0, fallback.x), json_element(object, key, 1, fallback.y)};
}

std::vector<std::optional<JsonObject>> json_entries(JsonObject object, std::string_view key) {
    std::vector<std::optional<JsonObject>> entries;
    const auto array = json_get<simdjson::dom::array>(object, key);
    if (!array) return entries;
    for (const simdjson::dom::element element : *array) {
        JsonObject entry;
        const bool is_object = element.get(entry) == simdjson::SUCCESS;
        // The empty place keeps positions in the result equal to those in the array.
        entries.push_back(is_object ? std::optional(entry) : std::nullopt);
    }
    return entries;
}
