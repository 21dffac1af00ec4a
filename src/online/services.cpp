/*
 * Carries the player's wishes to the server and to the fighter. Chat, queueing, renames and ping
 * reports leave as packets, hosting goes through the lobby, and looks and forfeits are pushed as
 * commands into the input. `profile_sync` and `ping_report` can be called over and over: they
 * compare with what the session last sent, or wait out an interval, and so send only what is due.
 * Requests that can't be met are answered with a line in the chat.
 */
#include "online/services.hpp"

#include <algorithm>
#include <limits>

#include "base/text.hpp"
#include "online/chat.hpp"
#include "online/lobby.hpp"
#include "online/members.hpp"

namespace {

constexpr std::uint64_t rename_interval = 30000;      // ms
constexpr std::uint64_t ping_report_interval = 2000;  // ms
constexpr std::uint64_t ms_per_second = 1000;

bool local_hosting(const OnlineContext& online) {
    return online.session.active && online.net.own_id == online.net.host_id;
}

/// Sends a new name. False while one has to wait for its turn.
bool name_sync(const OnlineContext& online) {
    // True lets `profile_sync` go on to the look, whether or not a name was sent.
    Session& session = online.session;
    // Cleaned before it is compared, since this is the form that gets sent. The raw name could
    // differ from the member list for ever.
    const std::string name = text_sanitize(online.profile.name, max_name_length);
    if (name.empty() || name == session.member_names[session.own_id]) return true;
    // A name that is still being typed is not sent, as each half of it would use up the interval.
    if (online.shell.name_field_active()) return true;

    // This starts the next wait as soon as it succeeds, so it must come after the checks that
    // there is a name to send.
    if (interval_due(session.next_rename, net_now_ms(online.net), rename_interval)) {
        session.rename_notice_shown = false;
        session.name_sent = name;
        packet_send(online.net, RenamePacket{.name = name});
        return true;
    }
    if (name == session.name_sent) return true;  // only the server's echo is missing

    // Shown once for each wait: sending a name clears the flag again.
    if (!session.rename_notice_shown) {
        chat_line_add(online,
                      "Name changes are limited to once every 30 seconds. Yours will update in " +
                          seconds_text(rename_wait(online)) + ".");
    }
    session.rename_notice_shown = true;
    return false;
}

/// Notes a changed colour or fashion item, and orders it for the player's fighter if there is one.
void look_sync(const OnlineContext& online, CommandOp op, int wanted, int& sent) {
    if (wanted == sent) return;
    // Noted even when there is no fighter to order it for, so the same value is not ordered later
    // from here.
    sent = wanted;
    if (member_slot(online, online.net.own_id) == no_slot) return;
    command_push(online.input, keyboard_device, Command{.op = op, .value = wanted});
}

}  // namespace

void chat_send(const OnlineContext& online, std::string_view text, bool to_all) {
    if (online.session.active) {
        packet_send(online.net, ChatPacket{.to_all = to_all, .text = std::string(text)});
    } else {
        // Without a session there is nobody to send to, so the text is shown as the player's own
        // message.
        chat_message_receive(online, online.net.own_id, text, "");
    }
}

void typing_send(const OnlineContext& online, bool typing) {
    if (online.session.active) packet_send(online.net, TypingPacket{.typing = typing});
}

std::string chat_prefix(const Session& session, int room, bool to_all) {
    // The player's own room is settled first, so a prefix with a room in it appears only for other
    // rooms. A room missing from the list counts as a message to all.
    if (room == session.rollback.room) return to_all ? "[All] " : "";
    const auto row = std::ranges::find(session.rooms, room, &RoomInfo::room_id);
    if (row == session.rooms.end()) return "[All] ";
    if (row == session.rooms.begin()) return "[Sandbox] ";
    // The sandbox is row 0, so the row's index is the game's number: the third row gives "[Game 2]
    // ".
    return text_format("[Game %td] ", row - session.rooms.begin());
}

void queue_send(const OnlineContext& online, const Rules& rules) {
    if (online.session.started) packet_send(online.net, QueuePacket{.queue = true, .rules = rules});
}

void queue_cancel_send(const OnlineContext& online) {
    if (online.session.started) packet_send(online.net, QueuePacket{.queue = false});
}

void room_join(const OnlineContext& online, int room) {
    packet_send(online.net, RoomJoinPacket{.room = room});
}

void forfeit_queue(const OnlineContext& online) {
    command_push(online.input, keyboard_device, Command{.op = CommandOp::forfeit});
}

int rename_wait(const OnlineContext& online) {
    const std::uint64_t now = net_now_ms(online.net);
    const std::uint64_t next = online.session.next_rename;
    // The times are unsigned, so a moment already past has to be caught before the subtraction,
    // which would wrap round.
    if (!online.session.active || now >= next) return 0;
    // Rounds up, so that a wait never reads as 0 seconds: 1 ms left gives 1, and 1001 ms gives 2.
    return static_cast<int>((next - now + ms_per_second - 1) / ms_per_second);
}

std::string seconds_text(int seconds) {
    return text_format("%d %s", seconds, seconds == 1 ? "second" : "seconds");
}

// Ignores case and leaves out the player. A match with a displayed name wins, and a plain name
// counts only if one member has it. With two members named Fox, one of them displayed as "Fox
// (2)", typing "fox (2)" finds that one.
int member_find(const OnlineContext& online, std::string_view typed) {
    const std::string wanted = text_lowercase(typed);
    std::optional<int> shown_so;
    std::vector<int> named_so;
    for (const LobbyMember& member : online.net.members) {
        if (member.id == online.net.own_id) continue;
        if (text_lowercase(member_display_name(online, member.id)) == wanted) shown_so = member.id;
        if (text_lowercase(member_name(online, member.id)) == wanted) named_so.push_back(member.id);
    }
    if (shown_so) return *shown_so;
    if (named_so.size() == 1) return named_so.front();

    const std::string name(typed);
    if (named_so.empty()) {
        chat_line_add(online, "There's no player named " + name + " in this lobby.");
    } else {
        chat_line_add(online, "More than one player is named " + name +
                                  ". Include their number, like \"" + name + " (2)\".");
    }
    // Callers take a negative id as nobody found, and the player has already been told why.
    return no_member;
}

void member_kick(const OnlineContext& online, std::string_view name, std::string_view reason) {
    if (!local_hosting(online)) {
        chat_line_add(online, "Only the host can kick players.");
    } else if (const int member = member_find(online, name); member >= 0) {
        // No word is needed when the search fails, because `member_find` has written the reason to
        // the chat.
        kick_send(online.net, member, text_sanitize(reason, max_kick_reason_length));
    }
}

void host_hand_over(const OnlineContext& online, std::string_view name) {
    if (!local_hosting(online)) {
        chat_line_add(online, "Only the host can hand over hosting.");
    } else if (const int member = member_find(online, name); member >= 0) {
        host_send(online.net, member);
    }
}

void profile_sync(const OnlineContext& online) {
    // A name that waits for its turn holds back the colour and the fashion item as well.
    if (!name_sync(online)) return;
    const Profile& profile = online.profile;
    // A negative colour is not ordered. The fashion item below has no such exception.
    if (profile.color >= 0) {
        look_sync(online, CommandOp::color, profile.color, online.session.color_sent);
    }
    look_sync(online, CommandOp::fashion, profile.fashion, online.session.fashion_sent);
}

void ping_report(const OnlineContext& online) {
    constexpr float longest = std::numeric_limits<std::uint16_t>::max();
    const float ping = member_ping(online, online.net.own_id);
    // An unknown ping is negative. Leaving before `interval_due` means that the first known one
    // need not wait out an interval.
    if (ping < 0.0f) return;
    if (interval_due(online.session.next_ping_report, net_now_ms(online.net),
                     ping_report_interval)) {
        // Capped at 65535 before the conversion, which is undefined for a float beyond the type's
        // range. The fraction is dropped, so 48.7 is sent as 48.
        packet_send(online.net, PingPacket{static_cast<std::uint16_t>(std::min(ping, longest))});
    }
}
