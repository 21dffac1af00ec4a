/*
 * Pins down the hash and the byte image of a world, both of which peers must agree on. The hash
 * test rebuilds the expected sequence of words by hand and compares the results. The image tests
 * read values at fixed offsets, load an image over a world that holds other settings, and damage
 * images in their framing or their values. Both damage tests end in the same helper, which demands
 * that a refused image leave the target world as it was.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "support/brawl.hpp"

namespace {

// Each step takes a whole 32-bit word, not a byte as textbook FNV-1a does, and relies on unsigned
// wrap-around. Words go in by bit pattern, so an integer 3 counts as 3.0f. `last` stays an
// integer, because a float could not hold every 32-bit generator state exactly.
std::uint32_t fnv(const std::vector<float>& words, std::uint32_t last) {
    std::uint32_t hash = 2166136261;
    for (const float word : words) hash = (hash ^ std::bit_cast<std::uint32_t>(word)) * 16777619;
    return (hash ^ last) * 16777619;
}

// Copies the bytes because an offset need not be aligned for T. Only the first byte's offset goes
// through `at`, so the caller must leave sizeof(T) bytes from there.
template <typename T>
T value_at(const Bytes& image, std::size_t offset) {
    T value{};
    std::memcpy(&value, &image.at(offset), sizeof(T));
    return value;
}

// Compares images from before and after, so a read that fails halfway but has already stored
// something is caught, as far as `state_write` covers it. `fault` only labels a failure.
void expect_refused(const Bytes& image, const char* fault) {
    World world = sandbox_world();
    const Bytes before = state_write(world);
    EXPECT_FALSE(state_read(world, image)) << fault;
    EXPECT_TRUE(state_write(world) == before) << fault;
}

}  // namespace

TEST(StateHash, TakesTheWordsThatPeersTake) {
    World world;
    Match& match = world.match;
    match.phase = MatchPhase::fight;
    match.phase_timer = -1.5f;
    match.round = 3;
    match.round_timer = 4.5f;
    std::vector<float> words = {0.5f, 3, -1, 4.5f};
    world.count = 0;
    EXPECT_EQ(state_hash(world), fnv(words, world.rng));

    // From here on each field is given the next number, in the order in which it is hashed.
    const auto number = [&]<typename... Fields>(Fields&... fields) {
        ((words.push_back(static_cast<float>(words.size())),
          fields = static_cast<Fields>(words.back())),
         ...);
    };
    // Four words are there already, so `f.x` becomes 4, `f.y` 5 and `f.hitstun` 12. Distinct
    // values make a swapped or skipped field change the hash. The word is stored before the cast
    // to the field's type, so each field must be able to hold its number exactly.
    world.count = 1;
    Fighter& f = world.fighters[0];
    ReadyPad& pad = match.pads[0];
    pad.active = true;
    number(f.x, f.y, f.vx, f.vy, f.aim_dir.x, f.aim_dir.y, f.charge, f.health, f.hitstun);
    number(f.in_play.byte, f.tumbling.byte, f.current_slot, f.last_attacker, match.scores[0]);
    // The pad's words fall between the fighter's score and its cooldowns, so these calls cannot be
    // regrouped by type.
    number(pad.box.x, pad.box.y, pad.box.w, pad.rules.players);
    for (float& cooldown : f.cooldowns) number(cooldown);
    // Ids and slot levels are interleaved slot by slot, while the level arrays after them go in
    // whole, one after the other.
    for (int k = 0; k < max_item_slots; ++k) {
        number(f.weapon_ids[k], f.trinket_ids[k], f.weapon_slot_levels[k],
               f.trinket_slot_levels[k]);
    }
    for (std::int32_t& level : f.weapon_levels) number(level);
    for (std::int32_t& level : f.trinket_levels) number(level);
    number(f.weapon_count, f.trinket_count, f.pvp.byte);
    Projectile& p = world.projectiles.live.emplace_back();
    number(p.head.x, p.head.y, p.velocity.x, p.velocity.y, p.angle, p.age, p.hits_left, p.owner);
    number(p.power, p.ricochet_count, p.life, p.recalled.byte);
    // A pending projectile adds three words, against twelve for a live one.
    Projectile& pending = world.projectiles.pending.emplace_back();
    number(pending.head.x, pending.head.y, pending.damage);
    StageObject& object = world.stage.objects.emplace_back();
    number(object.flash, object.sway, object.sway_speed);
    EXPECT_EQ(state_hash(world), fnv(words, world.rng));
}

TEST(StateImage, HasTheLayoutThatPeersRead) {
    const World world = brawl_world(GameMode::race, 1, 120);
    const Stage& stage = world.stage;
    const Bytes image = state_write(world);
    EXPECT_EQ(bytes_text(image).substr(0, 8), "SFRK\x60\x51\x21\x9d");
    EXPECT_EQ(value_at<int>(image, 8), world.count);
    // Fighters start at 12 and take 1668 bytes each. Sixteen of them end at 12 + 16 * 1668 =
    // 26700, where the match begins, so unused fighters are written too and later offsets do not
    // depend on `count`.
    EXPECT_EQ(value_at<float>(image, 12 + 1668), world.fighters[1].x);
    EXPECT_EQ(value_at<MatchPhase>(image, 26700 + 68), MatchPhase::fight);
    EXPECT_EQ(value_at<std::uint32_t>(image, 31508), world.rng);
    EXPECT_EQ(value_at<float>(image, 31512 + 160), world.bot_brains[0].destination.x);
    EXPECT_EQ(value_at<float>(image, 36504), world.projectiles.orbit_phase);
    EXPECT_EQ(value_at<std::uint32_t>(image, 36508), world.projectiles.live.size());
    // Rows and columns are found from the end, since the lists before them vary in length.
    EXPECT_EQ(value_at<int>(image, image.size() - 8), stage.rows);
    EXPECT_EQ(value_at<int>(image, image.size() - 4), stage.columns);
    EXPECT_EQ(image.size(), 36672 + 264 * world.projectiles.live.size() +
                                56 * stage.objects.size() + 28 * stage.slopes.size() +
                                stage.tiles.size());
}

TEST(StateImage, LoadingKeepsWhatIsNotState) {
    RecordingCues cues;
    World world = sandbox_world();
    world.cues = &cues;
    world.bot_difficulty = BotSkill::hard;
    ASSERT_TRUE(state_read(world, state_write(World{})));
    EXPECT_EQ(world.cues, &cues);
    EXPECT_EQ(world.bot_difficulty, BotSkill::hard);
    // Unlike the cues and the difficulty, `nav` must not survive from the sandbox: it has to fit
    // the empty stage just loaded.
    EXPECT_TRUE(world.nav.surfaces.empty());
}

TEST(StateImage, BrokenFramingIsRefused) {
    const Bytes image = state_write(sandbox_world(2));
    // 11 cuts into the fighter count at 8, and 36510 into the projectile count at 36508. The last
    // two sizes are one byte short and one byte over.
    for (const std::size_t size : {std::size_t{0}, std::size_t{11}, std::size_t{36510},
                                   image.size() - 1, image.size() + 1}) {
        Bytes resized = image;
        resized.resize(size);
        expect_refused(resized, "length");
    }
    // On a little-endian machine 36511 is the top byte of the projectile count, so the flipped bit
    // adds 2^31 to it.
    for (const std::size_t offset : {0, 4, 36511}) {
        Bytes changed = image;
        changed[offset] ^= 0x80;
        expect_refused(changed, "magic, format or projectile count");
    }
}

TEST(StateImage, UnsafeValuesAreRefused) {
    // Several rows use the first value past a limit, such as 17 fighters. The last one multiplies
    // 2^16 rows by 2^16 columns: 2^32 wraps to 0 in 32 bits, which would match its empty tile
    // list.
    const struct {
        const char* name;
        void (*apply)(World&);
    } faults[] = {
        {"17 fighters", [](World& w) { w.count = 17; }},
        {"-1 fighters", [](World& w) { w.count = -1; }},
        {"stuck generator", [](World& w) { w.rng = 0; }},
        {"weapon id", [](World& w) { w.fighters[0].weapon_ids[8] = weapon_id_count; }},
        {"unused fighter's level", [](World& w) { w.fighters[15].trinket_levels[3] = 3; }},
        {"saved fighter's id", [](World& w) { w.match.saved_fighter.trinket_ids[0] = -2; }},
        {"no weapon slots", [](World& w) { w.fighters[1].weapon_count = 0; }},
        {"current slot", [](World& w) { w.fighters[1].current_slot = 1; }},
        {"own slot", [](World& w) { w.fighters[1].slot = 0; }},
        {"repeats", [](World& w) { w.fighters[0].repeat_count = max_repeats + 1; }},
        {"giant", [](World& w) { w.fighters[0].h = 1e9f; }},
        {"last attacker", [](World& w) { w.fighters[0].last_attacker = no_slot; }},
        {"phase", [](World& w) { w.match.phase = static_cast<MatchPhase>(5); }},
        {"winner", [](World& w) { w.match.winner = max_fighters; }},
        {"players", [](World& w) { w.match.rules.players = max_fighters + 1; }},
        {"cheer count", [](World& w) { w.match.cheer_count = -1; }},
        {"colour", [](World& w) { w.match.colors[1] = player_color_count; }},
        {"endless name", [](World& w) { w.match.names[0].fill('a'); }},
        {"history index", [](World& w) { w.bot_brains[2].history_index = bot_history_length; }},
        {"path length", [](World& w) { w.bot_brains[2].path_length = bot_max_path + 1; }},
        {"owner", [](World& w) { w.projectiles.live.push_back({.owner = max_fighters}); }},
        {"shot of no weapon", [](World& w) { w.projectiles.pending.push_back({.weapon = -1}); }},
        {"suction from no slot",
         [](World& w) { w.projectiles.live.push_back({.weapon = weapon_vacuum, .slot = -1}); }},
        {"endless ricochets",
         [](World& w) { w.projectiles.live.push_back({.ricochets_left = 1 << 30}); }},
        {"object cell", [](World& w) { w.stage.objects[0].cell = 26 * 52; }},
        {"missing tile", [](World& w) { w.stage.tiles.pop_back(); }},
        {"grid that wraps", [](World& w) { w.stage = {.rows = 1 << 16, .columns = 1 << 16}; }},
    };
    for (const auto& fault : faults) {
        // A new world for each row keeps faults from adding up, so a refusal belongs to the named
        // fault alone.
        World world = sandbox_world(2);
        fault.apply(world);
        expect_refused(state_write(world), fault.name);
    }
}
