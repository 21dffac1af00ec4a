/*
 * Reduces the parts of the world that peers compare to one 32-bit number. `state_hash` feeds the
 * match, the fighters in use, the projectiles, the stage objects and the random state to a
 * `Hasher`, whose overloads break them down into words. Each word is mixed into the running value,
 * so the result depends on order as well as content. A field added, dropped or moved on one peer
 * alone makes equal worlds look different.
 */
#include "sim/state/hash.hpp"

#include <array>
#include <bit>
#include <cstddef>

#include "base/scalar.hpp"

namespace {

/// A number of any type goes in as the bits of the float of the same value.
class Hasher {
public:
    // The fold runs from left to right, so the order of the arguments is the order of hashing.
    template <typename... Values>
    void add(const Values&... values) {
        (add_value(values), ...);
    }

    // Unsigned arithmetic wraps at 32 bits, the same on all machines.
    void add_word(std::uint32_t word) { hash_ = (hash_ ^ word) * fnv_prime; }
    std::uint32_t result() const { return hash_; }

private:
    static constexpr std::uint32_t fnv_basis = 0x811c9dc5;
    static constexpr std::uint32_t fnv_prime = 16777619;

    // Takes the exact bits, so even the smallest drift shows, and 0.0 differs from -0.0.
    void add_value(float value) { add_word(std::bit_cast<std::uint32_t>(value)); }
    void add_value(std::int32_t value) { add_value(to_float(value)); }
    void add_value(Flag flag) { add_value(to_float(flag.byte)); }
    void add_value(Vec2 v) { add(v.x, v.y); }

    template <typename T, std::size_t size>
    void add_value(const std::array<T, size>& values) {
        // The elements go in without their number, which is fixed by the type.
        for (const T& value : values) add_value(value);
    }

    std::uint32_t hash_ = fnv_basis;
};

void hash_fighter(Hasher& hash, const Fighter& fighter, int score, const ReadyPad& pad) {
    hash.add(fighter.x, fighter.y, fighter.vx, fighter.vy, fighter.aim_dir);
    hash.add(fighter.charge, fighter.health, fighter.hitstun, fighter.in_play, fighter.tumbling);
    hash.add(fighter.current_slot, fighter.last_attacker, score);
    // A closed pad adds no words, so its leftover box and rules cannot make peers differ.
    if (pad.active) hash.add(pad.box.x, pad.box.y, pad.box.w, pad.rules.players);
    hash.add(fighter.cooldowns);
    // Goes through all places, including those beyond the fighter's slot counts.
    for (int slot = 0; slot < max_item_slots; ++slot) {
        hash.add(fighter.weapon_ids[slot], fighter.trinket_ids[slot],
                 fighter.weapon_slot_levels[slot], fighter.trinket_slot_levels[slot]);
    }
    hash.add(fighter.weapon_levels, fighter.trinket_levels);
    hash.add(fighter.weapon_count, fighter.trinket_count, fighter.pvp);
}

void hash_projectile(Hasher& hash, const Projectile& projectile) {
    hash.add(projectile.head, projectile.velocity, projectile.angle, projectile.age);
    hash.add(projectile.hits_left, projectile.owner, projectile.power, projectile.ricochet_count);
    hash.add(projectile.life, projectile.recalled);
}

}  // namespace

std::uint32_t state_hash(const WorldState& world) {
    const Match& match = world.match;
    Hasher hash;
    // Phase and timer share one word: phase 2 with 0.5 s left goes in as 2.5.
    hash.add(to_float(static_cast<int>(match.phase)) + match.phase_timer);
    hash.add(match.round, match.winner, match.round_timer);
    // Slots past the count may hold stale fighters and stay out.
    for (int slot = 0; slot < world.count; ++slot) {
        hash_fighter(hash, world.fighters[slot], match.scores[slot], match.pads[slot]);
    }
    for (const Projectile& projectile : world.projectiles.live) hash_projectile(hash, projectile);
    for (const Projectile& projectile : world.projectiles.pending) {
        hash.add(projectile.head, projectile.damage);
    }
    for (const StageObject& object : world.stage.objects) {
        hash.add(object.flash, object.sway, object.sway_speed);
    }
    // Goes in as raw bits, because a float has too few digits for a full 32-bit value.
    hash.add_word(world.rng);
    return hash.result();
}
