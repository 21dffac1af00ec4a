// Small stages for tests, drawn in the characters of world/stage/build.hpp.
#pragma once

#include <initializer_list>
#include <string_view>

#include "world/stage/build.hpp"

using StageDrawing = std::initializer_list<std::string_view>;

inline Stage stage_of(StageDrawing rows) {
    Stage stage;
    stage_parse(stage, rows);
    return stage;
}
