// Two fighters on the floor of a bare room, for tests of what attacks do.
#pragma once

#include <initializer_list>

#include "support/world.hpp"
#include "world/fighter/placement.hpp"

struct Duel {
    static constexpr int columns = 80;
    static constexpr int rows = 60;
    static constexpr float floor = (rows - 1) * tile_size;
    static constexpr float right_wall = (columns - 1) * tile_size;
    static constexpr float attacker_x = 400.0f;
    static constexpr float health = 10000.0f;

    RecordingCues cues;
    World world = fight_world();
    Fighter& attacker = world.fighters[0];
    Fighter& target = world.fighters[1];

    /// The attacker aims at the target, which stands `distance` to its right.
    explicit Duel(WeaponId weapon, float distance = 600.0f, int level = 0) {
        build_room();
        equip(attacker, ItemKind::weapon, {weapon}, level);
        attacker.health = target.health = health;
        fighter_place(attacker, world, {attacker_x, floor});
        fighter_place(target, world, {attacker_x + distance, floor});
        input_set_aim(attacker.input, box_centre(target));
        tick(world, 2);
        world.cues = &cues;
    }
    Duel(const Duel&) = delete;

    /// Gives the attacker these trinkets, and lets its body adjust to them.
    void wear(std::initializer_list<TrinketId> trinkets, int level = max_item_level) {
        equip(attacker, ItemKind::trinket, trinkets, level);
        tick(world);
    }

    /// Holds the button down for that many ticks. The next tick sees it released.
    void hold_for(Action action, int ticks) {
        hold(attacker, {action});
        tick(world, ticks);
        hold(attacker, {});
    }

    void fire() { press(world, attacker, Action::attack); }

    void fire_charged() {
        hold_for(Action::charge, ticks_per_second + 5);
        tick(world);
    }

    /// Ticks until the condition holds, for at most five seconds. Returns the ticks that it took.
    template <typename Condition>
    int run_until(Condition condition) {
        int ticks = 0;
        for (; ticks < 5 * ticks_per_second && !condition(); ++ticks) tick(world);
        return ticks;
    }

    /// Waits for the first hit; its damage is 0 if none lands.
    Hit first_hit() {
        run_until([this] { return !cues.hits.empty(); });
        return cues.hits.empty() ? Hit{} : cues.hits.front();
    }

    std::vector<Projectile>& live() { return world.projectiles.live; }
    float damage_taken() const { return health - target.health; }

private:
    void build_room() {
        Stage& stage = world.stage;
        stage = {.rows = rows, .columns = columns};
        stage.tiles.assign(rows * columns, TileKind::solid);
        for (int row = 1; row < rows - 1; ++row) {
            std::fill_n(&stage.tiles[row * columns + 1], columns - 2, TileKind::empty);
        }
    }
};
