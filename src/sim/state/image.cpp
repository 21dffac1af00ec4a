/*
 * Writes the world's state to bytes and reads it back. Both directions walk the same list in
 * `image_fields`, so they cannot disagree on the order. Reading fills a separate state and
 * replaces the world's own once all checks have passed.
 */
#include "sim/state/image.hpp"

#include <utility>

#include "combat/bots/nav.hpp"
#include "sim/state/validate.hpp"

namespace {

/// The image after its two header words, for writing and reading alike.
template <typename State, typename Visit>
void image_fields(State& state, Visit visit) {
    // `State` is const for writing and mutable for reading. This order is the layout of the image,
    // so moving a line makes existing images unreadable.
    visit(state.count);
    visit(state.fighters);
    visit(state.match);
    visit(state.rng);
    visit(state.bot_brains);
    visit(state.projectiles.orbit_phase);
    visit(state.projectiles.live);
    visit(state.projectiles.pending);
    visit(state.stage.objects);
    visit(state.stage.oneway_boxes);
    visit(state.stage.solid_boxes);
    visit(state.stage.slopes);
    visit(state.stage.tiles);
    visit(state.stage.spawns);
    visit(state.stage.rows);
    visit(state.stage.columns);
}

}  // namespace

Bytes state_write(const WorldState& world) {
    ByteWriter writer;
    writer.write(state_magic);
    writer.write(state_format);
    image_fields(world, [&]<typename Field>(const Field& field) {
        // Plain data goes in as it is; the lists need their element count as well.
        if constexpr (PlainData<Field>) {
            writer.write(field);
        } else {
            writer.write_counted(field);
        }
    });
    return writer.take();
}

bool state_read(World& world, ByteView image) {
    ByteReader reader(image);
    std::uint32_t magic = 0;
    std::uint32_t format = 0;
    reader.read(magic);
    reader.read(format);
    if (magic != state_magic || format != state_format) return false;

    WorldState state;
    image_fields(state, [&]<typename Field>(Field& field) {
        if constexpr (PlainData<Field>) {
            reader.read(field);
        } else {
            reader.read_counted(field);
        }
    });
    // Leftover bytes are refused like missing ones. Up to here the caller's world is untouched.
    if (!reader.ok() || reader.remaining() > 0 || !state_valid(state)) return false;

    static_cast<WorldState&>(world) = std::move(state);
    // Navigation is not in the image and is built again from the stage just read.
    nav_build(world);
    return true;
}
