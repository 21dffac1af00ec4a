// Ready-made worlds for tests, and the few moves that a test makes in them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim/match/picks.hpp"
#include "sim/match/sandbox.hpp"
#include "sim/match/setup.hpp"
#include "sim/tick.hpp"
#include "world/items/loadout.hpp"
#include "world/world.hpp"

/// Keeps what a world reports. Attach it with `world.cues = &cues`.
struct RecordingCues : Cues {
    std::vector<SoundId> sounds;
    std::vector<Hit> hits;
    std::vector<BurstParams> bursts;
    std::vector<float> shakes;
    std::vector<int> level_changes;
    std::vector<int> deals;

    int heard(SoundId sound) const { return static_cast<int>(std::ranges::count(sounds, sound)); }

    void sound_trigger(SoundId sound) override { sounds.push_back(sound); }
    void hit_land(Hit hit) override { hits.push_back(hit); }
    void burst_trigger(int, Vec2, float, BurstParams burst) override { bursts.push_back(burst); }
    void shake_trigger(float amount) override { shakes.push_back(amount); }
    void level_change(int delta) override { level_changes.push_back(delta); }
    void loadout_deal(int slot) override { deals.push_back(slot); }
};

inline void tick(World& world, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) world_tick(world);
}

/// Holds exactly these buttons from now on.
inline void hold(Fighter& fighter, std::initializer_list<Action> actions) {
    fighter.input.buttons = 0;
    for (const Action action : actions) fighter.input.buttons |= action_bit(action);
}

/// Runs one tick with the button down, then lets it go.
inline void press(World& world, Fighter& fighter, Action action) {
    fighter.input.buttons |= action_bit(action);
    tick(world);
    fighter.input.buttons &= static_cast<std::uint16_t>(~action_bit(action));
}

/// Fills the fighter's slots of one kind with these items, all at one level.
inline void equip(Fighter& fighter, ItemKind kind, std::initializer_list<ItemId> ids,
                  int level = 0) {
    const int count = static_cast<int>(ids.size());
    const bool weapons = kind == ItemKind::weapon;
    fighter_set_slot_counts(fighter, weapons ? count : fighter.weapon_count,
                            weapons ? fighter.trinket_count : count);
    const ItemSlots items = fighter_items(fighter, kind);
    std::ranges::fill(items.ids, no_item);
    std::ranges::copy(ids, items.ids.begin());
    std::ranges::fill(items.slot_levels, level);
}

/// The sandbox with empty-handed humans on their spawn points, before its first tick.
inline World sandbox_world(int fighters = 1, std::uint32_t seed = 1) {
    World world;
    world_init(world, seed);
    while (world.count < fighters) match_add_fighter(world);
    return world;
}

/// The picks of a match's first round. The slots after the humans are bots.
inline World picks_world(const Rules& rules, int humans, std::uint32_t seed = 1) {
    World world = sandbox_world(humans, seed);
    world.fighters[0].is_bot = humans == 0;
    world.match.rules = rules;
    match_setup(world);
    return world;
}

/// A fight between empty-handed humans on their spawn points, before its first tick.
inline World fight_world(const Rules& rules = {}) {
    World world = picks_world(rules, rules.players);
    match_end_picks(world);
    for (Fighter& fighter : world_fighters(world)) {
        fighter.weapon_ids = fighter.trinket_ids = empty_item_slots;
    }
    return world;
}
