/*
 * Edits one set of rules in place, redrawing it each frame, and starts a game with it.
 * `rules_page` picks which rules those are, the queue form's or the player's own, and the rows
 * below write through that same reference. A `Form` carries the layout from `form_begin` to
 * `form_end`, and the play button comes after it, outside the scrolled view. The helpers ask
 * `queueing` again instead of being told, so `menu.play_page` has to stay the same until the play
 * button, which is the last thing to run.
 */
#include "ui/menu/rules_page.hpp"

#include <initializer_list>

#include "base/text.hpp"
#include "online/services.hpp"
#include "profile/sandbox.hpp"
#include "ui/cards/rules_card.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float radio_spacing = 32.0f;  // px from one radio button to the next, beside its label
constexpr float health_step = 50.0f;
constexpr float health_multiplier_step = 0.25f;

bool queueing(const UiContext& context) {
    return context.menu.play_page == PlayPage::queue_game;
}

// The text belongs to the checkbox, so the form gets an empty label. If the form gives no box,
// nothing is drawn and the value stays as it is.
void checkbox_row(const Form& form, std::string_view text, std::string_view hint, Flag& value) {
    if (const std::optional<Box> field = form_field(form, "", hint)) {
        checkbox(form.context, text, value, box_corner(*field));
    }
}

template <typename Value>
struct Choice {
    std::string_view text;
    Value value;
};

// `Value` is deduced from `value` alone, because a nested braced list takes no part in deduction;
// the values in the braces are then converted to it. The buttons run left to right, each step
// being the width of that caption plus the spacing: after a caption 50 px wide, the next button
// starts 82 px further on.
template <typename Value>
void radio_row(const Form& form, std::string_view text, std::string_view hint, Value& value,
               std::initializer_list<Choice<Value>> choices) {
    const std::optional<Box> field = form_field(form, text, hint);
    if (!field) return;
    Vec2 position = box_corner(*field);
    for (const Choice<Value>& choice : choices) {
        radio(form.context, choice.text, value, choice.value, position);
        position.x += ui_text_width(form.context, choice.text) + radio_spacing;
    }
}

// The two special values have to be tested first, since whatever is left is printed as a gamepad's
// number.
std::string seat_text(int device) {
    if (device == no_device) return "Bot (Y on a Gamepad Joins)";
    if (device == keyboard_device) return "Keyboard & Mouse";
    return text_format("Gamepad %d (Back Leaves)", device);
}

void seat_rows(const Form& form, int players) {
    const UiContext& context = form.context;
    // A lobby's seats say nothing about who would play a match here.
    const Seats seats = context.online.session.active ? Seats{} : context.seats;
    for (int slot = 0; slot < players; ++slot) {
        const std::optional<Box> field = form_field(form, text_format("Player %d", slot + 1));
        // Skips this slot and not the rest, as a later slot may still get a box.
        if (!field) continue;
        const int device = seats.devices[slot];
        ui_text_draw(context, seat_text(device), row_text_position(*field),
                     widget_color(context.ui, device != no_device));
    }
}

void players_section(const Form& form, Rules& rules) {
    const UiContext& context = form.context;
    form_header(form, "Players");
    form_spinner(form, "Count", "How many fighters play.", rules.players,
                 {.range = spinner_range(rule_players_range)});
    // Comes after the spinner, so a changed count gives the new number of rows in the same frame.
    if (!queueing(context)) seat_rows(form, rules.players);

    // The checkbox is active just for a queued game. The state lives in the shared `Ui`, so it is
    // set back to true below, or the widgets that follow would inherit it.
    active_set(context.ui, queueing(context));
    checkbox_row(form, "Fill Empty Slots with Bots", "Bots take the places\nno player fills.",
                 rules.bot_fill);
    active_set(context.ui, true);
}

// Works on whichever `PickRule` it is given, so a row added here appears for both weapons and
// trinkets.
void pick_rules_section(const Form& form, std::string_view name, PickRule& rule) {
    form_header(form, name);
    form_spinner(form, "Slots", "How many each\nfighter carries.", rule.slots,
                 {.range = spinner_range(rule_slots_range)});
    radio_row(form, "Picked By", "Dealt at random, or\nchosen by each fighter.", rule.choice,
              {{"Random", false}, {"Choice", true}});
    checkbox_row(form, "Mirror (Everyone Gets the Same)", "Every fighter gets\nthe same loadout.",
                 rule.mirror);
    checkbox_row(form, "Duplicates Allowed", "A loadout can hold the\nsame one more than once.",
                 rule.duplicates);
    radio_row(form, "Picked On", "Picked once, every round,\nor every few rounds.", rule.timing,
              {{"First Round", PickTiming::once},
               {"Every Round", PickTiming::every_round},
               {"Period", PickTiming::periodic}});
    // Tested after the radio row, so the spinner appears in the frame in which Period is picked.
    // While it is hidden, this function leaves the stored period alone.
    if (rule.timing == PickTiming::periodic) {
        form_spinner(form, "Period", "Rounds between picks.", rule.period,
                     {.range = spinner_range(rule_period_range), .unit = " Rounds"});
    }
    form_spinner(form, "Start Level", "The level they start at.", rule.start_level,
                 {.range = spinner_range(rule_start_level_range)});
    checkbox_row(form, "Level Up Each Round", "They gain a level\nevery round.", rule.level_up);
}

void rounds_section(const Form& form, Rules& rules) {
    form_header(form, "Rounds");
    if (rules.mode != GameMode::race) {
        form_spinner(form, "Best Of", "Rounds in the match.\nTake over half to win.", rules.best_of,
                     {.range = spinner_range(rule_best_of_range), .step = 2.0f});
    }
    // Runs in a race too, where the spinner is hidden. Setting the lowest bit turns 4 into 5 and
    // leaves 5 as it is. The spinner's step of 2 then goes from one odd number to another, and an
    // odd count of rounds can't be split evenly.
    rules.best_of = rule_best_of_range.clamp(rules.best_of) | 1;  // an even number can be typed
    form_spinner(
        form, "Timer", "Each round's time limit.", rules.timer,
        {.range = spinner_range(rule_timer_range), .zero_text = "Infinite", .unit = " Min"});
    form_spinner(form, "Base Health", "Each fighter's health\nin the first round.", rules.health,
                 {.range = rule_health_range, .step = health_step});
    form_spinner(
        form, "Round Health Multiplier", "Health is multiplied by\nthis each round after.",
        rules.health_multiplier,
        {.range = rule_health_multiplier_range, .step = health_multiplier_step, .unit = "x"});
}

void rules_editor(const Form& form, Rules& rules) {
    const std::optional<Box> field = form_field(form, "", "Resets the rules.");
    // Handled before the sections, so they already show the reset values in this frame. The
    // current mode is passed along with the rules, as a reset has to know which mode it is for.
    if (field && button(form.context, "Default", row_part(*field, 0.0f, form_spinner_width))) {
        rules_reset(rules, rules.mode);
    }
    players_section(form, rules);
    pick_rules_section(form, "Weapons", rules.weapons);
    pick_rules_section(form, "Trinkets", rules.trinkets);
    rounds_section(form, rules);
}

void play_button(const UiContext& context, const Box& box) {
    Menu& menu = context.menu;
    // A queued game can be hosted at any time, but the player's own game can't be started while an
    // online session is active.
    active_set(context.ui, queueing(context) || !context.online.session.active);
    const bool activated =
        button(context, queueing(context) ? "Host" : "Play", box, {&menu.play_page});
    active_set(context.ui, true);
    if (!activated) return;

    if (queueing(context)) {
        // The rules are sent before the page changes, because `queueing` turns false with the next
        // line. Playing alone just raises a request in the input state; no match is started here.
        queue_send(context.online, menu.lobby_form.rules);
        menu.play_page = PlayPage::multiplayer;
    } else {
        context.input.play_request = true;
    }
    menu.open = false;
}

}  // namespace

void rules_page(const UiContext& context, const Box& area) {
    Menu& menu = context.menu;
    Profile& profile = context.profile;
    // This has to stay a reference: the card, the editor and the reset all work on the stored
    // rules, and a copy would lose the edits.
    Rules& rules = queueing(context) ? menu.lobby_form.rules : own_rules(profile, context.world);
    // Set anew each time the page is drawn, so switching between the two play pages turns it on or
    // off.
    menu.pads_claim_request = !queueing(context);

    // Leaves room for the button and one gap. The button is placed at the view's bottom plus that
    // gap, so it ends exactly at the bottom of `area`.
    const Box view = {area.x, area.y, area.w, area.h - large_button_height - menu_gap};
    const Form form =
        form_begin(context, menu.rules_scroll, view, play_scroll_bar_room, wide_label_width);
    // The card's height depends on the rules, so it is measured before its row is taken.
    if (const auto row = form_row(form, rules_card_measure(context.fonts, rules).y + menu_gap)) {
        rules_card_draw(context, rules, box_corner(*row));
    }
    if (const auto row = form_row(form);
        row && fold_header(context, "Rules", profile.rules_open, *row)) {
        profile.rules_open = !profile.rules_open;
        profile.dirty = true;
    }
    // Read after the header has handled its click, so the editor opens or closes in the same
    // frame.
    if (profile.rules_open) rules_editor(form, rules);
    form_end(form);

    play_button(context, {area.x, view.y + view.h + menu_gap, area.w, large_button_height});
}
