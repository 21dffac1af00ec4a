/*
 * Carries the focus from widget to widget across two frames. focus_navigate must run before the
 * widgets: it swaps the two lists, moves over the entries of the last frame and opens the new
 * list. Widgets then register as they are drawn, and scroll areas report what they still hide.
 * focus_draw closes the list, gives a lost focus a new owner and draws the brackets. A move that
 * finds no widget stays pending, and if a scroll area answers it by scrolling, it is tried again
 * in the next frame.
 */
#include "ui/widgets/focus.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "input/queries.hpp"
#include "present/render/primitives.hpp"

namespace {

constexpr float min_centre_offset = 1.0f;  // px that a neighbour must lie in the direction
constexpr float same_gap = 4.0f;           // px; between gaps this alike, alignment decides
constexpr float left_edge_weight = 0.01f;  // breaks ties in favour of the same column

constexpr float bracket_margin = 2.0f;  // px
constexpr float bracket_arm = 4.0f;     // px

// Entries past the count are left over from earlier frames and must not be read.
std::span<const FocusEntry> entries_of(const FocusList& list) {
    return std::span(list.entries).first(list.count);
}

/// Of two with one identity, the later counts.
const FocusEntry* entry_find(std::span<const FocusEntry> entries, WidgetId id) {
    // Searching from the back agrees with focus_register, where the last widget with the id also
    // overwrites the focus's box.
    const auto found = std::ranges::find(entries.rbegin(), entries.rend(), id, &FocusEntry::id);
    return found == entries.rend() ? nullptr : &*found;
}

/// How far a widget lies along a move, and how far aside.
struct Separation {
    float gap;
    float cross;
};

std::optional<Separation> separation(const Box& from, const Box& to, std::uint32_t direction) {
    const Vec2 offset = box_centre(to) - box_centre(from);
    // The gap on an axis is 0 where the boxes overlap on it. A box from 10 to 30 and another
    // starting at 40 are 10 apart.
    const float gap_x = std::max({from.x - (to.x + to.w), to.x - (from.x + from.w), 0.0f});
    const float gap_y = std::max({from.y - (to.y + to.h), to.y - (from.y + from.h), 0.0f});
    if (direction == nav_up || direction == nav_down) {
        // The offset between centres must exceed the minimum, which also rules out the focused
        // widget itself, whose offset is 0.
        if ((direction == nav_up ? -offset.y : offset.y) <= min_centre_offset) return std::nullopt;
        // Up and down accept widgets that lie aside, but count the sideways gap against them. Left
        // and right accept only boxes that overlap or touch the row.
        return Separation{gap_y, gap_x + left_edge_weight * std::fabs(to.x - from.x)};
    }
    const float ahead = direction == nav_left ? -offset.x : offset.x;
    if (ahead <= min_centre_offset || gap_y > 0.0f) return std::nullopt;
    return Separation{gap_x, 0.0f};
}

bool closer(Separation candidate, Separation best) {
    // Gaps of 10 and 13 count as alike, so the better aligned widget wins; 10 against 20 is
    // decided by distance alone. On a full tie the earlier registered one stays, as the comparison
    // is strict.
    if (std::fabs(candidate.gap - best.gap) <= same_gap) return candidate.cross < best.cross;
    return candidate.gap < best.gap;
}

const FocusEntry* neighbour_find(std::span<const FocusEntry> entries, const Box& from,
                                 std::uint32_t direction) {
    const FocusEntry* neighbour = nullptr;
    Separation best{};
    for (const FocusEntry& entry : entries) {
        const std::optional<Separation> candidate = separation(from, entry.box, direction);
        if (candidate && (neighbour == nullptr || closer(*candidate, best))) {
            neighbour = &entry;
            best = *candidate;
        }
    }
    return neighbour;
}

/// Whether a move to that widget would pass over what the focus's scroll area still hides.
bool skips_hidden(const Focus& focus, const FocusEntry& target, std::uint32_t direction) {
    // The scroll directions are those reported in the last frame. They hold only up and down, so
    // moves to the side are not held back.
    return (focus.scroll_dirs & direction) != 0 &&
           !box_contains(focus.scroll_view, box_centre(target.box));
}

void focus_move(const WidgetContext& context, std::span<const FocusEntry> entries,
                std::uint32_t directions) {
    Focus& focus = context.ui.focus;
    const FocusEntry* focused = entry_find(entries, focus.id);
    // A long scroll can take the focused widget out of view before the next one comes in.
    if (focused == nullptr && focus.retry_dirs == 0) return;
    const Box from = focused != nullptr ? focused->box : focus.box;
    if (focused != nullptr && focused->value_widget) {
        // Left and right together cancel out to 0. Both are then taken from the move, so the focus
        // stays on the widget.
        context.ui.value_step =
            int{(directions & nav_right) != 0} - int{(directions & nav_left) != 0};
        directions &= nav_up | nav_down;
    }
    // One step per frame: the first pressed direction in this order is tried, and the rest are
    // dropped even if it fails.
    for (const std::uint32_t direction : {nav_up, nav_down, nav_left, nav_right}) {
        if ((directions & direction) == 0) continue;
        const FocusEntry* neighbour = neighbour_find(entries, from, direction);
        if (neighbour != nullptr && !skips_hidden(focus, *neighbour, direction)) {
            // Only the id changes here. The box follows when the widget registers later in this
            // frame.
            focus.id = neighbour->id;
            select_sound(context);
        } else {
            // Kept for pad_scroll, which lets a scroll area answer the move. Left and right leave
            // 0 here, as areas scroll only up and down.
            focus.pending_dir = direction & (nav_up | nav_down);
        }
        return;
    }
}

/// Whichever was touched last drives the interface.
void navigation_mode_update(Ui& ui, const Input& input, std::uint32_t directions) {
    // Keys win when both are used in one frame, and the mode stays as it was when neither is.
    if (directions != 0 || input.return_pressed ||
        pad_buttons_pressed(input, keyboard_device) != 0) {
        ui.pad_navigation = true;
    } else if (input.mouse_moved || input.left_click || input.right_click ||
               input.wheel_frame != 0.0f) {
        ui.pad_navigation = false;
    }
}

void brackets_draw(Renderer& renderer, const Box& box, Color color) {
    const Box outer = box_inset(box, -bracket_margin);
    for (const float inward_x : {1.0f, -1.0f}) {
        for (const float inward_y : {1.0f, -1.0f}) {
            const float x = inward_x > 0.0f ? outer.x : outer.x + outer.w;
            const float y = inward_y > 0.0f ? outer.y : outer.y + outer.h;
            // At the right and bottom edges the sign is negative, which turns both strokes back
            // towards the middle of the box.
            rect_draw(renderer, {x, y, inward_x * bracket_arm, inward_y}, color);
            rect_draw(renderer, {x, y, inward_x, inward_y * bracket_arm}, color);
        }
    }
}

}  // namespace

void focus_navigate(const WidgetContext& context) {
    Ui& ui = context.ui;
    Focus& focus = ui.focus;
    const Input& input = context.input;

    // The reference is taken before the swap, so it still names the old list while the other one
    // is emptied for this frame.
    const FocusList& last_frame = focus.lists[focus.current_list];
    focus.current_list = 1 - focus.current_list;
    focus.lists[focus.current_list].count = 0;
    focus.registering = true;

    // While a key is being bound or a widget holds the input, presses belong to that and must not
    // move or confirm. A waiting retry is dropped too.
    const bool blocked = input.rebind_action.has_value() || ui.active_widget != nullptr;
    const std::uint32_t directions =
        blocked ? 0 : nav_directions(input, keyboard_device) | focus.retry_dirs;
    // These are reset before focus_move, which may set the pending direction and the value step
    // anew.
    focus.scroll_moved = false;
    focus.pending_dir = 0;
    ui.value_step = 0;

    navigation_mode_update(ui, input, directions);
    // The mode is already updated, so a Return that switches from the mouse to the keys also
    // confirms the focused widget in the same frame.
    ui.confirm = !blocked && (input.return_pressed ||
                              pad_button_pressed(input, keyboard_device, SDL_GAMEPAD_BUTTON_SOUTH));
    if (directions != 0) focus_move(context, entries_of(last_frame), directions);
    // Cleared only after the move, which reads both: the retry to go on without a focused entry,
    // the scroll directions to hold back a jump.
    focus.retry_dirs = 0;
    focus.scroll_dirs = 0;
}

void focus_draw(const WidgetContext& context) {
    Focus& focus = context.ui.focus;
    focus.registering = false;
    if (focus.scroll_moved) focus.retry_dirs = focus.pending_dir;

    const std::span<const FocusEntry> entries = entries_of(focus.lists[focus.current_list]);
    if (!context.ui.pad_navigation || entries.empty()) return;
    const FocusEntry* focused = entry_find(entries, focus.id);
    if (focused == nullptr) {
        // The scroll is still bringing the next widget into view. A fallback now would pull the
        // focus away from where the move started.
        if (focus.retry_dirs != 0) return;
        const auto preferred = std::ranges::find(entries, true, &FocusEntry::default_focus);
        focused = preferred != entries.end() ? &*preferred : &entries.front();
        focus.id = focused->id;
        focus.box = focused->box;
    }
    brackets_draw(context.renderer, focused->box, context.ui.bright_color);
}

bool focus_register(Ui& ui, const FocusEntry& entry) {
    FocusList& list = ui.focus.lists[ui.focus.current_list];
    // The mode is not tested here, so widgets register under the mouse too, and the first key
    // press finds a full list to move over.
    if (!ui.focus.registering || !ui.interactive || !ui.active) return false;
    if (list.count == list.entries.size()) return false;
    list.entries[list.count++] = entry;
    if (!focus_test(ui, entry.id)) return false;
    ui.focus.box = entry.box;
    return true;
}

bool focus_test(const Ui& ui, WidgetId id) {
    return ui.focus.registering && ui.pad_navigation && ui.focus.id == id;
}

void focus_scroll_room(Ui& ui, const Box& view, bool above, bool below) {
    // Must come after the area's items, since the focus's box is brought up to date as they
    // register.
    if (!box_contains(view, box_centre(ui.focus.box))) return;
    ui.focus.scroll_view = view;
    ui.focus.scroll_dirs = (above ? nav_up : 0U) | (below ? nav_down : 0U);
}

int pad_scroll(const Ui& ui, const Box& box) {
    const Focus& focus = ui.focus;
    if (!ui.pad_navigation || !box_contains(box, box_centre(focus.box))) return 0;
    return int{focus.pending_dir == nav_down} - int{focus.pending_dir == nav_up};
}

WidgetState widget_state(const WidgetContext& context, const FocusEntry& entry) {
    // Hovering needs the mouse mode and focus needs the other, so at most one of the two is true.
    const bool hovered = hover_test(context, entry.box);
    const bool focused = focus_register(context.ui, entry);
    return {.hovered = hovered,
            .focused = focused,
            .activated = (hovered && context.input.left_click) || (focused && context.ui.confirm)};
}
