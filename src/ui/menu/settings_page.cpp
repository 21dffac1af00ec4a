/*
 * Edits the settings in the profile through references and marks it dirty when one changes.
 * Changes that reach past the profile are passed on where they are made: to the window, to the
 * renderer, or as commands for the sandbox fighter. The Default button is handled before the form,
 * so the rows below already show what it restored. The online rows can also stand on another page,
 * and so look after their own saving.
 */
#include "ui/menu/settings_page.hpp"

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "input/queries.hpp"
#include "profile/apply.hpp"
#include "profile/settings_file.hpp"
#include "ui/menu/controls_page.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float volume_slider_width = 120.0f;  // px
// Leaves 6 px between the slider's end and the percentage.
constexpr float volume_text_offset = 126.0f;   // px
constexpr float volume_step = 0.05f;

/// One of the controls that share a row.
Box cell(const Box& field, int column, int columns_spanned = 1) {
    // Columns count from 0 and have equal widths, so column 1 spanning 2 covers the second and
    // third thirds of a three-column row.
    return row_part(field, form_cell_width * to_float(column),
                    form_cell_width * to_float(columns_spanned));
}

/// A checkbox on a setting. True when it was toggled.
bool setting_checkbox(const UiContext& context, const Box& box, std::string_view text, bool& value,
                      std::string_view hint) {
    hover_hint(context, hint, box);
    const bool toggled = checkbox(context, text, value, box_corner(box));
    // Or-ed in, so a box that wasn't toggled can't clear a change that another widget made
    // earlier.
    context.profile.dirty |= toggled;
    return toggled;
}

/// A button that steps through a setting's values. True when the caller is to take the next.
bool setting_button(const UiContext& context, const Box& box, std::string_view caption,
                    const int& value, bool active, std::string_view hint) {
    hover_hint(context, hint, box);
    // Just the address of `value` is used here. The caller has to change the value itself when
    // this returns true, and the profile is already marked dirty by then.
    const bool clicked =
        button_if(context, active, caption, row_part(box, 0.0f, form_spinner_width), {&value});
    context.profile.dirty |= clicked;
    return clicked;
}

// One command carries both counts, the weapons' in `slot` and the trinkets' in `value`, so a
// change to either sends the two together.
void slot_counts_queue(const UiContext& context) {
    command_push(context.input, local_device(context.seats),
                 {.op = CommandOp::slot_counts,
                  .slot = context.profile.weapon_slots,
                  .value = context.profile.trinket_slots});
}

/// The fighter's own flag is shown, and follows the command.
void pvp_checkbox(const UiContext& context, const Box& box) {
    const Flag& pvp = local_fighter(context).pvp;
    hover_hint(context, "Lets your attacks hit other\nfighters in the sandbox\nwho have it on too.",
               box);
    if (checkbox_toggle(context, "PvP", {&context.seats}, pvp, box_corner(box))) {
        // The command names the state to go to, the opposite of the one shown: 1 when the flag is
        // off, 0 when it is on. The flag itself isn't written here.
        command_push(context.input, local_device(context.seats),
                     {.op = CommandOp::pvp, .value = pvp ? 0 : 1});
        context.profile.dirty = true;
    }
}

void sandbox_section(const Form& form) {
    Profile& profile = form.context.profile;
    const SpinnerFormat slots{.range = spinner_range(rule_slots_range)};
    form_header(form, "Sandbox");
    bool changed = form_spinner(form, "Weapon Slots", "How many weapons you\ncarry in the sandbox.",
                                profile.weapon_slots, slots);
    // `|=` always evaluates its right side, so the second spinner is drawn even if the first one
    // changed. With `||` it would vanish for that frame.
    changed |= form_spinner(form, "Trinket Slots", "How many trinkets you\ncarry in the sandbox.",
                            profile.trinket_slots, slots);
    if (changed) {
        slot_counts_queue(form.context);
        profile.dirty = true;
    }
    // Asks for the row in every case, but draws the checkbox just when there is a box for it.
    if (const auto field = form_field(form, "")) pvp_checkbox(form.context, cell(*field, 0));
}

/// 1x to 4x, then free; a scale that is none of those goes to 2x.
int window_scale_next(int scale) {
    constexpr int free_scale = 0;
    constexpr int fallback_scale = 2;
    // The largest scale has to be caught on its own, as the next line would send it to the
    // fallback. From 0 the scale goes to 1, from 1 to 2, and a negative or too large one goes to
    // 2.
    if (scale == max_window_scale) return free_scale;
    return scale >= free_scale && scale < max_window_scale ? scale + 1 : fallback_scale;
}

void window_size_row(const UiContext& context, const Box& field) {
    Profile& profile = context.profile;
    int& scale = profile.window_scale;
    // The profile already holds the new value when this returns true, so the window can be updated
    // from it right away.
    if (setting_checkbox(context, cell(field, 0), "Fullscreen", profile.fullscreen,
                         "Fills the whole screen.")) {
        window_apply(profile, context.window);
    }
    setting_checkbox(context, cell(field, 1), "Screenshake", profile.screenshake,
                     "Shakes the screen on\nbig hits and blasts.");
    // Inactive in fullscreen, where the window's scale has no say. A scale of 0 or less is
    // captioned as free.
    if (setting_button(context, cell(field, 2),
                       scale > 0 ? text_format("%dx Scale", scale) : "Free Scale", scale,
                       !profile.fullscreen,
                       "The window's size, in\nwhole steps, or Free\nto drag it to any size.")) {
        scale = window_scale_next(scale);
        window_apply(profile, context.window);
    }
}

/// A limit that is none of the choices counts as the first.
int fps_limit_next(int limit) {
    // `find` gives the end when the limit isn't listed, so the index equals the size and the inner
    // remainder makes it 0. With four choices, index 1 leads to 2, index 3 wraps to 0, and the
    // unlisted index 4 counts as 0 and leads to 1.
    const auto index =
        static_cast<std::size_t>(std::ranges::find(fps_limits, limit) - fps_limits.begin());
    return fps_limits[(index % fps_limits.size() + 1) % fps_limits.size()];
}

void frame_rate_row(const UiContext& context, const Box& field) {
    Profile& profile = context.profile;
    int& limit = profile.fps_limit;
    setting_checkbox(context, cell(field, 0), "FPS", profile.hud_fps,
                     "Shows how many frames\ndraw each second.");
    // Inactive while Vsync is on, though the chosen limit is kept and still shown.
    if (setting_button(
            context, cell(field, 1), limit > 0 ? text_format("%d FPS", limit) : "Unlimited", limit,
            !profile.vsync, "The most frames drawn\neach second, unless\nVsync is on.")) {
        limit = fps_limit_next(limit);
    }
    if (setting_checkbox(context, cell(field, 2), "Vsync", profile.vsync,
                         "Matches frames to your\nscreen, stopping tearing.")) {
        // The renderer has to be told, as changing the profile's flag alone doesn't reach it.
        vsync_set(context.renderer, profile.vsync);
    }
}

void window_section(const Form& form) {
    form_header(form, "Window");
    if (const auto field = form_field(form, "")) window_size_row(form.context, *field);
    if (const auto field = form_field(form, "")) frame_rate_row(form.context, *field);
}

void hud_section(const Form& form) {
    const UiContext& context = form.context;
    Profile& profile = context.profile;
    form_header(form, "HUD / Gameplay");
    if (const auto field = form_field(form, "")) {
        setting_checkbox(context, cell(*field, 0), "DPS", profile.hud_dps,
                         "Shows the damage you\ndeal each second.");
        setting_checkbox(context, cell(*field, 1), "Speed", profile.hud_speed,
                         "Shows how fast you move.");
        setting_checkbox(context, cell(*field, 2), "Tips", profile.tips,
                         "Shows tips on the ready\nscreen and under the menu.");
    }
    if (const auto field = form_field(form, "")) {
        setting_checkbox(context, cell(*field, 0), "Aim Preview", profile.hud_aim,
                         "Shows where your\nattack will go.");
        setting_checkbox(context, cell(*field, 1), "Display Collision", profile.collision,
                         "Shows the world's\ncollision lines.");
    }
    // The caption is too long for one cell, so the checkbox takes two.
    if (const auto field = form_field(form, "")) {
        setting_checkbox(context, cell(*field, 0, 2), "Damage Numbers", profile.damage_numbers,
                         "Pops up the damage\nof each hit.");
    }
}

void audio_section(const Form& form) {
    const UiContext& context = form.context;
    Profile& profile = context.profile;
    form_header(form, "Audio");
    if (const auto field = form_field(form, "Volume", "How loud everything is.")) {
        // Dragging writes straight into the profile's volume, and the percentage below is made
        // from the new value in the same frame.
        profile.dirty |= slider(context, profile.volume,
                                row_part(*field, 0.0f, volume_slider_width), volume_step);
        // Rounds to the nearest whole percent. A product a hair under 35, as float steps can give,
        // shows as 35%, where cutting it off would show 34%.
        label(context, text_format("%ld%%", std::lround(100.0f * profile.volume)),
              {field->x + volume_text_offset, field->y});
    }
    if (const auto field = form_field(form, "")) {
        setting_checkbox(context, cell(*field, 0), "Mute", profile.mute, "Silences all sound.");
        setting_checkbox(context, cell(*field, 1, 2), "Mute on Unfocus", profile.mute_unfocused,
                         "Silences all sound while\nthe game isn't focused.");
    }
}

// Takes pointers to members and copies each of those fields from a freshly made `Profile`, so the
// defaults stay in one place. Fields that aren't listed, such as the loadouts, keep their values.
template <auto... fields>
void fields_reset(Profile& profile) {
    const Profile defaults;
    ((profile.*fields = defaults.*fields), ...);
}

/// Everything on the page above the controls.
void settings_reset(const UiContext& context) {
    Profile& profile = context.profile;
    // The list is kept by hand: a setting added to the page has to be added here as well, or
    // Default leaves it as it was.
    fields_reset<&Profile::weapon_slots, &Profile::trinket_slots, &Profile::fullscreen,
                 &Profile::screenshake, &Profile::window_scale, &Profile::hud_fps,
                 &Profile::fps_limit, &Profile::vsync, &Profile::hud_dps, &Profile::hud_speed,
                 &Profile::tips, &Profile::hud_aim, &Profile::collision, &Profile::damage_numbers,
                 &Profile::volume, &Profile::mute, &Profile::mute_unfocused, &Profile::server_url,
                 &Profile::chat, &Profile::ping>(profile);
    // Copying the fields doesn't touch the window or the renderer, so both are brought into line
    // with the profile here.
    window_apply(profile, context.window);
    vsync_set(context.renderer, profile.vsync);
    // The slot counts are reset during a match too, but the command is sent in the sandbox alone,
    // as its section is shown just there.
    if (context.world.match.phase == MatchPhase::sandbox) slot_counts_queue(context);
    profile.dirty = true;
}

}  // namespace

void settings_page(const UiContext& context, const Box& area) {
    // Placed along the bottom of `area`, outside the form, so it stays put while the rows scroll.
    const Box reset = {area.x, area.y + area.h - widget_height, area.w, widget_height};
    hover_hint(context, "Resets everything here\nbut the controls.", reset);
    if (button(context, "Default", reset, {&context.menu.settings_scroll})) settings_reset(context);

    const Form form = form_begin(context, context.menu.settings_scroll,
                                 {area.x, area.y, area.w, area.h - menu_row_height}, menu_gap,
                                 narrow_label_width);
    // The sections take their rows in the order of these calls, so this is also their order on the
    // page.
    if (context.world.match.phase == MatchPhase::sandbox) sandbox_section(form);
    window_section(form);
    hud_section(form);
    audio_section(form);
    form_header(form, "Online");
    online_page(form);
    controls_page(form);
    form_end(form);
    if (context.profile.dirty && !mouse_down(context.input, MouseButton::left)) {
        settings_save(context.settings);
    }
}

void online_page(const Form& form) {
    const std::optional<Box> row = form_row(form, 2.0f * menu_row_height);
    if (!row) return;
    const UiContext& context = form.context;
    Profile& profile = context.profile;
    // The address field and the two checkboxes share one row of double height. Both lines begin
    // after the label's width.
    const Box host = row_part(*row, form.label_width, row->w - form.label_width);
    const Box options = {host.x, host.y + menu_row_height, host.w, host.h};

    hover_hint(context, "The server hosting lobbies.\nEmpty it to reset.", *row);
    label(context, "Host", box_corner(*row));
    setting_checkbox(context, cell(options, 0), "Chat", profile.chat,
                     "Shows other players'\nmessages. Off, you can\nstill send your own.");
    setting_checkbox(context, cell(options, 1), "Ping", profile.ping,
                     "Shows players'\nconnection quality.");
    profile.dirty |= text_field(context, profile.server_url, max_server_url_length, host);

    // Asked after the field has handled its input, so it tells whether the field is still being
    // edited now.
    const bool editing = text_field_active(context.ui, profile.server_url);
    // An emptied address goes back to the default once editing ends. Doing it sooner would put the
    // default back while the player clears the field to type another.
    if (profile.server_url.empty() && !editing) profile.server_url = default_server_url;
    // Where these rows are shown without `settings_page`, its save at the end doesn't run, so they
    // save for themselves. This comes after the line above, so that the default is written and not
    // an empty address.
    if (profile.dirty && !editing) settings_save(context.settings);
}
