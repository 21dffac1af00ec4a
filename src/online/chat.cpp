/*
 * Builds the chat log, the speech bubbles and the PvP notices. A message goes through the sender's
 * spam limit and the profile's chat setting before chat_line_add stores it with a colour from
 * sender_color; lobby lines and PvP notices skip those checks. The context is passed as const, yet
 * the chat and network state behind it change. chat_maps_clear forgets the state kept by member
 * but leaves the log.
 */
#include "online/chat.hpp"

#include <utility>

#include "online/members.hpp"
#include "present/player_colors.hpp"

namespace {

// A sender gets this many messages through in any such span.
constexpr std::size_t spam_limit = 5;
constexpr float spam_window = 4.0f;  // s

// With messages at 0, 1, 2, 3 and 3.5 s, one at 3.9 is refused. It is not recorded, so it does not
// prolong the wait: at 4.1 the first has expired and the next one passes.
bool spam_limit_pass(std::vector<float>& times, float now) {
    std::erase_if(times, [&](float time) { return now - time > spam_window; });
    if (times.size() >= spam_limit) return false;
    times.push_back(now);
    return true;
}

/// Alone in the sandbox, a fighter wears the profile's colour.
Color slot_color(const OnlineContext& online, int slot) {
    const World& world = online.world;
    const bool alone = world.match.phase == MatchPhase::sandbox && world.count == 1;
    return player_color(alone ? online.profile.color : world.match.colors[slot]);
}

}  // namespace

float chat_now(const OnlineContext& online) {
    return static_cast<float>(net_now_ms(online.net)) / 1000.0f;
}

void chat_line_add(const OnlineContext& online, std::string text, int sender, Color rgba) {
    std::vector<ChatLine>& log = online.chat.log;
    log.push_back(
        {.text = std::move(text), .rgba = rgba, .time = chat_now(online), .sender = sender});
    if (log.size() > max_chat_lines) log.erase(log.begin());
}

void chat_message_receive(const OnlineContext& online, int sender, std::string_view text,
                          std::string_view prefix) {
    Chat& chat = online.chat;
    const float now = chat_now(online);
    // Checked before the chat setting, so a message counts against its sender even when the
    // profile hides it.
    if (!spam_limit_pass(chat.spam_times[sender], now)) return;
    chat.typing[sender] = false;
    if (!online.profile.chat && sender != online.net.own_id) return;

    const std::string name =
        online.session.active ? member_display_name(online, sender) : online.profile.name;
    chat_line_add(online, std::string(prefix) + name + ": " + std::string(text), sender,
                  sender_color(online, sender));
    chat.bubbles[sender].push_back({.text = std::string(text), .time = now});
    online.shell.notice_sound_play(SoundId::chat);
}

Color sender_color(const OnlineContext& online, int member, Color fallback) {
    // The sources are tried in order: the own fighter, the member's slot, the room's colour, and
    // the fallback last. The modulo keeps a room colour below player_color_count.
    if (member == online.net.own_id) return slot_color(online, online.seats.local_slot);
    const int slot = member_slot(online, member);
    if (slot != no_slot) return slot_color(online, slot);
    const int room_color = member_room_color(online, member);
    return room_color == no_color ? fallback : player_color(room_color % player_color_count);
}

void lobby_log_drain(const OnlineContext& online) {
    // The exchange empties the network's list first, so no line is added twice and the texts can
    // be moved out.
    for (LobbyLogLine& line : std::exchange(online.net.log_lines, {})) {
        // A line without a member is the system's, also once the own id has gone back to -1
        // (leaving a lobby), where matching it against the own id would give the player's colour.
        if (line.member_id < 0) {
            chat_line_add(online, std::move(line.text), system_sender, color_white);
            continue;
        }
        chat_line_add(online, std::move(line.text), line.member_id,
                      sender_color(online, line.member_id));
    }
}

void pvp_announce(const OnlineContext& online) {
    const World& world = online.world;
    if (!online.session.started || world.match.phase != MatchPhase::sandbox) return;
    for (int slot = 0; slot < world.count; ++slot) {
        const int member = world.match.member_ids[slot];
        const bool pvp = world.fighters[slot].pvp;
        // try_emplace stores the present state at first sight, so the exchange finds no change and
        // a newcomer is not announced. Later, a stored false against a true gives one line and
        // becomes true.
        bool& seen = online.chat.pvp_seen.try_emplace(member, pvp).first->second;
        if (std::exchange(seen, pvp) == pvp) continue;
        const char* change = pvp ? " turned PvP on." : " turned PvP off.";
        chat_line_add(online, member_display_name(online, member) + change, member,
                      slot_color(online, slot));
    }
}

void chat_maps_clear(Chat& chat) {
    chat.bubbles.clear();
    chat.typing.clear();
    chat.pvp_seen.clear();
    chat.spam_times.clear();
}
