/*
 * Moves a lobby's members between the sandbox and its games. A change of room edits the viewer
 * lists at once, but the sandbox's fighters change through queued join and leave events, which its
 * next tick applies. Each tick runs the sandbox first, may turn one pad's group into a game, then
 * runs the games and sends forfeiters back, replays or closes them. Games live in a list, so
 * opening or erasing one leaves references to the others valid.
 */
#include "server/rooms.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "base/text.hpp"
#include "sim/match/pads.hpp"
#include "sim/match/setup.hpp"
#include "sim/tick.hpp"

namespace {

using GameRow = std::list<Room>::iterator;

/// The member gets its sandbox loadout back when it returns.
void loadout_remember(FighterSetup& setup, const Fighter& fighter) {
    // Colour and fashion stay as the setup has them, because the room's tick already keeps them up
    // to date from the player's commands.
    const FighterSetup before = setup;
    fighter_setup_fill(setup, fighter);
    setup.color = before.color;
    setup.fashion = before.fashion;
}

void sandbox_exit(Room& sandbox, Member& member) {
    const int slot = match_member_slot(sandbox.world, member.id);
    // A member that leaves before the tick that applies its join has no fighter yet, so there is
    // no loadout to read.
    if (slot != no_slot) loadout_remember(member.setup, sandbox.world.fighters[slot]);
    sandbox.upcoming.push_back({.kind = SetupEventKind::leave, .member = member.id});
    room_exit(sandbox, member.id);
}

/// Opens a room, in front of `row` in the table, for a match of the members in those slots.
Room& game_open(Rooms& rooms, GameRow row, const Match& source, std::span<const int> slots,
                const Rules& rules, std::uint32_t seed) {
    Room& game = *rooms.games.emplace(row);
    // Ids only rise, so a rematch has a higher one than the game it replaces, and clients drop the
    // old events.
    game.id = ++rooms.last_id;
    match_from_pad(game.world, source, slots, rules, seed);
    return game;
}

void game_start(Rooms& rooms, int pad, std::uint32_t seed) {
    const Match& match = rooms.sandbox.world.match;
    const PadGroup group = pad_members(rooms.sandbox.world, pad);
    Room& game =
        game_open(rooms, rooms.games.end(), match, group.members(), match.pads[pad].rules, seed);
    // The slots stay valid throughout, as leaving the sandbox merely queues an event. The member
    // is fetched before its viewer is erased.
    for (const int slot : group.members()) {
        Member& member = *room_viewer(rooms.sandbox, match.member_ids[slot])->member;
        sandbox_exit(rooms.sandbox, member);
        room_enter(game, member, true);
    }
}

/// Takes everyone along, those who watch included, which leaves the old game empty.
void game_replay(Rooms& rooms, GameRow old, std::uint32_t seed) {
    // Players who have left have no viewer any more, so the rematch goes on without them.
    std::vector<int> slots;
    for (const Viewer& viewer : old->viewers) {
        if (viewer.playing) slots.push_back(match_member_slot(old->world, viewer.member->id));
    }
    const Match& match = old->world.match;
    // Placed in front of the old row, the new game is first ticked in the next round, not in this
    // one.
    Room& game = game_open(rooms, old, match, slots, match.rules, seed);
    for (const Viewer& viewer : std::exchange(old->viewers, {})) {
        room_enter(game, *viewer.member, viewer.playing);
    }
}

void forfeiters_return(Rooms& rooms, Room& game) {
    // Collected first, since `room_exit` erases from the list that is being walked.
    std::vector<Member*> forfeiters;
    for (const Viewer& viewer : game.viewers) {
        const int slot = match_member_slot(game.world, viewer.member->id);
        // `playing` is tested first because someone who watches has no slot to index with.
        if (viewer.playing && game.world.match.forfeited[slot]) forfeiters.push_back(viewer.member);
    }
    for (Member* member : forfeiters) {
        room_exit(game, member->id);
        rooms_add(rooms, *member);
    }
}

/// Returns the next row.
GameRow game_close(Rooms& rooms, GameRow game) {
    // By now nobody here plays, so these are the ones who watched. Each gets a fighter in the
    // sandbox.
    for (const Viewer& viewer : game->viewers) rooms_add(rooms, *viewer.member);
    return rooms.games.erase(game);
}

/// Null for a game that is over, and for one that the member has forfeited: a client that finds
/// its own fighter in a match does not offer to stop spectating.
Room* game_to_watch(Rooms& rooms, int room_id, int member) {
    const auto game = std::ranges::find(rooms.games, room_id, &Room::id);
    if (game == rooms.games.end()) return nullptr;
    return match_member_slot(game->world, member) == no_slot ? &*game : nullptr;
}

}  // namespace

void rooms_init(Rooms& rooms, std::uint32_t seed) {
    World& world = rooms.sandbox.world;
    world_init(world, seed != 0 ? seed : default_rng_state);
    world.count = 0;
    world.match.online = true;
}

Whereabouts rooms_find(Rooms& rooms, int member) {
    if (Viewer* viewer = room_viewer(rooms.sandbox, member)) return {&rooms.sandbox, viewer};
    for (Room& game : rooms.games) {
        // The pointer goes into the room's vector of viewers, so it lasts only until someone
        // enters or leaves that room.
        if (Viewer* viewer = room_viewer(game, member)) return {&game, viewer};
    }
    return {};
}

void rooms_add(Rooms& rooms, Member& member) {
    text_store(member.setup.name, member.name);
    // The viewer plays from now on but has no slot until the next tick, which applies events
    // before it gathers inputs.
    rooms.sandbox.upcoming.push_back(
        {.kind = SetupEventKind::join, .member = member.id, .setup = member.setup});
    room_enter(rooms.sandbox, member, true);
}

void rooms_remove(Rooms& rooms, Member& member) {
    Room* room = rooms_find(rooms, member.id).room;
    if (room == &rooms.sandbox) {
        sandbox_exit(*room, member);
    } else if (room) {
        room_exit(*room, member.id);
    }
}

void rooms_move(Rooms& rooms, Member& member, int room_id) {
    const Whereabouts from = rooms_find(rooms, member.id);
    if (!from.room) return;
    Room* to = room_id == sandbox_room ? &rooms.sandbox : game_to_watch(rooms, room_id, member.id);
    if (!to || to == from.room) {
        // The state still waits for the viewer's `next_state_tick`, so repeated requests cannot
        // bring it faster.
        from.viewer->state_wanted = true;
        return;
    }
    // `from.viewer` dangles after this. `to` had to be found earlier, so that a refused move
    // leaves the member where it was.
    rooms_remove(rooms, member);
    if (to == &rooms.sandbox) {
        rooms_add(rooms, member);
    } else {
        room_enter(*to, member, false);
    }
}

// Each room is looked at straight after its tick, when its fighters and its players agree.
void rooms_tick(Rooms& rooms, const RandomSource& random) {
    room_tick(rooms.sandbox);
    const int pad = pad_due(rooms.sandbox.world);
    if (pad != no_slot) game_start(rooms, pad, random());

    for (GameRow game = rooms.games.begin(); game != rooms.games.end();) {
        room_tick(*game);
        // Before the rematch, which would otherwise take the forfeiters along as players.
        forfeiters_return(rooms, *game);
        if (game->world.match.results_ready_ticks >= rematch_vote_ticks) {
            game_replay(rooms, game, random());
        }
        // A replayed game has no viewers left, so it is closed here too. Those who watch do not
        // keep a game open.
        const bool played = std::ranges::any_of(game->viewers, &Viewer::playing);
        game = played ? std::next(game) : game_close(rooms, game);
    }
}

RoomsPacket rooms_table(const Rooms& rooms) {
    RoomsPacket table{.rooms = {room_info(rooms.sandbox)}};
    for (const Room& game : rooms.games) table.rooms.push_back(room_info(game));
    return table;
}
