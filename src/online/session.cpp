/*
 * Runs the online session from the step after a lobby is entered until it is left, in place of the
 * offline tick. In each step the session is first matched to `Net`, then the hello goes out if it
 * is due, the inbox is polled, and `session_play` corrects the world, advances it and sends the
 * inputs. `Session` holds what these stages share, above all the rollback state and the own member
 * id. `session_end` gives back the sandbox and bot difficulty that `session_start` put aside, so
 * the two must stay paired.
 */
#include "online/session.hpp"

#include <SDL3/SDL_log.h>

#include <utility>

#include "base/text.hpp"
#include "input/frame.hpp"
#include "online/chat.hpp"
#include "online/inbox.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "profile/sandbox.hpp"
#include "sim/match/sandbox.hpp"

namespace {

constexpr std::uint64_t link_patience = 3000;    // ms; then the hello goes over the WebSocket
constexpr std::uint64_t resync_interval = 2000;  // ms
constexpr int stats_interval = 300;              // ticks

void welcome_line_add(const OnlineContext& online) {
    const char* deed = online.net.members.size() <= 1 ? "Created" : "Joined";
    const std::string code = text_sanitize(online.net.lobby_code, max_lobby_name_length);
    chat_line_add(online,
                  text_format("%s lobby %s. Type /help in chat for commands.", deed, code.c_str()));
}

void session_start(const OnlineContext& online) {
    Session& session = online.session;
    const Profile& profile = online.profile;
    session.active = true;
    session.started = false;
    session.own_id = online.net.own_id;
    session.lobby_number = online.net.lobbies_entered;
    session.stats_enabled = environment_text("KRF_NET_STATS").has_value();
    rollback_reset(session.rollback);

    sandbox_set_aside(online.profile, online.world, online.seats);
    // The difficulty is in no state image, so every peer must assume the same.
    session.own_bot_difficulty = std::exchange(online.world.bot_difficulty, BotSkill::normal);

    session.name_sent = text_sanitize(profile.name, max_name_length);
    session.member_names = {{session.own_id, session.name_sent}};
    session.members_heard = {session.own_id};
    session.color_sent = profile.color;
    session.fashion_sent = profile.fashion;
    session.hello_sent = false;
    session.hello_deadline = net_now_ms(online.net) + link_patience;

    chat_maps_clear(online.chat);
    welcome_line_add(online);
}

/// Leaves the fighter in that slot alone in the sandbox; for `no_slot`, the first.
void world_take_offline(World& world, int slot) {
    if (slot != no_slot) world.fighters[0] = world.fighters[slot];
    world.fighters[0].is_bot = false;
    world.fighters[0].slot = 0;
    world.count = 1;
    world.projectiles = {};
    if (world.match.phase != MatchPhase::sandbox) sandbox_return(world);

    // Done whatever the phase was: a world already in the sandbox phase skips `sandbox_return`,
    // yet can still carry the lobby's members and pads.
    Match& match = world.match;
    match.online = false;
    match.member_ids.fill(no_member);
    match.pads = {};
    match.pad_joined.fill(no_slot);
    match.pad_readied = {};
}

void session_end(const OnlineContext& online) {
    Session& session = online.session;
    session.active = false;
    session.started = false;

    world_take_offline(online.world, member_slot(online, session.own_id));
    online.world.bot_difficulty = session.own_bot_difficulty;
    online.seats = {};
    sandbox_take_back(online.profile, online.world, online.seats);
    stats_fighter_replaced(online.stats);
    // What still waits was meant for the online fighter.
    online.input.device_slots[keyboard_device].command_count = 0;
    chat_maps_clear(online.chat);
}

/// Ends and starts the session as `Net` comes and goes. Both can happen between two steps.
void session_follow_lobby(const OnlineContext& online) {
    const Session& session = online.session;
    const bool in_lobby = online.net.state == NetState::in_lobby;
    // The count tells one stay from the next. If lobby 3 is left and lobby 4 entered between two
    // steps, the state is `in_lobby` both times, but 3 is not 4, so the old session ends and a new
    // one starts in this same call.
    const bool same_lobby = in_lobby && session.lobby_number == online.net.lobbies_entered;
    if (session.active && !same_lobby) session_end(online);
    if (!session.active && in_lobby) session_start(online);
}

void hello_send_when_due(const OnlineContext& online) {
    Session& session = online.session;
    if (session.hello_sent) return;
    // Holds back while the link is not ready, but only for 3000 ms: a session started at 10000
    // sends at the first step from 13000 on.
    if (!link_ready(online.net) && net_now_ms(online.net) < session.hello_deadline) return;

    HelloPacket hello;
    fighter_setup_fill(hello.setup, local_fighter(online.seats, online.world));
    text_store(hello.setup.name, online.profile.name);
    hello.setup.color = online.profile.color;
    hello.setup.fashion = online.profile.fashion;
    packet_send(online.net, hello);
    session.hello_sent = true;
}

void resync_request_when_due(const OnlineContext& online) {
    Session& session = online.session;
    if (!session.rollback.out_of_sync) return;
    // The chat line stands behind the same test as the packet, so the player reads one notice for
    // each request and not one for each step.
    if (!interval_due(session.next_resync, net_now_ms(online.net), resync_interval)) return;
    packet_send(online.net, ResyncRequestPacket{.room = session.rollback.room});
    chat_line_add(online, "Out of step with the server. Resyncing...");
}

void stats_log(const Rollback& rollback) {
    SDL_Log("Session: room %d tick %d, %d ahead of confirmed, lead %d, %d rollbacks, %d stalls%s",
            rollback.room, rollback.current_tick, rollback.current_tick - rollback.confirmed_tick,
            rollback.lead, rollback.rollbacks, rollback.stalls,
            rollback.out_of_sync ? ", OUT OF SYNC" : "");
}

/// Returns how many new ticks were run.
int session_play(const OnlineContext& online, const InputFrame& frame) {
    Session& session = online.session;
    Rollback& rollback = session.rollback;
    const RollbackTarget target{.world = online.world,
                                .own_id = session.own_id,
                                .mute = [&](bool muted) { online.shell.scene_mute(muted); }};
    profile_sync(online);
    ping_report(online);

    // `frame` was built before this step, so a missed command can no longer join it and is queued
    // on the device for a later one.
    for (const CommandWord missed : rollback_reconcile(rollback, target)) {
        command_push(online.input, keyboard_device, missed);
    }
    resync_request_when_due(online);

    const int ticks = rollback_advance(rollback, target, frame);
    if (const auto inputs = rollback_inputs(rollback)) packet_send(online.net, *inputs);
    online.seats = seats_for_one_player(member_slot(online, session.own_id));
    // Without `ticks > 0`, a stall on tick 600 would log again at every step.
    if (session.stats_enabled && ticks > 0 && rollback.current_tick % stats_interval == 0) {
        stats_log(rollback);
    }
    return ticks;
}

}  // namespace

// Either half alone would miss a step: `Net` is in the lobby before the session is active, and the
// session is still active after `Net` has left, when `session_step` must run once more to end it.
bool session_online(const OnlineContext& online) {
    return online.session.active || online.net.state == NetState::in_lobby;
}

void session_step(const OnlineContext& online, const InputFrame& frame) {
    session_follow_lobby(online);
    if (!online.session.active) return;

    hello_send_when_due(online);
    inbox_poll(online);
    // `started` is read after the inbox was polled, so if a state arrives in this step, play
    // begins in it too.
    const int ticks = online.session.started ? session_play(online, frame) : 0;
    if (ticks == 0) frame_give_back(online.input, keyboard_device, frame);
}
