// The records that travel as bytes, pinned in place. A change that trips one of these assertions
// changes what peers exchange: the format word and the protocol version name this layout.

#include <cstddef>
#include <type_traits>

#include "world/world.hpp"

// `Fighter` and `StageObject` extend `Box`. The standard leaves their offsets to the ABI, and the
// assertions below are what checks them.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

template <typename Record>
constexpr bool travels_in(std::size_t bytes) {
    // Trivially copyable means that plain bytes can carry the record, so a `std::vector` or
    // `std::string` member fails here. The size includes padding, but it misses two equal-sized
    // fields that trade places; the `offsetof` lines are there to catch that.
    return std::is_trivially_copyable_v<Record> && sizeof(Record) == bytes;
}

static_assert(travels_in<InputFrame>(20));
static_assert(offsetof(InputFrame, buttons) == 8);
static_assert(offsetof(InputFrame, command) == 12);
static_assert(offsetof(InputFrame, weapon_slot) == 16);

static_assert(travels_in<RepeatShot>(16));

// `Match` ends with a whole `Fighter`, so a change of this size trips the size check of `Match`
// too: 3140 + 1668 = 4808.
static_assert(travels_in<Fighter>(1668));
// The first field after the 16 bytes of `Box`; a larger base would shift all that follows.
static_assert(offsetof(Fighter, contact_normal) == 16);
static_assert(offsetof(Fighter, vx) == 24);
static_assert(offsetof(Fighter, on_ground) == 37);
static_assert(offsetof(Fighter, input) == 40);
static_assert(offsetof(Fighter, repeats) == 68);
static_assert(offsetof(Fighter, charge) == 1096);
static_assert(offsetof(Fighter, health) == 1140);
static_assert(offsetof(Fighter, tag_owner) == 1156);
static_assert(offsetof(Fighter, size) == 1176);
static_assert(offsetof(Fighter, damage_dealt) == 1188);
static_assert(offsetof(Fighter, slot) == 1200);
static_assert(offsetof(Fighter, slot_stamps) == 1212);
static_assert(offsetof(Fighter, trinket_levels) == 1256);
static_assert(offsetof(Fighter, trinket_ids) == 1388);
static_assert(offsetof(Fighter, weapon_levels) == 1428);
static_assert(offsetof(Fighter, weapon_ids) == 1540);
static_assert(offsetof(Fighter, in_play) == 1580);
static_assert(offsetof(Fighter, rolling) == 1586);
static_assert(offsetof(Fighter, prev_pos) == 1588);
static_assert(offsetof(Fighter, jump_buffer) == 1616);
static_assert(offsetof(Fighter, roll_angle) == 1640);
static_assert(offsetof(Fighter, wall_side) == 1656);
static_assert(offsetof(Fighter, prev_buttons) == 1660);
static_assert(offsetof(Fighter, jump_cut) == 1666);

// The flags run from `latched` at 248 to `secondary` at 261, and the named `padding` fills 262 and
// 263 up to a multiple of 4. A new flag has to take a byte from `padding` to keep the size.
static_assert(travels_in<Projectile>(264));
static_assert(offsetof(Projectile, shots) == 36);
// Nine floats come before `shots` (9 * 4 = 36). Then six `Vec2` of 8 bytes lead from `base` at 40
// to `velocity` at 88.
static_assert(offsetof(Projectile, base) == 40);
static_assert(offsetof(Projectile, velocity) == 88);
static_assert(offsetof(Projectile, aim_angle) == 104);
static_assert(offsetof(Projectile, event_time) == 124);
static_assert(offsetof(Projectile, life) == 152);
static_assert(offsetof(Projectile, hit_radius) == 164);
static_assert(offsetof(Projectile, age) == 192);
static_assert(offsetof(Projectile, ricochets_left) == 200);
static_assert(offsetof(Projectile, owner) == 208);
static_assert(offsetof(Projectile, weapon) == 224);
static_assert(offsetof(Projectile, anchor_state) == 244);
static_assert(offsetof(Projectile, latched) == 248);
static_assert(offsetof(Projectile, no_knockback) == 255);
static_assert(offsetof(Projectile, secondary) == 261);

static_assert(travels_in<BotBrain>(312));
static_assert(offsetof(BotBrain, destination) == 160);
static_assert(offsetof(BotBrain, grapple_timer) == 192);
static_assert(offsetof(BotBrain, path) == 212);
static_assert(offsetof(BotBrain, path_length) == 276);
static_assert(offsetof(BotBrain, target_slot) == 300);
static_assert(offsetof(BotBrain, airborne) == 304);
// An odd offset, which only a field with an alignment of one byte can have.
static_assert(offsetof(BotBrain, jump_pending) == 309);

static_assert(travels_in<StageBox>(16));

static_assert(travels_in<StageObject>(56));
static_assert(offsetof(StageObject, flash) == 16);
static_assert(offsetof(StageObject, tag_timer) == 28);
static_assert(offsetof(StageObject, tag_owner) == 44);
static_assert(offsetof(StageObject, cell) == 52);

static_assert(travels_in<Slope>(28));
static_assert(offsetof(Slope, slope) == 16);
static_assert(offsetof(Slope, steep) == 24);

static_assert(travels_in<PickRule>(20));
static_assert(offsetof(PickRule, timing) == 12);
static_assert(offsetof(PickRule, choice) == 16);

// `Match` and `ReadyPad` both begin with a `Rules`, hence their next fields at 68. Four bytes more
// here would add 4 to each pad and 4 + 16 * 4 = 68 to `Match`.
static_assert(travels_in<Rules>(68));
static_assert(offsetof(Rules, weapons) == 20);
static_assert(offsetof(Rules, health) == 40);
static_assert(offsetof(Rules, mode) == 52);
static_assert(offsetof(Rules, bot_fill) == 64);

// The ring in `Match` holds 32 of these, 640 bytes, which takes it from `cheers` at 208 to
// `cheer_count` at 848.
static_assert(travels_in<CheerMarker>(20));
static_assert(offsetof(CheerMarker, fighter) == 12);

// Sixteen pads fill 1472 bytes of `Match`, from `pads` at 1536 to `pad_joined` at 3008.
static_assert(travels_in<ReadyPad>(92));
static_assert(offsetof(ReadyPad, box) == 68);
static_assert(offsetof(ReadyPad, ready_ticks) == 84);
static_assert(offsetof(ReadyPad, active) == 88);

static_assert(travels_in<Match>(4808));
static_assert(offsetof(Match, phase) == 68);
static_assert(offsetof(Match, finish_times) == 80);
static_assert(offsetof(Match, cheers) == 208);
static_assert(offsetof(Match, cheer_count) == 848);
static_assert(offsetof(Match, winner) == 860);
static_assert(offsetof(Match, colors) == 928);
static_assert(offsetof(Match, member_ids) == 1056);
// Sixteen names of 25 bytes, the terminator included, take 400 bytes and end at 1520. The 16 bytes
// of `readied` then bring `pads` to 1536, a multiple of 4, so no hidden padding arises.
static_assert(offsetof(Match, names) == 1120);
static_assert(offsetof(Match, readied) == 1520);
static_assert(offsetof(Match, pads) == 1536);
static_assert(offsetof(Match, pad_joined) == 3008);
static_assert(offsetof(Match, forfeited) == 3088);
static_assert(offsetof(Match, results_ready_ticks) == 3120);
// Two flags and two named padding bytes after `results_ready_ticks` bring this to a multiple of 4.
static_assert(offsetof(Match, local_color) == 3128);
static_assert(offsetof(Match, online) == 3136);
static_assert(offsetof(Match, saved_fighter) == 3140);
