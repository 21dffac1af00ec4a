// Whatever a settings file holds, the game starts, plays a match and saves a file that loads again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/match/picks.hpp"
#include "sim/match/setup.hpp"
#include "support/profile.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

/// With everything pressed, so that every binding is looked up.
void play(ProfileRig& game, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        game.input.keys_latched.set();
        game.input.mouse_latched.set();
        game.input.device_slots[first_pad_device] = {.gamepad = 1, .held = i % 2 == 0 ? ~0U : 0U};
        game.step();
    }
    require(std::isfinite(game.fighter().x) && std::isfinite(game.fighter().health));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ProfileRig game({reinterpret_cast<const char*>(data), size});
    for (const ActionDef& def : action_table) binding_name(game.input, def.action);
    for (int index = 0; index < loadout_count; ++index) {
        loadout_select(game.profile, game.world.match, index);
    }
    play(game, 8);

    // Later rounds are the ones that use the period and the health multiplier.
    match_setup(game.world);
    game.world.match.round = game.world.match.rules.best_of - 1;
    match_start_round(game.world, true);
    match_end_picks(game.world);
    play(game, 4);

    const ProfileRig next_run(settings_write(game.context()));
    require(next_run.profile.name == game.profile.name);
    require(next_run.input.bindings == game.input.bindings);
    require(next_run.stats.kills == game.stats.kills);
    return 0;
}
