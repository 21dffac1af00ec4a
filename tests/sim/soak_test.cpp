// Twelve fighters who press, aim and order anything at all, and four bots among them. Under the
// sanitizers this is the net for the whole simulation. KERFUFFLE_SOAK_SEEDS=N makes it N times as
// long.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

#include "sim/state/image.hpp"
#include "sim/state/snapshot.hpp"
#include "sim/state/validate.hpp"
#include "support/world.hpp"

namespace {

constexpr int soak_ticks = 1500;
constexpr int longest_rollback = 30;  // ticks
constexpr int first_bot_slot = 12;

using Inputs = PerFighter<InputFrame>;

class Monkey {
public:
    explicit Monkey(std::uint32_t seed) : rng_(seed * 0x9e3779b9U | 1U) {}

    int pick(int count) { return rng_pick(rng_, count); }

    /// Nine slots of each kind. Drawing from only a few ids makes for stacks of duplicates.
    void deal(Fighter& fighter) {
        fighter_set_slot_counts(fighter, max_item_slots, max_item_slots);
        for (const ItemKind kind : item_kinds) {
            const ItemSlots items = fighter_items(fighter, kind);
            const int variety = 1 + pick(max_item_slots);
            for (int slot = 0; slot < max_item_slots; ++slot) {
                items.ids[slot] =
                    slot < variety ? pick(item_id_count(kind)) : items.ids[pick(variety)];
                items.slot_levels[slot] = pick(item_level_count);
            }
        }
    }

    Inputs inputs(const World& world) {
        Inputs frames;
        for (int slot = 0; slot < max_fighters; ++slot) {
            InputFrame& frame = frames[slot];
            const bool patient = slot % 2 == 1;
            frame.buttons = buttons(world.fighters[slot], patient);
            input_set_aim(frame, aim(world));
            if (one_in(60)) frame.command = command(world);
            if (one_in(patient ? 150 : 40)) frame.weapon_slot = pick(max_item_slots + 4) - 2;
        }
        return frames;
    }

private:
    bool one_in(int odds) { return pick(odds) == 0; }

    /// Buttons stay as they are for a while. A patient fighter only moves and charges, or hardly
    /// any charge would ever fill.
    std::uint16_t buttons(const Fighter& fighter, bool patient) {
        constexpr std::uint16_t movement = action_bit(Action::attack) - 1;
        std::uint16_t held = fighter.input.buttons;
        for (int bit = 0; bit < 16; ++bit) {
            if (one_in(20)) held ^= 1U << bit;
        }
        if (!patient) return held;
        const bool lets_go = fighter.charge >= 1.0f && one_in(4);
        return (held & movement) | (lets_go ? 0 : action_bit(Action::charge));
    }

    Vec2 aim(const World& world) {
        Vec2 point = box_centre(world.fighters[pick(world.count)]);
        if (one_in(3)) point.x += rng_range(rng_, -300.0f, 300.0f);
        if (one_in(3)) point.y += rng_range(rng_, -300.0f, 300.0f);

        constexpr std::array absurd = {infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
                                       3e38f,    -1e19f,    1e-40f};
        if (one_in(400)) point.x = absurd[pick(absurd.size())];
        if (one_in(400)) point.y = absurd[pick(absurd.size())];
        return point;
    }

    /// Any bits now and then, but mostly an order that changes a loadout. In a match only the
    /// forfeit counts, which must stay rare for there to be a fight.
    CommandWord command(const World& world) {
        if (one_in(20)) return static_cast<CommandWord>(rng_next(rng_));
        if (one_in(world.match.phase == MatchPhase::sandbox ? 8 : 100))
            return pick(command_bits::max_word + 1);
        return command_pack({.op = one_in(4) ? CommandOp::slot_level : CommandOp::equip,
                             .kind = item_kinds[pick(2)],
                             .slot = pick(max_item_slots),
                             .value = pick(command_empty_item + 1)});
    }

    std::uint32_t rng_;
};

void play(World& world, const Inputs& inputs) {
    for (Fighter& fighter : world_fighters(world)) {
        if (!fighter.is_bot) fighter.input = inputs[fighter.slot];
    }
    world_tick(world);
}

/// Plays `world` straight through. Beside it a peer guesses wrong, rolls back and replays.
void soak(World world, Monkey& monkey) {
    for (Fighter& fighter : world_fighters(world)) {
        fighter.is_bot = fighter.slot >= first_bot_slot;
        fighter.pvp = true;
        monkey.deal(fighter);
    }
    World peer = world;
    Snapshot snapshot;

    for (int now = 0; now < soak_ticks;) {
        snapshot_take(peer, snapshot);
        for (int wrong = monkey.pick(longest_rollback); wrong > 0; --wrong) {
            play(peer, monkey.inputs(peer));
        }
        snapshot_restore(peer, snapshot);

        for (int right = 1 + monkey.pick(longest_rollback * 2); right > 0; --right, ++now) {
            const Inputs inputs = monkey.inputs(world);
            play(world, inputs);
            play(peer, inputs);
            ASSERT_TRUE(state_valid(world)) << "tick " << now;
        }
        const Bytes image = state_write(world);
        ASSERT_TRUE(image == state_write(peer)) << "tick " << now;

        // As one who joins late.
        if (monkey.pick(8) == 0) {
            ASSERT_TRUE(state_read(peer, image)) << "tick " << now;
        }
    }
}

template <typename MakeWorld>
void soak_seeds(std::uint32_t first_seed, MakeWorld make_world) {
    const char* const asked = std::getenv("KERFUFFLE_SOAK_SEEDS");
    const int count = asked != nullptr ? std::atoi(asked) : 1;
    for (int i = 0; i < count && !testing::Test::HasFailure(); ++i) {
        const std::uint32_t seed = first_seed + i;
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Monkey monkey(seed);
        soak(make_world(seed), monkey);
    }
}

World crowded_match(GameMode mode, std::uint32_t seed) {
    Rules rules;
    rules_reset(rules, mode);
    rules.players = max_fighters;
    rules.health = 1000.0f;
    rules.weapons.slots = rules.trinkets.slots = max_item_slots;
    rules.weapons.duplicates = rules.trinkets.duplicates = true;
    World world = picks_world(rules, max_fighters, seed);
    match_end_picks(world);
    return world;
}

TEST(Soak, SandboxReplaysByteForByte) {
    soak_seeds(1, [](std::uint32_t seed) { return sandbox_world(max_fighters, seed); });
}

TEST(Soak, DeathmatchReplaysByteForByte) {
    soak_seeds(1'000'000,
               [](std::uint32_t seed) { return crowded_match(GameMode::deathmatch, seed); });
}

TEST(Soak, RaceReplaysByteForByte) {
    soak_seeds(2'000'000, [](std::uint32_t seed) { return crowded_match(GameMode::race, seed); });
}

}  // namespace
