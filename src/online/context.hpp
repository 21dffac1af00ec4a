// Everything that online play works on. The program fills it once, and the interface passes it on.
#pragma once

#include "input/input.hpp"
#include "input/seats.hpp"
#include "online/net.hpp"
#include "profile/profile.hpp"
#include "profile/stats.hpp"
#include "world/sound_id.hpp"
#include "world/world.hpp"

struct Chat;
struct Session;

/// What online play needs of the picture, the sound and the interface. As it stands it is a client
/// without any of them.
class OnlineShell {
public:
    virtual ~OnlineShell() = default;

    /// Set around each tick that is not to be seen or heard, as in a replay.
    virtual void scene_mute(bool /*muted*/) {}
    /// The world was replaced by a server's state: clear the effects, and follow nobody.
    virtual void world_replace() {}
    virtual void notice_sound_play(SoundId) {}
    /// Whether the player is typing in the profile's name field.
    virtual bool name_field_active() const { return false; }
};

struct OnlineContext {
    Net& net;
    Session& session;
    Chat& chat;
    World& world;
    Profile& profile;
    Stats& stats;
    Input& input;  ///< the command queues
    Seats& seats;
    OnlineShell& shell;
};
