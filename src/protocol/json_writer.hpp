// Writing compact JSON, with the keys in the order in which they are given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The text as a string literal. Bytes from 127 up are copied, so UTF-8 passes through.
std::string json_quote(std::string_view text);

class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& integer(std::string_view key, int value);
    JsonObject& boolean(std::string_view key, bool value);
    JsonObject& object(std::string_view key, const JsonObject& value);
    JsonObject& objects(std::string_view key, const std::vector<JsonObject>& values);

    std::string json() const { return '{' + members_ + '}'; }

private:
    JsonObject& member(std::string_view key, std::string_view json);

    std::string members_;
};
