/*
 * Formats the stats of trinkets and weapons as label and value rows for a card. For a trinket, the
 * stat table is walked and each value is read through the stat's member pointer; for a weapon,
 * both attacks are worked out as sheets and passed to one cell function per row. A preview does
 * the same for the next level and appends the new text behind `arrow`. `row_comparison_split`
 * later finds that arrow again in the finished text, so no value may contain it by itself.
 */
#include "ui/cards/stat_texts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/array.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"
#include "combat/weapon_sheet.hpp"
#include "world/items/weapons.hpp"

namespace {

constexpr std::string_view arrow = " → ";
constexpr std::array<std::string_view, 4> climbing_words = {"None", "Cling", "Cling, Kick",
                                                            "Cling, Kick, Jump"};

// "%g" drops trailing zeros, so 2.50 reads "2.5" and 3.0 reads "3". It keeps six significant
// digits and turns to an exponent from a million up.
std::string number_text(float value) {
    return text_format("%g", static_cast<double>(value));
}

// 1.256 becomes 126 / 100 and reads "1.26".
std::string hundredths_text(float value) {
    return number_text(std::round(100.0f * value) / 100.0f);
}

std::string whole_text(float value) {
    return number_text(std::round(value));
}

void comparison_append(std::string& text, const std::string& next) {
    text += std::string(arrow) + next;
}

/// Cuts the cell before its arrow, and gives the rest.
ItemCardCell comparison_take(ItemCardCell& cell) {
    // The arrow's leading space goes with it: "12 → 14" leaves "12" in the cell and gives "→ 14".
    // Both parts keep the `changed` mark. A cell without an arrow stays whole, and the result is
    // empty.
    const std::size_t start = cell.text.find(arrow);
    if (start == std::string::npos) return {};
    ItemCardCell rest = {std::string(text_trim(cell.text.substr(start))), cell.changed};
    cell.text.resize(start);
    return rest;
}

// The label does not count, so a row with a label but no values is empty too.
bool row_empty(const ItemCardRow& row) {
    return row.value.text.empty() && row.charged_value.text.empty();
}

/// One column of a weapon's card.
struct Attack {
    std::string_view name;
    bool charged = false;
    WeaponSheet sheet;
};

Attack attack_describe(const Fighter& fighter, WeaponId weapon, int level, bool charged) {
    return {.name = weapon_attack(weapon_table[weapon], charged).name,
            .charged = charged,
            .sheet = weapon_stats(fighter, weapon, level, charged)};
}

// Gives "es" after a hissing sound, as in "slashes", and otherwise "s".
const char* plural_ending(std::string_view noun) {
    const bool hisses =
        noun.ends_with('s') || noun.ends_with('x') || noun.ends_with("ch") || noun.ends_with("sh");
    return hisses ? "es" : "s";
}

const char* each_suffix(const WeaponSheet& sheet) {
    return sheet.shots > 1 ? " each" : "";
}

// The cells of a weapon's card. An attack that lacks the property gets an empty text.

ItemCardCell fires_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    std::string text(attack.name);
    // Three shots of an attack named "Bolt" read "3 Bolts"; a single shot shows the bare name.
    if (sheet.shots > 1) text = std::to_string(sheet.shots) + " " + text + plural_ending(text);
    return {text, sheet.shots_changed};
}

ItemCardCell damage_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {sheet.shows_damage ? hundredths_text(sheet.damage) + each_suffix(sheet) : "",
            sheet.damage_changed};
}

// The one cell besides the name's that has no empty case, so the "Every" row is always on the
// card.
ItemCardCell interval_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {hundredths_text(sheet.interval) + (attack.charged ? "s charge" : "s"),
            sheet.interval_changed};
}

ItemCardCell range_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    // Must come before the test for a positive range, which infinity would pass, to be printed as
    // a number.
    if (sheet.range == infinity) return {"endless", sheet.range_changed};
    return {sheet.range > 0.0f ? whole_text(sheet.range) + "u" : "", sheet.range_changed};
}

ItemCardCell blast_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {sheet.blast_radius > 0.0f ? whole_text(sheet.blast_radius) + "u" : "",
            sheet.blast_changed};
}

ItemCardCell speed_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {sheet.speed > 0.0f ? whole_text(sheet.speed) + "u/s" : "", sheet.speed_changed};
}

// No change is tracked for this number, so it is not marked as altered.
ItemCardCell out_at_once_cell(const Attack& attack) {
    const int limit = attack.sheet.out_at_once;
    return {limit > 0 ? std::to_string(limit) : "", false};
}

ItemCardCell spread_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {sheet.spread > 0.0f ? hundredths_text(sheet.spread) + "°" : "", sheet.spread_changed};
}

// The sign is dropped because the row's label tells the direction: "Lunge" for a positive push,
// "Recoil" otherwise.
ItemCardCell push_cell(const Attack& attack) {
    const WeaponSheet& sheet = attack.sheet;
    return {sheet.push != 0.0f ? whole_text(std::fabs(sheet.push)) : "", sheet.push_changed};
}

struct WeaponRow {
    std::string_view label;
    ItemCardCell (*cell)(const Attack&);
};

/// A change that the rounding hides shows no arrow.
ItemCardCell cell_compare(const WeaponRow& row, const Attack& now, const Attack& next) {
    ItemCardCell cell = row.cell(now);
    const std::string next_text = row.cell(next).text;
    // Texts are compared, not numbers: intervals of 0.501 and 0.504 both read "0.5s" and get no
    // arrow. An attack that lacks the property now stays empty, even if the next level brings it.
    if (!cell.text.empty() && cell.text != next_text) comparison_append(cell.text, next_text);
    return cell;
}

}  // namespace

std::string stat_value_text(StatId stat, float value) {
    switch (stat_table[index_of(stat)].display) {
        case StatDisplay::multiplier: return hundredths_text(value) + "x";
        // The stored value is the part taken away: 0.25 reads "0.75x".
        case StatDisplay::reduction: return hundredths_text(1.0f - value) + "x";
        case StatDisplay::bonus: return "+" + hundredths_text(value) + "x";
        case StatDisplay::number: return number_text(value);
        case StatDisplay::distance: return number_text(value) + "u";
        case StatDisplay::climbing: {
            // The value is an index into the words. Clamping keeps one beyond the last word at
            // "Cling, Kick, Jump" and a negative one at "None".
            constexpr int best = climbing_words.size() - 1;
            return std::string(climbing_words[std::clamp(float_to_int(value), 0, best)]);
        }
    }
    return {};
}

std::vector<ItemCardRow> trinket_stat_lines(TrinketId trinket, int level, bool preview) {
    const StatBlock& now = trinket_table[trinket].levels[level];
    // Without a preview both blocks are the same one, so no comparison below finds a difference.
    // With one, `level` + 1 must exist.
    const StatBlock& next = trinket_table[trinket].levels[preview ? level + 1 : level];

    std::vector<ItemCardRow> rows;
    for (int index = 0; index < stat_count && rows.size() < max_card_rows; ++index) {
        const auto stat = static_cast<StatId>(index);
        const StatDef& def = stat_table[index];
        const float value = now.*def.field;
        const float next_value = next.*def.field;
        // Zero means that the trinket leaves the stat alone. A stat that only the next level
        // brings is kept, so that the preview shows it.
        if (value == 0.0f && next_value == 0.0f) continue;

        std::string text = stat_value_text(stat, value);
        if (value != next_value) comparison_append(text, stat_value_text(stat, next_value));
        rows.push_back({.row_label = def.name, .value = {.text = text}});
    }
    return rows;
}

std::vector<ItemCardRow> weapon_stat_lines(const Fighter& fighter, WeaponId weapon, int level,
                                           bool preview) {
    const int next_level = preview ? level + 1 : level;
    const Attack basic = attack_describe(fighter, weapon, level, false);
    const Attack charged = attack_describe(fighter, weapon, level, true);
    const Attack next_basic = attack_describe(fighter, weapon, next_level, false);
    const Attack next_charged = attack_describe(fighter, weapon, next_level, true);
    // Read from the present level alone. Both attacks share the row and so its label.
    const bool lunges = basic.sheet.push > 0.0f || charged.sheet.push > 0.0f;

    // The order here is the order on the card. The nine rows stay within `max_card_rows`, which
    // nothing in this function enforces.
    const WeaponRow candidates[] = {
        {"Fires", fires_cell},
        {"Damage", damage_cell},
        {"Every", interval_cell},
        {"Range", range_cell},
        {"Blast", blast_cell},
        {"Speed", speed_cell},
        {"Out at once", out_at_once_cell},
        {"Spread", spread_cell},
        {lunges ? "Lunge" : "Recoil", push_cell},
    };
    std::vector<ItemCardRow> rows;
    for (const WeaponRow& candidate : candidates) {
        const ItemCardRow row = {.row_label = candidate.label,
                                 .value = cell_compare(candidate, basic, next_basic),
                                 .charged_value = cell_compare(candidate, charged, next_charged)};
        // A row stays if either attack has the property; the other's cell is then blank.
        if (!row_empty(row)) rows.push_back(row);
    }
    return rows;
}

// Changes `row` itself: afterwards it holds only the present values. Without an arrow in either
// cell it is left as it was, and there is no second row.
std::optional<ItemCardRow> row_comparison_split(ItemCardRow& row) {
    const ItemCardRow rest = {.value = comparison_take(row.value),
                              .charged_value = comparison_take(row.charged_value)};
    if (row_empty(rest)) return std::nullopt;
    return rest;
}

std::string weapon_damage_line(const Fighter& fighter, WeaponId weapon, int level) {
    WeaponSheet sheet = weapon_stats(fighter, weapon, level, false);
    // A weapon whose basic attack shows no damage is described by its charged one, with that
    // attack's interval and range too.
    if (!sheet.shows_damage) sheet = weapon_stats(fighter, weapon, level, true);

    std::string line = number_text(sheet.damage) + " dmg" + each_suffix(sheet) + ", every " +
                       hundredths_text(sheet.interval) + "s";
    // An endless range or none is left out, so the line may end after the interval, as in "12 dmg
    // each, every 0.5s".
    if (sheet.range > 0.0f && std::isfinite(sheet.range)) {
        line += ", " + whole_text(sheet.range) + "u";
    }
    return line;
}
