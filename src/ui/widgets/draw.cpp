/*
 * Builds the kit's shapes from plain rectangles: a progress bar is a frame with a fill on top, and
 * a frame is one rounded box inside another, so a change to the corner steps reaches all three.
 * Text is measured first, then placed or broken into rows by that measure.
 */
#include "ui/widgets/draw.hpp"

#include <cmath>

#include "base/text.hpp"

void rounded_box_draw(Renderer& renderer, const Box& box, Color color, float radius) {
    // A box 10 wide with radius 2 gets rows 6 and 8 wide at each end and a middle of 10. The
    // pieces do not overlap while the box is at least two radii high, so a translucent colour is
    // laid down once.
    for (int step = 0; to_float(step) < radius; ++step) {
        const float row = to_float(step);
        const float cut = radius - row;
        const float width = box.w - 2.0f * cut;
        rect_draw(renderer, {box.x + cut, box.y + row, width, 1.0f}, color);
        rect_draw(renderer, {box.x + cut, box.y + box.h - 1.0f - row, width, 1.0f}, color);
    }
    rect_draw(renderer, {box.x, box.y + radius, box.w, box.h - 2.0f * radius}, color);
}

void framed_box_draw(Renderer& renderer, const Box& box, Color color, float border,
                     float fill_alpha) {
    const Color fill = color_with_alpha(color_black, fill_alpha < 0.0f ? color.a : fill_alpha);
    rounded_box_draw(renderer, box, color, border);
    rounded_box_draw(renderer, box_inset(box, border), fill, border);
}

void progress_bar_draw(Renderer& renderer, const Box& box, float fraction, Color color,
                       float border) {
    framed_box_draw(renderer, box, color, border);
    Box filled = box_inset(box, border);
    // Whole pixels only: 0.256 of an inside 100 wide gives 26. The fraction is not clamped here,
    // so it must come in as 0 to 1.
    filled.w = std::round(fraction * filled.w);
    rect_draw(renderer, filled, color);
}

void ui_text_draw_centred(const WidgetContext& context, std::string_view text, Vec2 top_centre,
                          Color color, TextStyle style) {
    const float x = std::round(top_centre.x - ui_text_width(context, text, style) * 0.5f);
    ui_text_draw(context, text, {x, top_centre.y}, color, style);
}

void ui_text_draw_in(const WidgetContext& context, std::string_view text, const Box& box,
                     Color color, TextStyle style) {
    const Vec2 corner = box_centre(box) - ui_text_size(context, text, style) * 0.5f;
    ui_text_draw(context, text, vec2_round(corner), color, style);
}

std::vector<std::string> text_wrap(const Fonts& fonts, std::string_view text, float width) {
    const auto fits = [&](const std::string& row) {
        return text_measure(fonts, row, FontId::small, 1.0f).x <= width;
    };
    std::vector<std::string> rows;
    for (const std::string_view word : text_split(text, ' ')) {
        // Runs of spaces collapse, and a text without words gives no rows.
        if (word.empty()) continue;
        if (!rows.empty() && fits(rows.back() + ' ' + std::string(word))) {
            rows.back().append(" ").append(word);
            continue;
        }
        rows.emplace_back();
        for (const char character : word) {
            // Every row takes at least one character, even one wider than the limit, so no row is
            // left empty.
            if (!rows.back().empty() && !fits(rows.back() + character)) rows.emplace_back();
            rows.back() += character;
        }
    }
    return rows;
}
