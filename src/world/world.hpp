// The whole deterministic game. It advances only through `world_tick`, reads nothing but each
// fighter's input and the match's host fields, and reports through its `Cues`.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "world/bot_brain.hpp"
#include "world/cues.hpp"
#include "world/fighter/fighter.hpp"
#include "world/match.hpp"
#include "world/nav_graph.hpp"
#include "world/projectile.hpp"
#include "world/rng.hpp"
#include "world/stage/stage.hpp"

/// What peers agree on: a snapshot copies it, and the byte image carries it.
struct WorldState {
    PerFighter<BotBrain> bot_brains{};
    PerFighter<Fighter> fighters{};
    Match match;
    ProjectileList projectiles;
    Stage stage;
    std::uint32_t rng = default_rng_state;
    std::int32_t count = 1;  ///< fighter slots in use
};

/// Storage that the search for Tesla shocks reuses. It means nothing between ticks.
struct TeslaScratch {
    std::vector<Vec2> points;
    std::vector<int> open_targets;
    std::vector<int> near_targets;
};

struct World : WorldState {
    BotSkill bot_difficulty = BotSkill::normal;
    NavGraph nav;
    TeslaScratch tesla_scratch;
    Cues* cues = &cues_silent();  ///< never null, not owned
};

/// The fighters in use.
inline std::span<Fighter> world_fighters(WorldState& world) {
    return std::span(world.fighters).first(static_cast<std::size_t>(world.count));
}

inline std::span<const Fighter> world_fighters(const WorldState& world) {
    return std::span(world.fighters).first(static_cast<std::size_t>(world.count));
}
