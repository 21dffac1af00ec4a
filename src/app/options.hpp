// What the command line and the environment ask of this run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "world/rules.hpp"

/// The command line without the program's name.
using Arguments = std::span<const char* const>;

struct Options {
    int balance_matches = 0;  ///< above 0, play these headless instead of opening a window
    GameMode balance_mode = GameMode::deathmatch;
    std::string join_code;
    std::string join_password;
};

Options options_parse(Arguments arguments);

/// Anyone on the machine can read a program's command line, so once the lobby password has been
/// read, it is written over there with asterisks.
void password_argument_hide(std::span<char* const> arguments);

/// From MOX_SEED, or else from the clock. It is odd, so the generator never starts from 0.
std::uint32_t seed_choose();
