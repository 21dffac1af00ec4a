/*
 * Turns a match's rules into short English lines and draws them under a sign and a title.
 * `rules_summary` builds the lines from the small text helpers, and both `rules_card_measure` and
 * `rules_card_draw` go through its result. Those two must keep the same steps, a 24 px head and
 * then 12 px a line, or a frame sized by the first will not fit what the second draws.
 */
#include "ui/cards/rules_card.hpp"

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "ui/widgets/draw.hpp"

namespace {

// All in px.
constexpr float sign_side = 24.0f;
// The title starts 4 px right of the sign. Its 6 px drop centres a 12 px line on the sign's 24 px.
constexpr Vec2 title_offset = {sign_side + 4.0f, 6.0f};
constexpr float line_height = 12.0f;

// Only a count of 1 is singular, so 0 gives "weapons". The plural just adds an "s", which a new
// noun must allow.
std::string noun_text(int count, std::string_view noun) {
    return std::string(noun) + (count == 1 ? "" : "s");
}

/// "Choose <items> every round".
std::string hand_out_text(const PickRule& rule, const std::string& items) {
    return (rule.choice ? "Choose " : "Random ") + items + " " +
           pick_period_text(rule.period, rule.timing);
}

// The period counts only under periodic timing: two rules for every round are alike even if their
// periods are 2 and 5. `slots` is left out, since the joint line gives each noun its own plural.
bool handed_out_alike(const PickRule& a, const PickRule& b) {
    return a.choice == b.choice && a.timing == b.timing &&
           (a.timing != PickTiming::periodic || a.period == b.period);
}

// A race is limited by its timer, where anything below 1 means no limit; the other mode is limited
// by `best_of`.
std::string length_text(const Rules& rules) {
    if (rules.mode != GameMode::race) return text_format("Best of %d", rules.best_of);
    return rules.timer < 1 ? "No time limit" : text_format("%d minute time limit", rules.timer);
}

/// Also the name of its sign.
std::string_view mode_name(GameMode mode) {
    return mode == GameMode::race ? "Race" : "Deathmatch";
}

std::string title_text(GameMode mode) {
    return "Game: " + std::string(mode_name(mode));
}

}  // namespace

std::string count_text(int count, std::string_view noun) {
    return std::to_string(count) + " " + noun_text(count, noun);
}

std::string pick_period_text(int period, PickTiming timing) {
    if (timing == PickTiming::every_round) return "every round";
    if (timing == PickTiming::periodic) return text_format("every %d rounds", period);
    return "on the first round";
}

std::string pick_rule_phrase(const PickRule& rule, std::string_view noun) {
    return hand_out_text(rule, noun_text(rule.slots, noun));
}

std::vector<std::string> rules_summary(const Rules& rules) {
    const PickRule& weapons = rules.weapons;
    const PickRule& trinkets = rules.trinkets;
    std::vector<std::string> lines;
    const auto line_add = [&lines](const std::string& text) { lines.push_back("- " + text); };

    line_add(rules.mode == GameMode::race ? "First to the finish wins!" : "Fight to the death!");
    line_add(text_format("%d players", rules.players));
    line_add(count_text(weapons.slots, "weapon") + ", " + count_text(trinkets.slots, "trinket"));
    // Rules that agree share one line, such as "Choose weapons and trinket every round", so the
    // summary has five lines, or six when they differ.
    if (handed_out_alike(weapons, trinkets)) {
        line_add(hand_out_text(weapons, noun_text(weapons.slots, "weapon") + " and " +
                                            noun_text(trinkets.slots, "trinket")));
    } else {
        line_add(pick_rule_phrase(weapons, "weapon"));
        line_add(pick_rule_phrase(trinkets, "trinket"));
    }
    line_add(length_text(rules));
    return lines;
}

void mode_sign_draw(const WidgetContext& context, GameMode mode, Vec2 centre, Color color) {
    animation_draw(context.sheets[SheetId::modes], context.renderer, mode_name(mode), 0.0f,
                   {.color = color, .position = centre});
}

Vec2 rules_card_measure(const Fonts& fonts, const Rules& rules) {
    // The width allows for the longer of the two titles whatever the mode is, so a change of mode
    // does not narrow the card through its title.
    const std::string longest_title = title_text(GameMode::deathmatch);
    Vec2 size = {title_offset.x + text_measure(fonts, longest_title, FontId::small).x, sign_side};
    for (const std::string& line : rules_summary(rules)) {
        // Five lines give a height of 24 + 5 * 12 = 84 px.
        size = {std::max(size.x, text_measure(fonts, line, FontId::small).x), size.y + line_height};
    }
    return size;
}

float rules_card_draw(const WidgetContext& context, const Rules& rules, Vec2 position,
                      float alpha) {
    const Color bright = color_scale_alpha(context.ui.bright_color, alpha);
    const Color dim = color_scale_alpha(context.ui.dim_color, alpha);
    mode_sign_draw(context, rules.mode, position + Vec2{sign_side, sign_side} * 0.5f, bright);
    ui_text_draw(context, title_text(rules.mode),
                 {position.x + title_offset.x, std::round(position.y + title_offset.y)}, bright);

    // Counts from the card's top and ends at the height that `rules_card_measure` gives for the
    // same rules.
    float height = sign_side;
    for (const std::string& line : rules_summary(rules)) {
        ui_text_draw(context, line, {position.x, position.y + height}, dim);
        height += line_height;
    }
    return height;
}
