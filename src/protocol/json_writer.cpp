/*
 * Builds a JSON object as text: each public method renders its value and hands it to `member`,
 * which adds the comma, the quoted key and the colon, and returns the writer so that calls can be
 * chained. A nested writer is rendered at once, so later changes to it do not show.
 */
#include "protocol/json_writer.hpp"

#include "base/text.hpp"

std::string json_quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char letter : text) {
        // Where char is signed, UTF-8 bytes are negative and would count as control characters;
        // 0xC3 would be -61.
        const auto byte = static_cast<unsigned char>(letter);
        switch (letter) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default: quoted += byte < ' ' ? text_format("\\u%04x", byte) : std::string(1, letter);
        }
    }
    return quoted + '"';
}

JsonWriter& JsonWriter::text(std::string_view key, std::string_view value) {
    return member(key, json_quote(value));
}

JsonWriter& JsonWriter::integer(std::string_view key, int value) {
    return member(key, std::to_string(value));
}

JsonWriter& JsonWriter::boolean(std::string_view key, bool value) {
    return member(key, value ? "true" : "false");
}

JsonWriter& JsonWriter::object(std::string_view key, const JsonWriter& value) {
    return member(key, value.json());
}

JsonWriter& JsonWriter::objects(std::string_view key, const std::vector<JsonWriter>& values) {
    std::string elements;
    for (const JsonWriter& value : values) {
        // A rendered object is at least "{}", so only the first element finds this empty.
        if (!elements.empty()) elements += ',';
        elements += value.json();
    }
    return member(key, '[' + elements + ']');
}

// `json` goes in as it is and must already be valid JSON.
JsonWriter& JsonWriter::member(std::string_view key, std::string_view json) {
    if (!members_.empty()) members_ += ',';
    members_ += json_quote(key) + ':';
    members_ += json;
    return *this;
}
