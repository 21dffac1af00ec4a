// What the command line and the environment ask of this run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "world/rules.hpp"

/// The command line without the program's name.
using Arguments = std::span<const char* const>;

struct Options {
    int balance_matches = 0;  ///< above 0, play these headless instead of opening a window
    GameMode balance_mode = GameMode::deathmatch;
    std::string_view join_code;
    std::string_view join_password;
};

Options options_parse(Arguments arguments);

/// From MOX_SEED, or else from the clock. It is odd, so the generator never starts from 0.
std::uint32_t seed_choose();
