/*
 * Decides what to call the player in a slot and which ping to show for them. A name is sought in
 * order: the online member, the local profile, then a numbered label.
 */
#include "ui/hud/players/names.hpp"

#include "base/text.hpp"
#include "online/members.hpp"
#include "present/render/text.hpp"

std::string player_display_name(const UiContext& context, int slot) {
    // A negative id means that no member holds the slot, so even online it falls through to the
    // labels below.
    const int member = context.world.match.member_ids[slot];
    if (context.online.session.active && member >= 0) {
        return member_display_name(context.online, member);
    }
    // A spectator's local slot is only a placeholder, and may well hold a bot.
    if (slot == context.seats.local_slot && !local_spectating(context.online)) {
        return context.profile.name;
    }
    const bool human = is_local_human(context.seats, context.world, slot);
    return text_format("%s %d", human ? "Player" : "Bot", slot + 1);
}

float player_shown_ping(const UiContext& context, int slot) {
    if (!context.online.session.active || !context.profile.ping) return ping_absent;
    return member_ping(context.online, context.world.match.member_ids[slot]);
}

std::string name_shorten(const Fonts& fonts, FontId font, std::string name, float width) {
    std::string shown = name;
    // Cuts one char at a time and measures with the dots included. It also stops at an empty name,
    // so in a very narrow width the result is "..." even if that is too wide.
    while (!name.empty() && text_measure(fonts, shown, font, 1.0f).x > width) {
        name.pop_back();
        shown = name + "...";
    }
    return shown;
}
