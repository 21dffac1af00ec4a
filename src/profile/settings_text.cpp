/*
 * Turns the profile, bindings, rules, sandbox fighter, statistics and loadouts into "key=value"
 * lines and back. The functions that list the keys are templates: `file` is either a `Reader` or a
 * `Writer`, whose methods share names and argument order, so a key added to a list is both loaded
 * and saved. On loading, each line becomes its own `Reader`, is offered to all the lists, and the
 * key that matches stores the value; rules and loadouts are put in order after the last line. On
 * saving, a single `Writer` passes through the lists and gathers the text.
 */
#include "profile/settings_text.hpp"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/range.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"
#include "profile/item_list.hpp"
#include "profile/sandbox.hpp"

namespace {

constexpr float percent = 100.0f;
constexpr Range<int> any_int = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
constexpr Range<int> slot_count_range = {1, max_item_slots};

// The rules page starts at 2, but 1 plays well. The round number is divided by it.
constexpr Range<int> period_range = {1, any_int.max};

// Indexed by the value of `ControlHint`, so the order must follow that enumeration. The words
// themselves go into the file: if one is changed, files already saved lose that hint.
constexpr std::array<std::string_view, control_hint_count> hint_names = {
    "move", "jump", "down", "attack", "charge", "menu", "reset", "chat"};

bool window_scale_valid(int scale) {
    return scale >= 0 && scale <= max_window_scale;
}

bool fps_limit_valid(int limit) {
    return std::ranges::find(fps_limits, limit) != fps_limits.end();
}

// Anything but a real item reads as none, so a bad line also undoes an earlier good one.
int fashion_read(int item) {
    return item >= 1 && item <= max_fashion_item ? item : 0;
}

// A name counts where it first appears in the list, and only as a whole entry there.
bool hint_listed(std::string_view list, std::string_view name) {
    // In "move,jump" the name "jump" starts at 5, after a comma, and ends at 9, the end of the
    // list, so it counts. In "jumpy,jump" the first match is at 0 and is followed by 'y', so it
    // does not. No name in `hint_names` is part of another, so lists made by the `Writer` are
    // matched at the right place.
    const std::size_t start = list.find(name);
    if (start == std::string_view::npos) return false;
    const std::size_t end = start + name.size();
    const bool starts_entry = start == 0 || list[start - 1] == ',';
    const bool ends_entry = end == list.size() || list[end] == ',';
    return starts_entry && ends_entry;
}

// The keys, in the file's order. Each list is walked by a `Reader` to load and by a `Writer` to
// save, so the two cannot disagree.

void profile_keys(auto& file, Profile& profile) {
    file.text("name", profile.name, max_profile_name_length);
    // A number past the last colour becomes the last colour, and one below `no_color` becomes
    // `no_color`.
    file.integer("color", profile.color, {no_color, player_color_count - 1});
    file.fraction("volume", profile.volume);
    file.flag("mute", profile.mute);
    file.flag("fullscreen", profile.fullscreen);
    file.flag("vsync", profile.vsync);
    file.integer("weapon_slots", profile.weapon_slots, slot_count_range);
    file.integer("trinket_slots", profile.trinket_slots, slot_count_range);
    file.flag("collision", profile.collision);
    file.flag("screenshake", profile.screenshake);
    file.flag("hud_dps", profile.hud_dps);
    file.flag("hud_speed", profile.hud_speed);
    file.flag("hud_aim", profile.hud_aim);
    file.text("server_url", profile.server_url, max_server_url_length);
    file.flag("rules_open", profile.rules_open);
    file.flag("mute_unfocused", profile.mute_unfocused);
    file.flag("damage_numbers", profile.damage_numbers);
    file.flag("rumble", profile.rumble);
    file.integer("stick_deadzone", profile.stick_deadzone, {0, max_stick_deadzone});
    file.choice("window_scale", profile.window_scale, window_scale_valid);
    file.flag("chat", profile.chat);
    file.flag("ping", profile.ping);
    file.flag("tips", profile.tips);
    file.flag("hud_fps", profile.hud_fps);
    file.choice("fps_limit", profile.fps_limit, fps_limit_valid);
    file.mapped("fashion", profile.fashion, fashion_read);
    file.hints("hints_learned", profile.hints_learned);
}

// The key is built from the action's name and not its number, so actions can be reordered without
// mixing up saved bindings, but a renamed action no longer finds its line.
void binding_keys(auto& file, Bindings& bindings) {
    for (const ActionDef& def : action_table) {
        file.binding("bind_" + std::string(def.name), bindings[index_of(def.action)]);
    }
}

// The period is held in range as it is read, because it is a divisor. The other numbers come in
// unchecked and wait for `rules_make_playable`.
void pick_rule_keys(auto& file, const std::string& prefix, PickRule& rule) {
    file.integer(prefix + "period", rule.period, period_range);
    file.integer(prefix + "slots", rule.slots);
    file.integer(prefix + "start_level", rule.start_level);
    file.integer(prefix + "timing", rule.timing);
    file.flag(prefix + "choice", rule.choice);
    file.flag(prefix + "duplicates", rule.duplicates);
    file.flag(prefix + "level_up", rule.level_up);
    file.flag(prefix + "mirror", rule.mirror);
}

void rules_keys(auto& file, Rules& rules) {
    file.integer("rules_mode", rules.mode);
    file.integer("rules_players", rules.players);
    file.integer("rules_timer", rules.timer);
    file.real("rules_health", rules.health);
    file.real("rules_health_multiplier", rules.health_multiplier);
    file.flag("rules_bot_fill", rules.bot_fill);
    file.integer("rules_best_of", rules.best_of);
    pick_rule_keys(file, "weapons_", rules.weapons);
    pick_rule_keys(file, "trinkets_", rules.trinkets);
}

void sandbox_keys(auto& file, SandboxFighter& fighter) {
    file.real("sandbox_x", fighter.feet.x);
    file.real("sandbox_y", fighter.feet.y);
    file.integer("sandbox_slot", fighter.current_slot);
    file.flag("sandbox_pvp", fighter.pvp);
    file.slots("sandbox_weapons", ItemKind::weapon, fighter.weapons);
    file.levels("sandbox_weapon_levels", ItemKind::weapon, fighter.weapon_levels);
    file.slots("sandbox_trinkets", ItemKind::trinket, fighter.trinkets);
    file.levels("sandbox_trinket_levels", ItemKind::trinket, fighter.trinket_levels);
}

void loadout_keys(auto& file, int index, Loadout& loadout) {
    // Counted from 1 in the file: index 0 gives "loadout_1_weapons".
    const std::string prefix = text_format("loadout_%d_", index + 1);
    file.slots(prefix + "weapons", ItemKind::weapon, loadout.weapons);
    file.slots(prefix + "trinkets", ItemKind::trinket, loadout.trinkets);
}

/// A setting's number is read as SDL reads one: its leading digits, 0 when there are none, and a
/// number past the range of an int wraps as SDL's conversion does.
int setting_number(std::string_view value) {
    // The copy supplies the terminating zero that SDL needs and that a view into the middle of a
    // longer text does not have.
    return SDL_atoi(std::string(value).c_str());
}

/// Offers one line to every key; the key that it names takes its value.
struct Reader {
    // Views that own nothing: the text behind them must outlive the `Reader`.
    std::string_view key;
    std::string_view value;
    bool taken = false;

    // Marks the line as taken as soon as the name matches, even if the value is then refused.
    bool takes(std::string_view name) {
        if (name == key) taken = true;
        return name == key;
    }

    void flag(std::string_view name, auto& field) {
        // Any number but 0 is on. A word such as "true" has no leading digits, reads as 0 and so
        // is off.
        if (takes(name)) field = setting_number(value) != 0;
    }

    template <typename Int>
    void integer(std::string_view name, Int& field, Range<int> range = any_int) {
        // Clamped as an int first and converted after, so the range is applied before the value
        // reaches a field of another type. A "weapons_period" of 0 becomes 1.
        if (takes(name)) field = static_cast<Int>(range.clamp(setting_number(value)));
    }

    // Unlike `integer`, a refused value leaves the field as it was, because the nearest number
    // need not be a valid choice either.
    void choice(std::string_view name, int& field, bool (*valid)(int)) {
        if (takes(name) && valid(setting_number(value))) field = setting_number(value);
    }

    void mapped(std::string_view name, int& field, int (*read)(int)) {
        if (takes(name)) field = read(setting_number(value));
    }

    void fraction(std::string_view name, float& field) {
        // The file holds whole percents: 75 reads as 0.75, and 250 is clamped to 1.
        if (takes(name)) field = clamp01(to_float(setting_number(value)) / percent);
    }

    void real(std::string_view name, float& field) {
        if (!takes(name)) return;
        const double number = text_to_double(value);
        // Converting a double beyond the range of a float is undefined, so such a number is
        // dropped before the cast. Infinity fails the test too, and so does NaN, for which every
        // such comparison is false.
        const bool fits = std::abs(number) <= double{std::numeric_limits<float>::max()};
        if (fits) field = static_cast<float>(number);
    }

    void text(std::string_view name, std::string& field, std::size_t limit) {
        // An empty value keeps the text that is already there. The limit counts bytes.
        if (takes(name) && !value.empty()) field = value.substr(0, limit);
    }

    void hints(std::string_view name, std::uint32_t& field) {
        if (!takes(name)) return;
        for (int hint = 0; hint < control_hint_count; ++hint) {
            if (hint_listed(value, hint_names[hint])) {
                // Bits are only added, so a line can mark hints as learned but never take one
                // back.
                field |= hint_bit(static_cast<ControlHint>(hint));
            }
        }
    }

    // The value is "key,pad". Without a comma nothing changes. Each half is checked by itself, so
    // an invalid pad code does not stop a valid key code from being stored.
    void binding(std::string_view name, Binding& field) {
        const auto codes = takes(name) ? text_cut(value, ',') : std::nullopt;
        if (!codes) return;
        const Binding read = {setting_number(codes->before), setting_number(codes->after)};
        if (input_code_valid(read.key_code, BindingColumn::key)) field.key_code = read.key_code;
        if (input_code_valid(read.pad_code, BindingColumn::pad)) field.pad_code = read.pad_code;
    }

    void slots(std::string_view name, ItemKind kind, SavedSlots& field) {
        if (takes(name)) slot_list_parse(value, kind, field);
    }

    void levels(std::string_view name, ItemKind kind, std::span<std::int32_t> field) {
        if (takes(name)) level_list_parse(value, kind, field);
    }
};

/// Adds a line for every key. The limits matter only to the `Reader`.
struct Writer {
    std::string lines;

    void line(std::string_view name, std::string_view value) {
        lines.append(name).append("=").append(value).append("\n");
    }

    void flag(std::string_view name, bool field) { line(name, field ? "1" : "0"); }

    // The unnamed parameters here and in the methods below mirror the `Reader`'s, so that one list
    // of keys compiles for both.
    void integer(std::string_view name, auto field, Range<int> = {}) {
        line(name, std::to_string(static_cast<int>(field)));
    }

    void choice(std::string_view name, int field, bool (*)(int)) { integer(name, field); }

    void mapped(std::string_view name, int field, int (*)(int)) { integer(name, field); }

    void fraction(std::string_view name, float field) {
        // Rounded and not cut off, or a product just short of a whole number would lose a percent
        // when saved. 0.746 is written as 75.
        integer(name, float_to_int(std::round(field * percent)));
    }

    // "%g" keeps six significant digits: 123.4567 is written as 123.457.
    void real(std::string_view name, float field) { line(name, text_format("%g", double{field})); }

    void text(std::string_view name, std::string_view field, std::size_t) { line(name, field); }

    void hints(std::string_view name, std::uint32_t field) {
        std::string words;
        for (int hint = 0; hint < control_hint_count; ++hint) {
            if ((field & hint_bit(static_cast<ControlHint>(hint))) == 0) continue;
            // The comma goes in front of every word but the first. Bits for move and attack give
            // "move,attack", in the order of `hint_names`; no bits give an empty value, which
            // reads back as no hints.
            if (!words.empty()) words += ',';
            words += hint_names[hint];
        }
        line(name, words);
    }

    void binding(std::string_view name, Binding field) {
        line(name, text_format("%d,%d", field.key_code, field.pad_code));
    }

    void slots(std::string_view name, ItemKind kind, const SavedSlots& field) {
        line(name, slot_list_text(kind, field));
    }

    void levels(std::string_view name, ItemKind kind, std::span<const std::int32_t> field) {
        line(name, level_list_text(kind, field));
    }
};

// The `Reader` is taken by value, so `taken` starts out false for each line.
void line_read(const ProfileContext& context, Reader line) {
    Profile& profile = context.profile;
    // Works on a copy, since the profile may have no sandbox fighter yet. Each sandbox line starts
    // from what the lines before it stored, so the fighter is built up one field at a time.
    SandboxFighter fighter = profile.sandbox.value_or(SandboxFighter{});
    sandbox_keys(line, fighter);
    // Must come before the other lists, which set `taken` as well. Tested later, a line such as
    // "volume=50" would give the profile a sandbox fighter that the file never mentioned.
    if (line.taken) profile.sandbox = fighter;

    profile_keys(line, profile);
    binding_keys(line, context.input.bindings);
    rules_keys(line, own_rules(profile, context.world));
    // The statistics compare the key themselves and do not pass through the `Reader`, so they
    // leave `taken` alone.
    stats_read(context.stats, line.key, line.value);
    for (int index = 0; index < loadout_count; ++index) {
        loadout_keys(line, index, profile.loadouts[index]);
    }
}

/// As for a peer's rules, except that a period keeps its wider range.
void rules_make_playable(Rules& rules) {
    Rules playable = rules_sanitise(rules);
    // The periods are taken back from the unsanitised rules. One that came from the file was
    // already raised to at least 1 by `period_range`, so this brings in no division by zero.
    playable.weapons.period = rules.weapons.period;
    playable.trinkets.period = rules.trinkets.period;
    rules = playable;
}

}  // namespace

void settings_read(const ProfileContext& context, std::string_view text) {
    // Lines are applied in order: of two good lines for the same number the later one wins, while
    // hints add up. A line without '=' is skipped.
    for (const std::string_view line : text_lines(text)) {
        if (const auto pair = text_cut(line, '=')) line_read(context, {pair->before, pair->after});
    }
    // Done once all lines are in, as the rules arrive one number at a time. It runs even when the
    // file named no rule.
    rules_make_playable(own_rules(context.profile, context.world));
    for (Loadout& loadout : context.profile.loadouts) {
        // No fighter is without a trinket slot, so such a loadout could never be matched.
        if (!loadout_empty(loadout)) loadout.trinkets.count = std::max(loadout.trinkets.count, 1);
    }
}

std::string settings_write(const ProfileContext& context) {
    Profile& profile = context.profile;
    // A local copy, because `sandbox_keys` takes a reference that can be changed. The `Writer`
    // only reads from it.
    SandboxFighter fighter = own_sandbox_fighter(profile, context.world, context.seats);

    Writer file;
    profile_keys(file, profile);
    binding_keys(file, context.input.bindings);
    rules_keys(file, own_rules(profile, context.world));
    sandbox_keys(file, fighter);
    file.lines += stats_write(context.stats);
    for (int index = 0; index < loadout_count; ++index) {
        Loadout& loadout = profile.loadouts[index];
        // An empty loadout gets no lines, and reading the file leaves that loadout as it was.
        // Numbers come from the index, so gaps shift nothing: if only the third is filled, its
        // keys still start with "loadout_3_".
        if (!loadout_empty(loadout)) loadout_keys(file, index, loadout);
    }
    return file.lines;
}
