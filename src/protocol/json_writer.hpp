// Writing compact JSON, with the keys in the order in which they are given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The text as a string literal. Bytes from 127 up are copied, so UTF-8 passes through.
std::string json_quote(std::string_view text);

class JsonWriter {
public:
    JsonWriter& text(std::string_view key, std::string_view value);
    JsonWriter& integer(std::string_view key, int value);
    JsonWriter& boolean(std::string_view key, bool value);
    JsonWriter& object(std::string_view key, const JsonWriter& value);
    JsonWriter& objects(std::string_view key, const std::vector<JsonWriter>& values);

    std::string json() const { return '{' + members_ + '}'; }

private:
    JsonWriter& member(std::string_view key, std::string_view json);

    std::string members_;
};
