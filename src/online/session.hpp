// The player's stay in a lobby. While it lasts the world is the server's, and `session_step` takes
// the place of the offline tick.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "online/context.hpp"
#include "online/rollback.hpp"

struct Session {
    bool active = false;
    bool started = false;       ///< the world holds a server's state, so ticks run
    bool state_loaded = false;  ///< set by every load; the main loop snaps the camera and clears it
    Rollback rollback;

    int own_id = no_member;  ///< `Net` forgets its own before the session ends
    int lobby_number = 0;    ///< `Net::lobbies_entered` at the start
    BotSkill own_bot_difficulty = BotSkill::normal;  ///< set aside until the end
    bool stats_enabled = false;                      ///< KRF_NET_STATS is set

    std::vector<RoomInfo> rooms;              ///< the sandbox, then the games in progress
    std::map<int, std::string> member_names;  ///< by member, sanitised
    std::set<int> members_heard;              ///< bounds every map that is keyed by member

    // What the server was last told.
    bool hello_sent = false;
    int color_sent = no_color;
    int fashion_sent = 0;
    std::string name_sent;
    bool rename_notice_shown = false;

    // In ms. All but the first carry over into the next lobby.
    std::uint64_t hello_deadline = 0;
    std::uint64_t next_rename = 0;
    std::uint64_t next_ping_report = 0;
    std::uint64_t next_resync = 0;
};

/// Whether the main loop is to call `session_step` instead of ticking the world itself.
bool session_online(const OnlineContext& online);

/// One step of 1/60 s, with what `frame_build` made for the keyboard device. It starts and ends the
/// session as `Net` enters and leaves a lobby, and runs between none and several ticks. When it
/// runs none, the frame's command and Ready press go back to the device.
void session_step(const OnlineContext& online, const InputFrame& frame);
