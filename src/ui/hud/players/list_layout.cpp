/*
 * Decides how large the other players' cards are, what they show and where they go. content_gather
 * collects the names and the largest item counts, plan_choose tries styles from generous to plain
 * by making a plan and testing it, and player_list_layout turns the chosen plan into boxes. All
 * cards share one size, so a single fighter with many items can push the whole list into a plainer
 * style. The measuring mirrors the rows drawn from this layout, so the two must change together.
 */
#include <algorithm>
#include <cmath>

#include "online/members.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/players/list.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"

namespace {

constexpr float list_width = 160.0f;  // px
constexpr int max_card_rows = 2;
constexpr int max_large_icon_rows = 2;  // in the whole list
constexpr int icons_per_row = 3;        // of each kind, unless they are stacked higher

struct CardStyle {
    FontId font;
    SlotSize size_class;
    bool items_shown = true;
    bool items_stacked = false;  ///< a card may grow taller to become narrower
};

/// From the most generous down. The first that fits is used.
constexpr std::array<CardStyle, 6> card_styles = {{
    {.font = FontId::small, .size_class = SlotSize::normal},
    {.font = FontId::small, .size_class = SlotSize::small},
    {.font = FontId::tiny, .size_class = SlotSize::small},
    {.font = FontId::tiny, .size_class = SlotSize::tiny, .items_stacked = true},
    {.font = FontId::small, .size_class = SlotSize::tiny, .items_shown = false},
    {.font = FontId::tiny, .size_class = SlotSize::tiny, .items_shown = false},
}};

/// What the cards must hold. All are as large as the fullest.
struct ListContent {
    std::vector<int> slots;
    std::vector<std::string> names;
    int weapons = 0;
    int trinkets = 0;
    bool any_ping = false;

    int count() const { return static_cast<int>(slots.size()); }
};

struct ListPlan {
    PlayerListLayout layout;  ///< without its cards
    Vec2 card_size;
    int cards_per_row = 1;
};

ListContent content_gather(const UiContext& context) {
    ListContent content;
    for (int slot = 0; slot < context.world.count; ++slot) {
        // The local player is left out, unless only spectating, when each fighter belongs in the
        // list.
        if (slot == context.seats.local_slot && !local_spectating(context.online)) continue;
        const Fighter& fighter = context.world.fighters[slot];
        content.slots.push_back(slot);
        content.names.push_back(player_display_name(context, slot));
        content.weapons = std::max(content.weapons, fighter.weapon_count);
        content.trinkets = std::max(content.trinkets, fighter.trinket_count);
        if (player_shown_ping(context, slot) != ping_absent) content.any_ping = true;
    }
    return content;
}

/// The wider of the name's row and the health's.
float text_width_measure(const UiContext& context, const ListContent& content,
                         const CardStyle& style) {
    const Match& match = context.world.match;
    const auto width_of = [&](const std::string& text) {
        return ui_text_width(context, text, {.font = style.font});
    };
    float name = 0.0f;
    for (const std::string& text : content.names) name = std::max(name, width_of(text));
    const float ping = content.any_ping ? list_ping_width : 0.0f;
    if (match_race_running(match)) return name + ping;

    // Measures the round's health rather than each fighter's current value, so the cards do not
    // change width as health drops. Styles without items reserve no room for the number, which is
    // then drawn only if it happens to fit.
    const float number =
        style.items_shown ? width_of(health_text(match_round_health(match))) + list_spacing : 0.0f;
    return std::max(name, number + list_min_bar_width + ping);
}

// Needs at least one card and one item row. More item rows mean fewer columns, so the card grows
// taller and narrower: 5 weapons take 3 columns in two rows and 2 columns in three.
ListPlan plan_make(const UiContext& context, const ListContent& content, const CardStyle& style,
                   int item_rows) {
    const PlayerListLayout layout = {
        .font = style.font,
        .line_height = ui_line_height(context, {.font = style.font}),
        .size_class = style.size_class,
        .weapon_columns = rows_needed(content.weapons, item_rows),
        .trinket_columns = rows_needed(content.trinkets, item_rows),
        .item_rows = style.items_shown ? item_rows : 0,
    };
    const float items_width = style.items_shown ? list_items_width(layout) : 0.0f;
    const float width = std::max(text_width_measure(context, content, style), items_width);
    // The spacing after the name's row and the one missing after the last icon row cancel out, so
    // whole strides are added to the line height. The health's row brings its own spacing.
    float height =
        layout.line_height + to_float(layout.item_rows) * list_icon_stride(style.size_class);
    if (!match_race_running(context.world.match)) height += layout.line_height + list_spacing;
    const Vec2 size = {std::ceil(width + 2.0f * hud_gap), height + 2.0f * hud_gap};

    // The rows are filled evenly.
    const int room = float_to_int((list_width + hud_gap) / (size.x + hud_gap));
    // Taking as many cards as fit would leave a ragged last row. With 5 cards and room for 4, this
    // gives 2 rows and then 3 cards per row, so they fall 3 and 2 rather than 4 and 1. The clamp
    // keeps a card wider than the list from giving zero per row.
    const int rows = rows_needed(content.count(), std::clamp(room, 1, content.count()));
    return {layout, size, rows_needed(content.count(), rows)};
}

bool plan_fits(const ListPlan& plan, int card_count, float height) {
    const int rows = rows_needed(card_count, plan.cards_per_row);
    // Large icons are refused when they would pile up: two rows of cards with two icon rows each
    // make 4, over the limit of 2, even if the height would allow it.
    const bool icons_tower = plan.layout.size_class == SlotSize::normal &&
                             rows * plan.layout.item_rows > max_large_icon_rows;
    // Gaps lie only between the rows of cards, so one is taken off the total.
    return !icons_tower && plan.card_size.x <= list_width && rows <= max_card_rows &&
           to_float(rows) * (plan.card_size.y + hud_gap) - hud_gap <= height;
}

ListPlan plan_choose(const UiContext& context, const ListContent& content) {
    const Box& stats = context.hud.stats_rect;
    // The list may reach up to just below the stats box, or to the top margin when that box has no
    // height.
    const float height = hud_bottom - (stats.h > 0.0f ? stats.y + stats.h + hud_gap : hud_margin);
    const int fewest_rows =
        rows_needed(std::max({content.weapons, content.trinkets, 1}), icons_per_row);

    ListPlan plan;
    for (const CardStyle& style : card_styles) {
        // Only a stacked style tries further row counts; for the others the inner loop runs once.
        const int most_rows = style.items_stacked ? max_item_slots : fewest_rows;
        for (int item_rows = fewest_rows; item_rows <= most_rows; ++item_rows) {
            plan = plan_make(context, content, style, item_rows);
            if (plan_fits(plan, content.count(), height)) return plan;
        }
    }

    // Nothing fits, so the plainest cards are squeezed and their names cut.
    plan.cards_per_row = rows_needed(content.count(), max_card_rows);
    plan.card_size.x = std::floor(card_share(list_width, plan.cards_per_row));
    return plan;
}

}  // namespace

float list_icon_stride(SlotSize size_class) {
    return item_icon_size(size_class) + list_spacing;
}

float list_items_width(const PlayerListLayout& layout) {
    const int columns = layout.weapon_columns + layout.trinket_columns;
    return to_float(columns) * list_icon_stride(layout.size_class) - 1.0f;
}

PlayerListLayout player_list_layout(const UiContext& context) {
    const ListContent content = content_gather(context);
    // An empty list must stop here, because plan_make clamps between 1 and the number of cards.
    if (content.slots.empty()) return {};

    ListPlan plan = plan_choose(context, content);
    const Vec2 size = plan.card_size;
    for (int index = 0; index < content.count(); ++index) {
        // Rows stack upwards, and each ends at the right margin.
        const int row = index / plan.cards_per_row;
        const int row_end = std::min((row + 1) * plan.cards_per_row, content.count());
        // Counts the cards from this one to the end of its row, so the last one ends exactly at
        // hud_right and a shorter upper row also lines up on the right.
        const float x = hud_right + hud_gap - to_float(row_end - index) * (size.x + hud_gap);
        const float y = hud_bottom - size.y - to_float(row) * (size.y + hud_gap);
        plan.layout.cards.push_back({content.slots[index], {std::round(x), y, size.x, size.y}});
    }
    return plan.layout;
}
