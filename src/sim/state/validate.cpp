/*
 * Tests a whole world state record by record, before anything indexes, divides or loops with what
 * it holds. Small predicates, each for one kind of record, compare fields with the named ranges at
 * the top, and `state_valid` joins them and stops at the first that fails. Nothing is repaired or
 * changed: one bad field refuses the whole state. Where a field is used to walk an array or look
 * something up, its own test has to come earlier in the same `&&` chain.
 */
#include "sim/state/validate.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/range.hpp"
#include "base/scalar.hpp"
#include "combat/update.hpp"
#include "world/items/loadout.hpp"

namespace {

// Both ends belong to a range, so slots stop one short of the maximum while counts may reach it.
// The `_or_none` ranges start at the marker for "none", which admits no other stray value only
// while that marker lies directly below 0.
constexpr Range<int> fighter_slots = {0, max_fighters - 1};
constexpr Range<int> fighter_slots_or_none = {no_slot, max_fighters - 1};
constexpr Range<int> fighter_counts = {0, max_fighters};
constexpr Range<int> item_slots = {0, max_item_slots - 1};
constexpr Range<int> item_slots_or_none = {no_slot, max_item_slots - 1};
constexpr Range<int> item_levels = {0, max_item_level};
constexpr Range<int> weapons_or_none = {no_item, weapon_id_count - 1};
constexpr Range<int> colors_or_none = {no_color, player_color_count - 1};
constexpr Range<int> fashion_items = {0, max_fashion_item};
constexpr Range<int> directions = {-1, 1};

// Whatever counts has room to go on for months of play.
constexpr Range<int> counters = {0, 1 << 30};
// A countdown may have run below zero, so it gets the same room on both sides. From 1 << 30 an int
// can take about as many steps again before it overflows: some 207 days at one step per tick of
// 1/60 s.
constexpr Range<int> countdowns = {-counters.max, counters.max};

// Several times what any stage or fight holds, and little enough to load and tick in good time.
constexpr Range<float> body_sides = {0.0f, 512.0f};  // px
constexpr Range<int> ricochet_counts = {0, 128};
constexpr Range<int> stage_rows = {0, 32};
constexpr Range<int> stage_columns = {0, 512};
constexpr std::size_t max_stage_records = 256;
constexpr std::size_t max_projectiles = 4 * max_fighters * max_projectiles_per_fighter;

// Takes any sequence whose elements convert to int. An empty one passes.
template <typename Values>
bool all_within(const Values& values, Range<int> range) {
    return std::ranges::all_of(values, [&](int value) { return range.contains(value); });
}

// Relies on enumerators that run from 0 to `last` without gaps. Whoever adds one after the present
// last must change the callers too, or states that use it are refused.
template <typename Enum>
bool enum_valid(Enum value, Enum last) {
    return index_valid(static_cast<int>(value), static_cast<int>(last) + 1);
}

// Ids and levels are checked in every slot, including those past `count`, so raising the count
// later uncovers nothing unchecked. An id may be `no_item`, for an empty slot.
bool items_valid(const Fighter& fighter, ItemKind kind) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    return rule_slots_range.contains(items.count) &&
           all_within(items.ids, {no_item, item_id_count(kind) - 1}) &&
           all_within(items.slot_levels, item_levels) &&
           all_within(items.owned_levels, item_levels);
}

bool repeats_valid(const Fighter& fighter) {
    // The count is tested first because it sets where the walk below ends: a wild one would lead
    // it out of the array. A full list is valid, hence `max_repeats + 1`, and entries past the
    // count are not looked at.
    const auto valid = [](const RepeatShot& shot) { return item_slots.contains(shot.slot); };
    return index_valid(fighter.repeat_count, max_repeats + 1) &&
           std::all_of(fighter.repeats.begin(), fighter.repeats.begin() + fighter.repeat_count,
                       valid);
}

/// A body's area is probed point by point.
bool size_valid(const Fighter& fighter) {
    // `size` is a factor, not a length, so its product with the height is what has to fit the
    // range.
    return body_sides.contains(fighter.w) && body_sides.contains(fighter.h) &&
           body_sides.contains(fighter.size * fighter_height);
}

/// Aims, places and speeds are not looked at. Any peer can make them infinite or NaN with a wild
/// aim, so the tick has to cope with them anyway.
bool fighter_valid(const Fighter& fighter) {
    // `current_slot` has to index an existing weapon, so a fighter with a `weapon_count` of 0
    // fails. `last_attacker` has no "none" value and must name a real slot, unlike `tag_owner`.
    return size_valid(fighter) && items_valid(fighter, ItemKind::weapon) &&
           items_valid(fighter, ItemKind::trinket) &&
           index_valid(fighter.current_slot, fighter.weapon_count) && repeats_valid(fighter) &&
           fighter_slots.contains(fighter.slot) && fighter_slots.contains(fighter.last_attacker) &&
           fighter_slots_or_none.contains(fighter.tag_owner) &&
           weapons_or_none.contains(fighter.tag_weapon) && directions.contains(fighter.wall_side) &&
           counters.contains(fighter.kills) && counters.contains(fighter.match_wins) &&
           counters.contains(fighter.stamp_counter) && counters.contains(fighter.wall_ticks);
}

/// An unused slot is checked as well, because the next match may bring it into play as it is.
bool fighters_valid(const WorldState& state) {
    // Slot 0 is tested by itself because a count of 0 is allowed and the loop below would then
    // test nothing. The count comes first, as that loop indexes with it.
    if (!fighter_counts.contains(state.count) || state.fighters[0].slot != 0) return false;
    // A fighter in play must stand at the index that its own `slot` names. With a count of 2,
    // entries 0 and 1 must hold slots 0 and 1, while a later entry may hold any slot within range.
    for (int slot = 0; slot < state.count; ++slot) {
        if (state.fighters[slot].slot != slot) return false;
    }
    return std::ranges::all_of(state.fighters, fighter_valid);
}

bool pick_rule_valid(const PickRule& rule) {
    return rule_slots_range.contains(rule.slots) &&
           rule_start_level_range.contains(rule.start_level) &&
           enum_valid(rule.timing, PickTiming::periodic);
}

/// Wider than what a player may choose: a match may go on with a single member.
bool rules_valid(const Rules& rules) {
    return pick_rule_valid(rules.weapons) && pick_rule_valid(rules.trinkets) &&
           enum_valid(rules.mode, GameMode::race) && fighter_counts.contains(rules.players) &&
           rule_best_of_range.contains(rules.best_of) && rule_timer_range.contains(rules.timer);
}

bool pad_valid(const ReadyPad& pad) {
    return rules_valid(pad.rules) && counters.contains(pad.ready_ticks);
}

bool cheer_valid(const CheerMarker& cheer) {
    return fighter_slots_or_none.contains(cheer.fighter) && counters.contains(cheer.serial);
}

// The name must end inside its array, or reading it as a C string would run on into the memory
// behind it. What follows the first null character does not matter.
bool name_valid(const MemberName& name) {
    return std::ranges::find(name, '\0') != name.end();
}

// All the cheers are checked, whatever `cheer_count` says, since that is bounded as a running
// counter and not as an index. The saved fighter has to pass the same test as those in the world.
bool match_valid(const Match& match) {
    return rules_valid(match.rules) && enum_valid(match.phase, MatchPhase::results) &&
           counters.contains(match.round) && fighter_slots_or_none.contains(match.winner) &&
           all_within(match.scores, counters) && counters.contains(match.results_ready_ticks) &&
           counters.contains(match.cheer_count) && std::ranges::all_of(match.cheers, cheer_valid) &&
           all_within(match.colors, colors_or_none) && colors_or_none.contains(match.local_color) &&
           all_within(match.fashion, fashion_items) &&
           fashion_items.contains(match.local_fashion) &&
           std::ranges::all_of(match.names, name_valid) &&
           std::ranges::all_of(match.pads, pad_valid) &&
           all_within(match.pad_joined, fighter_slots_or_none) &&
           fighter_valid(match.saved_fighter);
}

/// A path may be left over from another stage, so its links are checked where they are followed.
bool brain_valid(const BotBrain& brain) {
    // Length and step may both equal `bot_max_path`, for a full path and for a step past its end,
    // but `history_index` must name an existing entry. Path entries are only kept from being
    // negative or huge here; no graph is consulted.
    return index_valid(brain.path_length, bot_max_path + 1) &&
           index_valid(brain.path_step, bot_max_path + 1) && all_within(brain.path, counters) &&
           index_valid(brain.history_count, bot_history_length + 1) &&
           index_valid(brain.history_index, bot_history_length) &&
           directions.contains(brain.side_offset) &&
           item_slots_or_none.contains(brain.planned_slot) &&
           fighter_slots_or_none.contains(brain.target_slot);
}

/// Only an explosion has no weapon, and only it and what an airblast has stolen have no slot.
bool projectile_origin_valid(const Projectile& projectile) {
    // The order matters: `projectile_attack` is asked only once the weapon is known to be a valid
    // index, and only for a projectile without a slot.
    if (projectile.non_weapon) return true;
    return index_valid(projectile.weapon, weapon_id_count) &&
           (projectile.slot != no_slot || projectile_attack(projectile).vacuum_moves);
}

bool projectile_valid(const Projectile& projectile) {
    // The weapon is tested again because the origin test lets a `non_weapon` projectile through
    // without looking at it; here it may be `no_item` but nothing else out of range. `charged`
    // must be 0 or 1.
    return projectile_origin_valid(projectile) && weapons_or_none.contains(projectile.weapon) &&
           weapons_or_none.contains(projectile.fired_weapon) &&
           item_slots_or_none.contains(projectile.slot) &&
           index_valid(projectile.hand, max_item_slots + 1) && index_valid(projectile.charged, 2) &&
           fighter_slots.contains(projectile.owner) &&
           fighter_slots_or_none.contains(projectile.previous_owner) &&
           enum_valid(projectile.anchor_state, AnchorState::returning) &&
           counters.contains(projectile.shots) && countdowns.contains(projectile.hits_left) &&
           ricochet_counts.contains(projectile.ricochets_left) &&
           counters.contains(projectile.ricochet_count);
}

bool projectiles_valid(const ProjectileList& list) {
    // The two lists share one limit. Their sizes are compared first, so an oversized list is
    // refused without being walked.
    return list.live.size() + list.pending.size() <= max_projectiles &&
           std::ranges::all_of(list.live, projectile_valid) &&
           std::ranges::all_of(list.pending, projectile_valid);
}

bool grid_valid(const Stage& stage) {
    const auto tile_valid = [](TileKind tile) { return enum_valid(tile, TileKind::slope); };
    // The tile count must match the grid exactly, so that each cell of it has a tile. The largest
    // grid is 32 * 512 = 16384 tiles, and one with 0 rows passes only without tiles.
    return stage_rows.contains(stage.rows) && stage_columns.contains(stage.columns) &&
           std::int64_t{stage.rows} * stage.columns == std::ssize(stage.tiles) &&
           std::ranges::all_of(stage.tiles, tile_valid);
}

bool stage_valid(const Stage& stage) {
    const auto object_valid = [&](const StageObject& object) {
        // `std::ssize` keeps the comparison signed. Against the unsigned `size()`, a negative cell
        // could turn into a huge number and be refused.
        return object.cell >= no_cell && object.cell < std::ssize(stage.tiles) &&
               fighter_slots_or_none.contains(object.tag_owner) &&
               weapons_or_none.contains(object.tag_weapon);
    };
    // The limit holds for each list by itself, not for their sum: four lists of 256 records pass,
    // a single one of 257 does not.
    const std::size_t longest_list =
        std::max({stage.objects.size(), stage.slopes.size(), stage.oneway_boxes.size(),
                  stage.solid_boxes.size()});
    return grid_valid(stage) && longest_list <= max_stage_records &&
           std::ranges::all_of(stage.objects, object_valid);
}

}  // namespace

bool state_valid(const WorldState& state) {
    // A zero `rng` is refused just as `world_init` forbids a zero seed.
    return state.rng != 0 && fighters_valid(state) && match_valid(state.match) &&
           std::ranges::all_of(state.bot_brains, brain_valid) &&
           projectiles_valid(state.projectiles) && stage_valid(state.stage);
}
