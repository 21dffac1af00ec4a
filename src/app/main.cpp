// The kerfuffle program.

#include <SDL3/SDL_init.h>

#include <cstdlib>
#include <memory>

#include "app/balance.hpp"
#include "app/loop.hpp"
#include "app/startup.hpp"
#include "profile/settings_file.hpp"
#include "sim/tick.hpp"

namespace {

void balance(const Options& options) {
    World world;
    world_init(world, seed_choose());
    balance_run(world, options.balance_matches, options.balance_mode);
}

bool play(const Options& options) {
    const auto game = std::make_unique<Game>();
    if (!game_start(*game, options, settings_path())) return false;
    game_run(*game);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<char* const> arguments(argv, argv + argc);
    const Options options = options_parse(arguments.subspan(argc > 0 ? 1 : 0));
    password_argument_hide(arguments);
    if (options.balance_matches > 0) {
        balance(options);
        return EXIT_SUCCESS;
    }
    // Without video or a window the program ends at once, and leaves SDL as it is.
    if (!platform_start() || !play(options)) return EXIT_FAILURE;
    SDL_Quit();
    return EXIT_SUCCESS;
}
