// A lobby's rooms, and how members move between them: from the sandbox over a ready pad into a
// match, on into a rematch, in to watch, and back.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "server/room.hpp"

/// Where lobby codes and the seeds of worlds come from.
using RandomSource = std::function<std::uint32_t()>;

/// For how long everyone must have voted to play again.
constexpr int rematch_vote_ticks = ticks_per_second;

struct Rooms {
    Room sandbox;
    std::list<Room> games;
    int last_id = sandbox_room;
};

/// Where a member is. Both are null until it has said hello.
struct Whereabouts {
    Room* room = nullptr;
    Viewer* viewer = nullptr;
};

void rooms_init(Rooms& rooms, std::uint32_t seed);

Whereabouts rooms_find(Rooms& rooms, int member);

/// Gives a member who is in no room a fighter in the sandbox.
void rooms_add(Rooms& rooms, Member& member);

/// Takes the member out of whichever room it is in.
void rooms_remove(Rooms& rooms, Member& member);

/// Lets the member watch a game, or return to the sandbox. One who cannot go there is sent the
/// state of the room in which it stays.
void rooms_move(Rooms& rooms, Member& member, int room_id);

/// Ticks every room, then starts and closes games.
void rooms_tick(Rooms& rooms, const RandomSource& random);

RoomsPacket rooms_table(const Rooms& rooms);
