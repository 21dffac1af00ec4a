// Loads a damaged image of the world and, when it is accepted, plays on in it and draws it.
//
// Random bytes would never get past the magic word, so the input is read as a byte that chooses a
// real scene and then a list of patches to it.

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "renderer.hpp"
#include "sim/match/members.hpp"
#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "support/brawl.hpp"
#include "support/scene.hpp"

namespace {

constexpr int ticks_after_load = 12;

// A frame costs more than all the ticks, so only the inputs with a high choice byte are drawn.
constexpr std::uint8_t first_drawn_choice = 192;
constexpr std::uint8_t first_debug_view_choice = 240;

enum class Target : std::uint8_t {
    fighter,
    projectile,
    brain,
    match,
    object,
    slope,
    spawn,
    tiles,
    image,  ///< the finished bytes, counts and all
    count,
};

struct Patch {
    std::uint8_t target = 0;
    std::uint8_t record = 0;
    std::uint16_t word = 0;
    std::uint8_t form = 0;  ///< how `value` is read
    std::array<std::uint8_t, 4> value{};
};

Target patch_target(const Patch& patch) {
    return static_cast<Target>(patch.target % index_of(Target::count));
}

/// Most forms give the values that lie on the edges of a check.
std::uint32_t patch_value(const Patch& patch) {
    constexpr std::array floats = {std::numeric_limits<float>::quiet_NaN(),
                                   infinity,
                                   3e38f,
                                   2e9f,
                                   1e8f,
                                   9e5f,
                                   9e4f,
                                   9e3f,
                                   100.0f,
                                   1.0f,
                                   1e-30f};
    const auto small = static_cast<std::int8_t>(patch.value[0]);
    const float sign = patch.value[1] % 2 == 0 ? 1.0f : -1.0f;
    switch (patch.form % 4) {
        case 0: return static_cast<std::uint32_t>(small / 4);
        case 1: return std::bit_cast<std::uint32_t>(sign * floats[patch.value[0] % floats.size()]);
        case 2: return std::bit_cast<std::uint32_t>(to_float(small) * to_float(patch.value[1]));
        default: return std::bit_cast<std::uint32_t>(patch.value);
    }
}

void patch_bytes(std::span<std::byte> bytes, const Patch& patch) {
    const std::uint32_t value = patch_value(patch);
    const std::size_t words = bytes.size() / sizeof(value);
    if (words > 0) std::memcpy(&bytes[patch.word % words * sizeof(value)], &value, sizeof(value));
}

template <typename Records>
void patch_record(Records&& records, const Patch& patch) {
    if (records.empty()) return;
    patch_bytes(
        std::as_writable_bytes(std::span(records).subspan(patch.record % records.size(), 1)),
        patch);
}

void patch_state(WorldState& state, const Patch& patch) {
    Stage& stage = state.stage;
    switch (patch_target(patch)) {
        case Target::fighter: return patch_record(world_fighters(state), patch);
        case Target::projectile: return patch_record(state.projectiles.live, patch);
        case Target::brain: return patch_record(state.bot_brains, patch);
        case Target::match: return patch_record(std::span(&state.match, 1), patch);
        case Target::object: return patch_record(stage.objects, patch);
        case Target::slope: return patch_record(stage.slopes, patch);
        case Target::spawn: return patch_record(stage.spawns, patch);
        case Target::tiles:
            return patch_bytes(std::as_writable_bytes(std::span(stage.tiles)), patch);
        default: return;
    }
}

/// Moments from the sandbox, a deathmatch and a race, with bots and humans in mid-attack.
std::vector<WorldState> scenes_record() {
    std::vector<WorldState> scenes = {picks_world({}, 1)};
    std::uint32_t hands = 1;
    for (World world :
         {sandbox_world(max_fighters), brawl_world(GameMode::deathmatch, 1, 0),
          brawl_world(GameMode::deathmatch, 2, 0), brawl_world(GameMode::race, 3, 0)}) {
        for (Fighter& fighter : world_fighters(world)) fighter.is_bot = fighter.slot % 2 == 1;
        for (int i = 1; i <= 1000; ++i) {
            mash(world, hands);
            world_tick(world);
            if (i % 40 == 0) scenes.push_back(world);
        }
    }
    return scenes;
}

Bytes image_damaged(WorldState state, std::span<const Patch> patches) {
    for (const Patch& patch : patches) patch_state(state, patch);
    Bytes image = state_write(state);
    for (const Patch& patch : patches) {
        if (patch_target(patch) != Target::image) continue;
        patch_bytes(std::as_writable_bytes(std::span(image)), patch);
    }
    return image;
}

/// One frame as the first fighter's player sees it, with a camera that follows wherever it is.
void frame_draw(SceneRig& rig) {
    Renderer& renderer = rig.scene.context.renderer;
    renderer.view_offset = vec2_round(box_centre(rig.world.fighters[0]) - canvas_size / 2.0f +
                                      shake_sample(rig.effects));
    scene_draw(rig.scene);
    frame_present(renderer);
}

/// Ticks, with one of the things that can happen to a world from outside halfway through.
void play_on(World& world, std::uint8_t choice) {
    SheetSet sheets;  // without pictures, the scene still walks all its loops
    for (AnimPlayer& player : sheets.players) player.sheet = &sheets[SheetId::player];
    SceneRig rig(world, renderer_recycled(), sheets);
    rig.collision_view = world.nav.debug = choice >= first_debug_view_choice;
    const bool drawn = choice >= first_drawn_choice;
    if (drawn) frame_draw(rig);

    std::uint32_t hands = choice + 1U;
    for (int i = 0; i < ticks_after_load; ++i) {
        if (i == ticks_after_load / 2) {
            const auto kind = static_cast<SetupEventKind>(choice % 16);
            world_apply_event(world, {.kind = kind, .member = world.match.member_ids[0]});
            if (choice % 16 == 4) sandbox_return(world);
            if (choice % 16 == 5) match_setup(world);
        }
        rig.step();
        state_hash(world);
        mash(world, hands);
    }
    if (drawn) frame_draw(rig);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<WorldState> scenes = scenes_record();
    static const World sandbox = sandbox_world();
    static const Bytes sandbox_image = state_write(sandbox);

    ByteReader input({data, size});
    std::uint8_t scene = 0;
    std::uint8_t choice = 0;
    input.read(scene);
    input.read(choice);
    std::vector<Patch> patches;
    for (Patch patch; input.read(patch);) patches.push_back(patch);

    World world = sandbox;
    const Bytes image = image_damaged(scenes[scene % scenes.size()], patches);
    const bool loaded = state_read(world, image);
    if (state_write(world) != (loaded ? image : sandbox_image)) std::abort();
    if (loaded) play_on(world, choice);
    return 0;
}
