/*
 * Shows and edits the player's profile: a scrolling form at the left with name, looks, loadouts
 * and stats, and a preview of the figure at the right. The widgets write straight into the profile
 * and mark it dirty, and `name_keep` saves it at the end of the page, once no edit is under way.
 * Whatever the mouse is over fills one shared `ItemCard`, which is drawn as a tooltip after
 * everything it may cover.
 */
#include "ui/menu/profile_page.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "input/queries.hpp"
#include "present/player_colors.hpp"
#include "present/sheets/fashion.hpp"
#include "profile/settings_file.hpp"
#include "ui/cards/item_card_draw.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/menu/saved_loadouts.hpp"
#include "ui/widgets/preview.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float preview_room = 124.0f;      // px at the right
constexpr float name_field_width = 120.0f;  // px
constexpr float swatch_size = 32.0f;        // px
constexpr float swatch_spacing = 36.0f;     // px
constexpr float wins_offset = 80.0f;        // px from the kills

/// By item number, like `fashion_items`.
constexpr std::array<std::string_view, fashion_items.size()> fashion_lines = {
    "",
    "Wearing things incorrectly is cool.",
    "Beat(ings) by Pomroy",
    "Doesn't work here...",
    "Infinite ammo...but\nyou already have that.",
    "Stereotypical, yet cute!",
    "Clean shave.",
    "Depth perception not needed.",
    "Tea time!",
    "Dashing.",
    "This town ain't big enough\nfor the two of us, pardner.",
    "Won't turn the game 3D.",
    "$$$",
    ":D",
    "And where is your uniform?",
    "That's what these things are called!",
    "Heavy is the head\nthat wears the crown!",
    "Yummy!",
    "Cosplay as a flower.",
    "Potions, spells,\nwitchcraft, the works.",
    "+5 DEF. (Just kidding).",
    "Gets good reception.",
    "King of Hell",
    "Pointy, dangerous and evil",
};

void name_row(const Form& form) {
    const std::optional<Box> row = form_row(form);
    // No box means that the row is out of view, so there is nothing to draw or click. The other
    // rows of the form follow the same rule.
    if (!row) return;
    const UiContext& context = form.context;
    hover_hint(context, "Your name, shown over\nyour fighter.",
               row_part(*row, 0.0f, form.label_width + name_field_width));
    label(context, "Name", box_corner(*row));
    // The |= keeps a change that was marked earlier; a plain assignment would clear it whenever
    // this field stays the same. It does not short-circuit either, so the field is drawn in any
    // case.
    context.profile.dirty |= text_field(context, context.profile.name, max_profile_name_length,
                                        row_part(*row, form.label_width, name_field_width));
}

/// A name cannot stay empty once its field is left; every change is written at once.
void name_keep(const UiContext& context) {
    Profile& profile = context.profile;
    // An empty name is allowed while the field is active, or the player could not clear it to type
    // a new one.
    const bool editing = text_field_active(context.ui, profile.name);
    if (profile.name.empty() && !editing) {
        profile.name = default_player_name;
        // The default is a change as well, so it is marked and gets saved like typed text.
        profile.dirty = true;
    }
    // Holds the save back while the name is typed or the left button is down, so an edit under way
    // is not written frame after frame.
    if (profile.dirty && !editing && !mouse_down(context.input, MouseButton::left)) {
        settings_save(context.settings);
    }
}

/// Lays out `count` squares in rows, and calls `swatch(index, box)` for those in view.
template <typename Swatch>
void swatch_grid(const Form& form, int count, Swatch swatch) {
    // At least 1, since a step of 0 would keep the loop below running forever in a very narrow
    // view. A view of 180 px holds 180 / 36 = 5 squares.
    const int per_row = std::max(float_to_int(form.scroll.view.w / swatch_spacing), 1);
    for (int first = 0; first < count; first += per_row) {
        const std::optional<Box> row = form_row(form, swatch_spacing);
        // Skips this row and no more, because rows above the view come before the visible ones.
        if (!row) continue;
        // The last row may be short: with 5 in a row and 7 squares, the second row runs from 5 up
        // to min(5 + 5, 7) = 7, so it has two.
        for (int index = first; index < std::min(first + per_row, count); ++index) {
            const float x = row->x + swatch_spacing * to_float(index - first);
            swatch(index, Box{x, row->y, swatch_size, swatch_size});
        }
    }
}

void color_swatch(const UiContext& context, ItemCard& hover, int index, const Box& box) {
    const PlayerColor& choice = player_colors[index];
    // The index into `player_colors` is itself the value stored in the profile.
    context.profile.dirty |= color_option(context, context.profile.color, index, box, choice.color);
    if (!mouse_over(context, box)) return;
    hover.name = choice.name;
    hover.tint = choice.color;
}

// The choice of no fixed color. It stores `no_color`, not its place in the grid, which would lie
// past the end of `player_colors`.
void automatic_color_swatch(const UiContext& context, ItemCard& hover, const Box& box) {
    context.profile.dirty |= option(context, context.profile.color, no_color, box);
    ui_text_draw_in(context, "?", box, context.ui.bright_color);
    if (mouse_over(context, box)) hover.name = "Unassigned";
}

void fashion_swatch(const UiContext& context, ItemCard& hover, int item, const Box& box) {
    Profile& profile = context.profile;
    profile.dirty |= option(context, profile.fashion, item, box);
    // Drawn after the option, so that it lies on top of the square, and in the chosen color, so
    // that the whole grid follows a new choice.
    fashion_preview_draw(context.sheets, context.renderer, item, box_corner(box),
                         player_color(profile.color));
    // Item 0 is the choice of no fashion: it can be picked, but it has no card to show.
    if (item == 0 || !mouse_over(context, box)) return;
    hover.name = fashion_items[item];
    hover.level_line = "Fashion";
    // `fashion_lines` is declared with the size of `fashion_items`, so an item number that fits
    // one fits the other. A new item also needs its line at the same place.
    hover.flavour = flavour_text(fashion_lines[item]);
    hover.fashion = item;
}

/// In both grids the choice of nothing comes last.
void looks_sections(const Form& form, ItemCard& hover) {
    form_header(form, "Color");
    // One square more than there are colors; the extra index, equal to `player_color_count`, is
    // the automatic choice.
    swatch_grid(form, player_color_count + 1, [&](int index, const Box& box) {
        if (index < player_color_count) {
            color_swatch(form.context, hover, index, box);
        } else {
            automatic_color_swatch(form.context, hover, box);
        }
    });
    form_header(form, "Fashion");
    swatch_grid(form, max_fashion_item + 1, [&](int index, const Box& box) {
        // Shifts the squares by one, so that the items start at 1 and nothing comes last. If the
        // highest item were 3, the indices 0, 1, 2, 3 would become the items 1, 2, 3, 0.
        fashion_swatch(form.context, hover, index < max_fashion_item ? index + 1 : 0, box);
    });
}

// `column` picks the offline or the online tally, and both the kills and the wins are read from
// that same column.
void tally_row(const Form& form, std::string_view text, int column) {
    const std::optional<Box> field = form_field(form, text);
    if (!field) return;
    const Stats& stats = form.context.settings.stats;
    label(form.context, text_format("Kills: %d", stats.kills[column]), box_corner(*field));
    label(form.context, text_format("Wins: %d", stats.wins[column]),
          {field->x + wins_offset, field->y});
}

// One row of items taken from the stats; `least_used` turns the top list into the bottom one.
void top_items_row(const Form& form, ItemCard& hover, std::string_view text, ItemKind kind,
                   bool least_used) {
    const std::optional<Box> field = form_field(form, text);
    if (!field) return;
    const UiContext& context = form.context;
    const std::vector<ItemId> items = stats_top_items(context.settings.stats, kind, least_used);
    // No return is needed here, as the loop below does nothing for an empty list.
    if (items.empty()) label(context, "None yet", box_corner(*field));

    const Match& match = context.world.match;
    // The stats give only item ids, so the levels come from a fighter: the local one in the
    // sandbox, `saved_fighter` in any other phase.
    const Fighter& owner =
        match.phase == MatchPhase::sandbox ? local_fighter(context) : match.saved_fighter;
    int place = 0;
    for (const ItemId id : items) {
        // `place` starts at 0 and goes up after each item, which tells the call where in the row
        // the item stands.
        listed_item_draw(context, hover, kind, id, fighter_items(owner, kind).owned_levels[id],
                         {field->x, box_centre(*field).y}, place++);
    }
}

void stats_page(const Form& form, ItemCard& hover) {
    form_header(form, "Stats");
    if (const auto field = form_field(form, "Damage Dealt")) {
        // The cast makes the argument match %lld, whatever integer type the stats use.
        const auto damage = static_cast<long long>(form.context.settings.stats.damage);
        label(form.context, text_format("%lld", damage), box_corner(*field));
    }
    tally_row(form, "Single Player", stats_offline);
    tally_row(form, "Multiplayer", stats_online);
    top_items_row(form, hover, "Top Weapons", ItemKind::weapon, false);
    top_items_row(form, hover, "Bottom Weapons", ItemKind::weapon, true);
    top_items_row(form, hover, "Top Trinkets", ItemKind::trinket, false);
    top_items_row(form, hover, "Bottom Trinkets", ItemKind::trinket, true);
}

void figure_preview(const UiContext& context, const Box& area) {
    const Profile& profile = context.profile;
    // `no_color` is tested first, so it never serves as an index into `player_colors`.
    std::string description(profile.color == no_color ? "Given at match start"
                                                      : player_colors[profile.color].name);
    // The fashion goes on a second line, and without one the description stays a single line.
    if (profile.fashion != 0) description.append("\n").append(fashion_items[profile.fashion]);
    preview_card(context, profile.name, description, profile.fashion, area,
                 player_color(profile.color));
}

}  // namespace

void profile_page(const UiContext& context, const Box& area) {
    // Passed to each section that can be hovered. It starts empty in every frame, so a tooltip
    // vanishes as soon as the mouse moves off.
    ItemCard hover;
    // The rows run on up to the scroll bar.
    const Form form = form_begin(context, context.menu.profile_scroll,
                                 {area.x, area.y, area.w - preview_room, area.h}, scroll_bar_width,
                                 narrow_label_width);
    name_row(form);
    looks_sections(form, hover);
    form_header(form, "Loadouts");
    if (const auto row = form_row(form, loadouts_page_height)) loadouts_page(context, hover, *row);
    stats_page(form, hover);
    form_end(form);

    // Drawn after the form has ended, so it stays in place while the rows scroll. It gets the full
    // area, of which the form left 124 px free at the right.
    figure_preview(context, area);
    if (!hover.name.empty()) item_card_tooltip_draw(context, hover);
    // Has to follow the form: only then have this frame's typing and clicks reached the profile.
    name_keep(context);
}
