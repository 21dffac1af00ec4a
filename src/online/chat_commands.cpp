/*
 * Turns a typed slash line into one call: the line is parsed once into several forms, its first
 * word is looked up in a table, and the handler found there gets the parsed line. Handlers for the
 * profile store the new value and set `dirty`, while /pvp queues a command for the world rather
 * than changing it. A handler that refuses says why and returns before it has changed anything.
 */
#include "online/chat_commands.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.hpp"
#include "online/chat.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "present/player_colors.hpp"
#include "present/sheets/fashion.hpp"

namespace {

/// A typed line, in each of the forms that a command may want.
struct CommandLine {
    // Holds at least one entry, even for an empty line, so `words[0]` needs no check.
    std::vector<std::string> words;  ///< the command first; quotes keep several words together
    // A view into the parsed line, so it must not outlive that text.
    std::string_view tail;           ///< all after the first space, as typed
    std::string name;                ///< the tail as a name, without quotes around it
};

// Splits at spaces outside quotes. A quote mark switches quoting and is itself dropped, even
// inside a word: `a"b c"d` gives the one word `ab cd`. A quote left open runs to the end of the
// line.
std::vector<std::string> words_split(std::string_view line) {
    std::vector<std::string> words;
    bool quoted = false;
    bool in_word = false;
    for (const char letter : line) {
        if (letter == ' ' && !quoted) {
            in_word = false;
            continue;
        }
        // A quote mark starts a word too, so `""` gives an empty word instead of none, and the
        // words after it keep their positions.
        if (!std::exchange(in_word, true)) words.emplace_back();
        if (letter == '"') {
            quoted = !quoted;
        } else {
            words.back() += letter;
        }
    }
    if (words.empty()) words.emplace_back();
    return words;
}

// The whole tail counts as one name, so `/name Ann B` needs no quotes. The size check keeps a lone
// quote mark, which is both first and last, from passing as a pair.
std::string name_argument(std::string_view tail) {
    const std::string name = text_sanitize(tail, max_name_length);
    const bool quoted = name.size() >= 2 && name.starts_with('"') && name.ends_with('"');
    return quoted ? text_sanitize(name.substr(1, name.size() - 2), max_name_length) : name;
}

// For `/kick "Ann B" spam` the words are `/kick`, `Ann B` and `spam`, while the tail is `"Ann B"
// spam` with its quotes.
CommandLine command_line_parse(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view tail = space == std::string_view::npos ? "" : line.substr(space + 1);
    return {.words = words_split(line), .tail = tail, .name = name_argument(tail)};
}

/// The row of a table that has that name, in any case.
template <typename Table, typename NameOf = std::identity>
std::optional<int> row_find(const Table& table, std::string_view name, NameOf name_of = {}) {
    // The whole name has to match: `/na` doesn't find `/name`.
    const auto same = [&](std::string_view row) {
        return text_lowercase(row) == text_lowercase(name);
    };
    const auto row = std::ranges::find_if(table, same, name_of);
    if (row == table.end()) return std::nullopt;
    // An index rather than a reference, because the profile stores fashion and colour as row
    // numbers.
    return static_cast<int>(row - table.begin());
}

// Returns nothing, so a handler can refuse and leave in one step with `return answer(...)`.
void answer(const OnlineContext& online, std::string text, Color color = color_white) {
    chat_line_add(online, std::move(text), system_sender, color);
}

Color own_color(const OnlineContext& online) {
    return sender_color(online, online.net.own_id);
}

// Looks at the fighters in the match, not at the lobby's list, so a member without a fighter holds
// no colour. The player's own slot is skipped, so picking the colour already worn succeeds.
bool color_taken(const OnlineContext& online, int color) {
    if (!online.session.active) return false;
    const int own_slot = member_slot(online, online.net.own_id);
    for (int slot = 0; slot < online.world.count; ++slot) {
        if (slot != own_slot && online.world.match.colors[slot] == color) return true;
    }
    return false;
}

// The texts are written by hand: a new row in `chat_commands` or a new colour has to be added here
// as well.
void help_run(const OnlineContext& online, const CommandLine&) {
    answer(online, "/name <new name>: Changes your name (once every 30 seconds in a lobby).");
    answer(online,
           "/color <color>: Changes your color. Colors: Red, Blue, Yellow, Green, Orange, Purple, "
           "Cyan, Pink, Lime, Teal, Magenta, Sky, Peach, Lavender, Brown, Silver.");
    answer(online,
           "/all <message>: Says it to the whole lobby, not just where you are. Starting with ! "
           "does too.");
    answer(online, "/fashion <item>: Wears an item from Profile's Fashion, or None.");
    answer(online, R"(/kick "<player>" "<reason>": Removes a player from the lobby (host only).)");
    answer(online, R"(/host "<player>": Hands hosting the lobby to another player (host only).)");
    answer(online, "/pvp: Turns PvP on or off in the sandbox.");
}

void pvp_run(const OnlineContext& online, const CommandLine&) {
    if (online.world.match.phase != MatchPhase::sandbox) {
        return answer(online, "PvP can only be changed in the sandbox.");
    }
    // The command carries the wanted value, not a wish to flip. Two /pvp typed before the world
    // takes the first therefore both ask for the same setting.
    const bool on = !local_fighter(online.seats, online.world).pvp;
    command_push(online.input, local_device(online.seats),
                 Command{.op = CommandOp::pvp, .value = on ? 1 : 0});
    // Online, `pvp_announce` tells everyone once the world has taken the command.
    if (!online.session.active) answer(online, on ? "PvP is now on." : "PvP is now off.");
}

// Works from the tail, since splitting into words would drop the quote marks in a message.
void all_run(const OnlineContext& online, const CommandLine& line) {
    const std::string message = text_sanitize(line.tail, max_chat_length);
    if (message.empty()) return answer(online, "Usage: /all <message>");
    chat_send(online, message, true);
}

// Takes one word as the name, so a name with spaces needs quotes: `/host Ann B` would pass on
// `Ann`.
void host_run(const OnlineContext& online, const CommandLine& line) {
    if (line.words.size() < 2) return answer(online, R"(Usage: /host "<player>")");
    host_hand_over(online, line.words[1]);
}

// Name and reason are one word each unless quoted: `/kick Ann too loud` passes `too` as the
// reason. A missing reason is passed as empty text.
void kick_run(const OnlineContext& online, const CommandLine& line) {
    if (line.words.size() < 2) {
        return answer(online, R"(Usage: /kick "<player>" "<reason>" (the reason is optional))");
    }
    member_kick(online, line.words[1], line.words.size() > 2 ? line.words[2] : "");
}

void fashion_run(const OnlineContext& online, const CommandLine& line) {
    // Row 0 is the choice to wear nothing, which is why the answer below treats it apart.
    const std::optional<int> item = row_find(fashion_items, line.name);
    if (!item) {
        return answer(online, "Usage: /fashion <item>, as named in Profile's Fashion, or None.");
    }
    online.profile.fashion = *item;
    online.profile.dirty = true;
    answer(online,
           *item == 0 ? "You're no longer wearing anything."
                      : "You're now wearing the " + std::string(fashion_items[*item]) + ".",
           own_color(online));
}

void name_run(const OnlineContext& online, const CommandLine& line) {
    if (line.name.empty()) return answer(online, "Usage: /name <new name>");
    // The wait is checked before the profile is touched, so a refused change leaves the old name
    // in place.
    if (const int wait = rename_wait(online); wait > 0) {
        return answer(online, "You can change your name again in " + seconds_text(wait) + ".");
    }
    online.profile.name = line.name.substr(0, max_profile_name_length);
    online.profile.dirty = true;
    // Online, the server's echo announces it.
    if (!online.session.active) {
        answer(online, "Your name is now " + online.profile.name + ".", own_color(online));
    }
}

void color_run(const OnlineContext& online, const CommandLine& line) {
    const std::optional<int> color = row_find(player_colors, line.name, &PlayerColor::name);
    if (!color) return answer(online, "Usage: /color <color>. Type /help for the color list.");
    // The answers use the table's spelling, whatever case the player typed.
    const std::string name(player_colors[*color].name);
    if (color_taken(online, *color)) {
        return answer(online, name + " is already taken by another player.");
    }
    online.profile.color = *color;
    online.profile.dirty = true;
    // The colour comes straight from the table, because `own_color` gives what the member wears
    // now, which may still be the old one.
    answer(online, "Your color is now " + name + ".", player_color(*color));
}

struct ChatCommand {
    std::string_view word;
    void (*run)(const OnlineContext&, const CommandLine&);
};

// The size must match the rows. A spare row would have an empty word and a null `run`, and an
// empty first word would find it.
constexpr std::array<ChatCommand, 8> chat_commands = {{
    {"/help", help_run},
    {"/pvp", pvp_run},
    {"/all", all_run},
    {"/host", host_run},
    {"/fashion", fashion_run},
    {"/kick", kick_run},
    {"/name", name_run},
    {"/color", color_run},
}};

}  // namespace

// `line` has to stay valid until the handler returns, as the parsed tail points into it.
void chat_command_run(const OnlineContext& online, std::string_view line) {
    const CommandLine parsed = command_line_parse(line);
    const std::optional<int> row = row_find(chat_commands, parsed.words[0], &ChatCommand::word);
    if (!row) return answer(online, "Unknown command. Type /help for a list of commands.");
    chat_commands[*row].run(online, parsed);
}
