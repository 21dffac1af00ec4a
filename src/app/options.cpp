/*
 * Reads the run's settings from the arguments and the environment. options_parse copies the join
 * code and password into strings of its own, so password_argument_hide can overwrite the arguments
 * afterwards, but not before.
 */
#include "app/options.hpp"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "base/text.hpp"

namespace {

/// The argument after the first `flag`; empty without one.
std::string_view option_value(Arguments arguments, std::string_view flag) {
    for (std::size_t index = 0; index + 1 < arguments.size(); ++index) {
        if (arguments[index] == flag) return arguments[index + 1];
    }
    return {};
}

}  // namespace

Options options_parse(Arguments arguments) {
    using namespace std::string_view_literals;
    Options options{.join_code = std::string(option_value(arguments, "--join"))};
    if (!options.join_code.empty()) {
        options.join_password = std::string(option_value(arguments, "--pass"));
    }
    // Counts only as the first argument, as in "--balance 500 race", while --join may stand
    // anywhere. Text that is not a number gives 0, which means no balance run.
    if (arguments.size() >= 2 && arguments[0] == "--balance"sv) {
        options.balance_matches = SDL_atoi(arguments[1]);
        if (arguments.size() >= 3 && arguments[2] == "race"sv) {
            options.balance_mode = GameMode::race;
        }
    }
    return options;
}

void password_argument_hide(std::span<char* const> arguments) {
    for (std::size_t index = 0; index + 1 < arguments.size(); ++index) {
        if (std::strcmp(arguments[index], "--pass") != 0) continue;
        char* password = arguments[index + 1];
        // Overwrites exactly the password's length, so the closing zero stays.
        std::memset(password, '*', std::strlen(password));
    }
}

std::uint32_t seed_choose() {
    if (const auto text = environment_text("MOX_SEED")) {
        // Doubling keeps neighbours apart: 4 gives 9 and 5 gives 11, where setting the lowest bit
        // would make both 5.
        return 2 * static_cast<std::uint32_t>(SDL_atoi(std::string(*text).c_str())) + 1;
    }
    return static_cast<std::uint32_t>(SDL_GetPerformanceCounter()) | 1;
}
