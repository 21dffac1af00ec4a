/*
 * Grades a ping by fixed bands and shows the grade as lit bars and a coloured number. The width,
 * the bars and the number each test for a negative ping, and must agree on it for the layout to
 * match the drawing.
 */
#include "ui/widgets/ping.hpp"

#include <array>
#include <cmath>

#include "base/text.hpp"
#include "ui/widgets/draw.hpp"

namespace {

constexpr int bar_count = 4;
constexpr float bar_width = 2.0f;    // px
constexpr float bar_pitch = 3.0f;    // px
constexpr float bar_growth = 2.0f;   // px from one bar to the next
// Four bars at a pitch of 3, the last one 2 wide: 3 * 3 + 2. It must follow any change to those.
constexpr float bars_width = 11.0f;  // px
constexpr float text_gap = 2.0f;     // px
constexpr float baseline = 9.0f;     // px below the top of a text

struct PingGrade {
    float below;  ///< ms
    int bars;
    Color color;
};

// Must stay in rising order, because the first limit above the ping decides. A ping of exactly 60
// falls in the second band.
constexpr std::array<PingGrade, 4> ping_grades = {{
    {.below = 60.0f, .bars = 4, .color = {0.35f, 0.85f, 0.35f}},
    {.below = 120.0f, .bars = 3, .color = {0.9f, 0.85f, 0.25f}},
    {.below = 200.0f, .bars = 2, .color = {0.95f, 0.6f, 0.2f}},
    {.below = infinity, .bars = 1, .color = {0.9f, 0.25f, 0.2f}},
}};

const PingGrade& ping_grade(float ping) {
    for (const PingGrade& grade : ping_grades) {
        if (ping < grade.below) return grade;
    }
    return ping_grades.back();
}

std::string ping_text(float ping) {
    // Only the text is rounded: 119.6 reads as 120ms, yet still gets the three bars of the band
    // below 120.
    return text_format("%.0fms", std::round(ping));
}

}  // namespace

float ping_width(const WidgetContext& context, float ping) {
    return ping < 0.0f ? bars_width
                       : ui_text_width(context, ping_text(ping)) + text_gap + bars_width;
}

void ping_bars_draw(const WidgetContext& context, Vec2 bottom_left, float ping, float alpha) {
    const Vec2 origin = vec2_round(bottom_left);
    const PingGrade& grade = ping_grade(ping);
    // A negative ping would pass as the best grade, so the lit count is forced to 0.
    const int lit = ping < 0.0f ? 0 : grade.bars;
    const Color unlit = color_scale_rgb(context.ui.dim_color, 0.5f);
    for (int bar = 0; bar < bar_count; ++bar) {
        // Heights are 2, 4, 6 and 8, measured upwards from the common bottom line.
        const float height = bar_growth * to_float(bar + 1);
        rect_draw(context.renderer,
                  {origin.x + bar_pitch * to_float(bar), origin.y - height, bar_width, height},
                  color_scale_alpha(bar < lit ? grade.color : unlit, alpha));
    }
}

float ping_indicator(const WidgetContext& context, Vec2 position, float ping, float alpha) {
    ping_bars_draw(context, {position.x, position.y + baseline}, ping, alpha);
    if (ping >= 0.0f) {
        ui_text_draw(context, ping_text(ping),
                     {std::round(position.x) + bars_width + text_gap, position.y},
                     color_scale_alpha(ping_grade(ping).color, alpha));
    }
    return ping_width(context, ping);
}
