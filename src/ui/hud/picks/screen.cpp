/*
 * Draws the texts and controls around the picking of loadouts and the short fade into the fight.
 * pick_screen_draw works from the top down, each part taking its y from the one above, and
 * branches to the shared panels or to a single ready button, tip and loadout. It leaves the
 * loadout's y in context.hud.panel_y, which pick_screen_fade_draw reads later to keep the panel in
 * place. round_banner_text supplies the wording both for the banner and for the margins beside the
 * menu.
 */
#include "ui/hud/picks/screen.hpp"

#include <cmath>
#include <vector>

#include "base/text.hpp"
#include "online/members.hpp"
#include "sim/match/phases.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/picks/loadout_panel.hpp"
#include "ui/hud/picks/panels.hpp"
#include "ui/hud/style.hpp"
#include "ui/hud/tips/tips.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/widgets/widgets.hpp"

namespace {

constexpr float veil_alpha = 0.6f;
constexpr float veil_fade_time = 0.25f;  // s, in and out

constexpr float banner_y = 40.0f;
constexpr float banner_size = 3.0f;
constexpr float line_gap = 2.0f;  // px
constexpr Vec2 ready_button_size = {80.0f, 18.0f};

// The margins on either side of the menu.
constexpr float margin_width = menu_layout.panel.x;
constexpr float margin_text_width = margin_width - 2.0f * hud_gap;
constexpr float margin_middle_y = box_centre(menu_layout.panel).y;

void veil_draw(Renderer& renderer, float fade) {
    rect_draw(renderer, {}, canvas_size, color_with_alpha(color_black, veil_alpha * fade));
}

/// True for a spectator, of whom nothing is asked.
bool local_ready(const UiContext& context) {
    return context.world.match.readied[context.seats.local_slot] ||
           local_spectating(context.online);
}

/// Gives the y below it.
float banner_draw(const UiContext& context) {
    const RoundBanner banner = round_banner_text(context.world);
    const Color color = context.ui.bright_color;
    centered_text_draw(context, banner.title + "   " + banner.subtitle, banner_y, banner_size,
                       color);

    std::string status = banner.ready;
    if (!local_ready(context)) {
        status += " - Press " + binding_name(context.input, Action::ready) + " to Ready Up";
    }
    const float y = banner_y + ui_line_height(context, {.size = banner_size}) + line_gap;
    centered_text_draw(context, status, y, 1.0f, color);
    return y + hud_row + line_gap;
}

// Pressing the button only sets the device's ready_latch; the match's own readied flag is what
// changes the label. Once the player is ready, the button is drawn inactive.
void ready_button_draw(const UiContext& context, float y) {
    const bool ready = local_ready(context);
    const int device = local_device(context.seats);
    const Box box = {(canvas_size.x - ready_button_size.x) * 0.5f, y, ready_button_size.x,
                     ready_button_size.y};
    interactive_set(context.ui, true, 1.0f);
    active_set(context.ui, !ready);
    // The button comes first in the condition so that it is drawn even without a device; the
    // second test then keeps no_device from being used as an index.
    if (button(context, ready ? "Ready!" : "Ready", box) && device != no_device) {
        context.input.device_slots[device].ready_latch = true;
    }
    // The active state is shared by the widgets, so it is switched back on for those drawn later.
    active_set(context.ui, true);
}

// Title and subtitle are fitted to the margin separately, then centred as one block on the menu
// panel's middle, which is why both heights are measured before either is drawn.
void left_margin_draw(const UiContext& context, const RoundBanner& banner) {
    const TextStyle title = text_style_fit(context, banner.title, 2.0f, margin_text_width);
    const TextStyle subtitle =
        text_style_fit(context, banner.subtitle, banner_size, margin_text_width);
    const float title_height = ui_line_height(context, title);
    const float x = margin_width * 0.5f;
    const float y = margin_middle_y - (title_height + ui_line_height(context, subtitle)) * 0.5f;
    const Color color = context.ui.bright_color;
    ui_text_draw_centred(context, banner.title, {x, std::round(y)}, color, title);
    ui_text_draw_centred(context, banner.subtitle, {x, std::round(y + title_height)}, color,
                         subtitle);
}

// The hint is split into two lines to suit the narrow margin, and the block starts higher when it
// is there, so one line or three stay centred.
void right_margin_draw(const UiContext& context, const RoundBanner& banner) {
    std::vector<std::string> lines = {banner.ready};
    if (!local_ready(context)) {
        lines.push_back("Press " + binding_name(context.input, Action::ready));
        lines.emplace_back("to Ready Up");
    }
    float y = margin_middle_y - hud_row * static_cast<float>(lines.size()) * 0.5f;
    for (const std::string& line : lines) {
        ui_text_draw_centred(context, line, {canvas_size.x - margin_width * 0.5f, std::round(y)},
                             context.ui.bright_color);
        y += ui_line_height(context);
    }
}

std::string round_title(const World& world) {
    if (world.match.rules.mode == GameMode::race) return "Race";
    return match_final_round(world) ? "Final Round"
                                    : text_format("Round %d", world.match.round + 1);
}

}  // namespace

RoundBanner round_banner_text(const World& world) {
    const Match& match = world.match;
    int ready_count = 0;
    for (int slot = 0; slot < world.count; ++slot) {
        if (match.readied[slot]) ++ready_count;
    }
    // Rounded up, so 0.2 s left still reads as 1 and a full second passes before each change.
    const int seconds_left = float_to_int(std::ceil(match.phase_timer));
    // The subtitle stops counting as soon as everyone is ready, whatever time is left.
    return {.title = round_title(world),
            .subtitle = ready_count == world.count ? "Starting..." : std::to_string(seconds_left),
            .ready = text_format("%d/%d Ready", ready_count, world.count)};
}

void pick_screen_draw(const UiContext& context) {
    const Match& match = context.world.match;
    // The phase's timer counts down from pick_time, so their difference is the time since picking
    // began: after 0.1 s the fade is 0.1 / 0.25 = 0.4, and from 0.25 s on it stays at 1.
    const float fade = clamp01((match.pick_time - match.phase_timer) / veil_fade_time);
    veil_draw(context.renderer, fade);
    if (context.menu.open) return;

    const float top = banner_draw(context);
    if (local_spectating(context.online)) return;

    // The panels take the whole space below the banner and show each player's readiness
    // themselves, so the button, tip and loadout are left out.
    if (pick_panels_shown(context)) {
        pick_panels_draw(context, top);
        return;
    }

    ready_button_draw(context, top);
    const float tip_y = top + ready_button_size.y + line_gap;
    tip_draw(context, tip_y);
    // Stored rather than passed on, because the fade at the start of the fight needs the same y
    // after this function has stopped running.
    context.hud.panel_y = tip_y + hud_row + hud_gap;
    if (local_human_count(context.seats, context.world) == 1) {
        loadout_panel_draw(context, fade, context.hud.panel_y);
    }
}

// The fade starts at 1 when the timer reaches zero: at -0.1 s it is 1 - 0.1 / 0.25 = 0.6, and at
// -0.25 s it reaches 0 and nothing more is drawn.
void pick_screen_fade_draw(const UiContext& context) {
    // In the fight, the phase's timer runs on below zero.
    const float fade = 1.0f + context.world.match.phase_timer / veil_fade_time;
    if (fade <= 0.0f || local_spectating(context.online)) return;
    if (local_human_count(context.seats, context.world) != 1) return;
    veil_draw(context.renderer, fade);
    loadout_panel_draw(context, fade, context.hud.panel_y);
}

void ready_screen_draw(const UiContext& context) {
    const RoundBanner banner = round_banner_text(context.world);
    left_margin_draw(context, banner);
    right_margin_draw(context, banner);
}
