/*
 * Runs the widget kit frame by frame without a window. A test sets a page function that issues its
 * widgets anew in each frame, then feeds input through the push, click and type helpers. What
 * lasts between frames is the kit's state, the scroll areas and the values owned by the test, so
 * the checks read those. The first test calls a button directly and inspects its vertices.
 */
#include "ui/widgets/widgets.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ui/widgets/focus.hpp"
#include "ui/widgets/scroll.hpp"
#include "ui/widgets/value_widgets.hpp"

namespace {

/// The kit without a window: set `page`, then play frames of input against it.
class Widgets : public testing::Test {
protected:
    // Navigation comes before the page and the focus is drawn after it, so a page sees the
    // direction pressed in its own frame. The frame is closed last.
    void frame() {
        interactive_set(ui, true, 1.0f);
        focus_navigate(context);
        page();
        focus_draw(context);
        widgets_frame_end(context);
        // Presses, clicks and typed text count for one frame only. The mouse position is kept, so
        // the pointer stays where the last click put it.
        input = {.mouse_canvas = input.mouse_canvas};
    }

    void push(std::uint32_t direction) {
        input.device_slots[keyboard_device].dirs_frame = direction;
        frame();
    }

    void click(Vec2 point) {
        input.mouse_canvas = point;
        input.left_click = true;
        frame();
    }

    void type(const char* text) {
        input.typed_text = text;
        frame();
    }

    Ui ui;
    Input input;
    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
    SoundPlayer sounds;
    // Refers to the members above instead of copying them, which is how input set by the helpers
    // reaches the widgets.
    WidgetContext context{ui, input, renderer, fonts, sheets, sounds};
    std::function<void()> page;
};

}  // namespace

TEST_F(Widgets, AnInactiveButtonFadesItsFillWithItsFrame) {
    // An inactive widget is drawn at 0.4 of the current alpha, so the two factors multiply: 0.5 *
    // 0.4 = 0.2.
    const struct {
        bool active;
        float draw_alpha, drawn_alpha;
    } cases[] = {{true, 1.0f, 1.0f}, {false, 1.0f, 0.4f}, {true, 0.5f, 0.5f}, {false, 0.5f, 0.2f}};
    for (const auto& row : cases) {
        renderer.vertices.clear();
        interactive_set(ui, true, row.draw_alpha);
        active_set(ui, row.active);
        button(context, "Go", {10.0f, 10.0f, 60.0f, 14.0f});

        // The expected alpha goes through the same packing as the drawn colours, so both are
        // rounded alike and the top bytes can be compared exactly.
        const std::uint32_t alpha = color_pack({0.0f, 0.0f, 0.0f, row.drawn_alpha}) >> 24;
        int black = 0;
        for (const Vertex& vertex : renderer.vertices) {
            EXPECT_EQ(vertex.color >> 24, alpha) << row.active << " " << row.draw_alpha;
            // Black vertices belong to the fill and the rest to the frame and label. The two
            // bounds below make sure that both kinds were drawn, so the alpha check covers each.
            black += (vertex.color & 0xffffffU) == 0 ? 1 : 0;
        }
        EXPECT_GT(black, 0) << "the fill";
        EXPECT_LT(black, std::ssize(renderer.vertices)) << "the frame";
    }
}

TEST_F(Widgets, FocusMovesToTheNearestWidgetAndSkipsInactiveOnes) {
    int choice = -1;
    constexpr std::array<Box, 5> boxes = {
        {{0, 0, 40, 14}, {50, 0, 40, 14}, {0, 20, 40, 14}, {50, 23, 40, 14}, {50, 40, 40, 14}}};
    page = [&] {
        for (int index = 0; index < std::ssize(boxes); ++index) {
            active_set(ui, index != 4);
            option(context, choice, index, boxes[index]);
        }
    };
    push(nav_down);  // finds the focus a home
    // From box 0, right leads to 1, and a second right finds nothing further and stays. Down leads
    // to 3; the next down would reach 4, which is inactive, so the focus stays again. Left leads
    // to 2, and up with right from there picks box 0 straight above rather than box 1.
    const std::pair<std::uint32_t, int> moves[] = {{nav_right, 1}, {nav_right, 1},
                                                   {nav_down, 3},  {nav_down, 3},
                                                   {nav_left, 2},  {nav_up | nav_right, 0}};
    for (const auto& move : moves) {
        push(move.first);
        EXPECT_EQ(ui.focus.id.sub_id, move.second);
    }
    input.return_pressed = true;
    frame();
    EXPECT_EQ(choice, 0);
}

TEST_F(Widgets, AListScrollsUntilTheNextWidgetComesIntoView) {
    ScrollArea area;
    int choice = -1;
    page = [&] {
        scroll_begin(context, area, {0, 0, 100, 60});
        for (int index = 0; index < 3; ++index) {
            if (const auto y = scroll_item(area, 24))
                option(context, choice, index, {0, *y, 90, 14});
        }
        scroll_end(context, area);
    };
    // The first press only places the focus, so three presses end on item 2. Three items of 24
    // make 72 in a view of 60, which leaves 72 - 60 = 12 to scroll.
    for (int press = 0; press < 3; ++press) push(nav_down);
    frame();
    EXPECT_EQ(ui.focus.id.sub_id, 2);
    EXPECT_EQ(area.offset, 12.0f);
}

TEST_F(Widgets, TheFocusVisitsEveryItemOfAListBeforeItLeaves) {
    constexpr int items = 6;
    ScrollArea area;
    int choice = -1;
    page = [&] {
        option(context, choice, -1, {0, 0, 90, 14});
        scroll_begin(context, area, {0, 20, 100, 60});
        for (int index = 0; index < items; ++index) {
            // An item out of view gives no position and its option is not issued, so the focus
            // cannot find it until the list has scrolled. The option below the list is always
            // there and must not be taken too early.
            const auto y = scroll_item(area, 18);
            if (y) option(context, choice, index, {0, *y, 90, 14});
        }
        scroll_end(context, area);
        option(context, choice, items, {0, 90, 90, 14});
    };
    const auto move = [&](std::uint32_t direction) {
        push(direction);
        // Bringing the next item into view may take more than the frame of the press, so some
        // frames without input follow before the focus is read.
        for (int scrolling = 0; scrolling < 3; ++scrolling) frame();
        return ui.focus.id.sub_id;
    };
    for (int index = -1; index <= items; ++index) EXPECT_EQ(move(nav_down), index);
    for (int index = items - 1; index >= -1; --index) EXPECT_EQ(move(nav_up), index);
}

TEST_F(Widgets, LeftAndRightChangeAValueAndLeaveTheFocusOnIt) {
    float volume = 0.92f;
    int players = 2;
    page = [&] {
        slider(context, volume, {0, 0, 106, 14}, 0.05f);
        button(context, "Beside", {110, 0, 40, 14});
        spinner_int(context, players, {0, 20, 80, 14}, {.range = {2, 8}});
    };
    push(nav_down);
    push(nav_right);
    // A step goes to the next multiple of 0.05, from 0.92 to 0.95, and not to 0.97.
    EXPECT_FLOAT_EQ(volume, 0.95f);
    // The second right finds the slider already full: it must neither pass 1 nor hand the focus to
    // the button beside it. Down then reaches the spinner, where left is held at the minimum of 2
    // and right gives 3.
    for (const std::uint32_t direction : {nav_right, nav_right, nav_down, nav_left, nav_right}) {
        push(direction);
    }
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(players, 3);
}

TEST_F(Widgets, ATextFieldTakesPrintableTextUntilItLosesTheInput) {
    std::string text = "ab";
    float volume = 0.0f;
    page = [&] {
        slider(context, volume, {0, 20, 106, 14}, 0.05f);
        text_field(context, text, 4, {0, 0, 100, 14});
    };
    click({5, 5});
    // Deletions come before the new text and may exceed the length: three of them empty "ab". The
    // two bytes of the accented letter are dropped, and the limit of 4 cuts off the exclamation
    // mark.
    input.backspaces = 3;
    type("w\xC3\xA9xyz!");
    EXPECT_EQ(text, "wxyz");

    // The click lies slightly right of the middle, 54 of 106, and the value snaps to the nearest
    // step, 0.5. Clicking elsewhere also takes the input away from the text field.
    click({54, 25});
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_EQ(ui.active_widget, nullptr);
}

TEST_F(Widgets, ASpinnerStepsAndTakesTypedNumbersWithinItsRange) {
    int value = 8;
    page = [&] { spinner_int(context, value, {0, 0, 80, 14}, {.range = {1, 9}}); };
    click({75, 5});
    click({75, 5});
    EXPECT_EQ(value, 9);

    // Each entry starts from the value the one before it left. "2.5" rounds to 3, and an empty
    // entry keeps that 3. In "1x00" the letter is dropped, and 100 is held to 9. A lone point
    // counts as 0 and is raised to 1.
    const std::pair<const char*, int> entries[] = {{"2.5", 3}, {"", 3}, {"1x00", 9}, {".", 1}};
    for (const auto& entry : entries) {
        click({40, 5});
        input.typing_confirm = true;
        type(entry.first);
        EXPECT_EQ(value, entry.second) << entry.first;
    }
}
