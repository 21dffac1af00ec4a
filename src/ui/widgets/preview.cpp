/*
 * Draws an animated player figure with its fashion item, alone or as a card with texts. The card
 * measures title, figure and description first, centres the whole column vertically, then draws
 * downwards from the feet.
 */
#include "ui/widgets/preview.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "present/sheets/animation.hpp"
#include "present/sheets/fashion.hpp"
#include "ui/widgets/draw.hpp"

namespace {

constexpr std::string_view preview_animation = "Preview";

constexpr float card_half_width = 60.0f;  // px
constexpr float card_scale = 3.0f;
constexpr float title_gap = 4.0f;        // px
constexpr float description_gap = 8.0f;  // px
constexpr std::size_t max_line_length = 63;

/// The menus do not wait for the world, so the figure moves by the wall clock.
float preview_time(const Sheet& sheet) {
    const Animation* animation = animation_find(sheet, preview_animation);
    // A sheet without this animation is held at time 0.
    if (animation == nullptr) return 0.0f;
    const double seconds = static_cast<double>(SDL_GetTicks()) / SDL_MS_PER_SECOND;
    // Time counts in animation frames: at 10 fps, 12.5 s is frame 125, which in a loop of 8 is
    // frame 5. The remainder is taken in double, before narrowing, so long uptimes do not cost
    // precision.
    return static_cast<float>(std::fmod(seconds * sheet.fps, animation->length));
}

}  // namespace

void preview_sprite_draw(const WidgetContext& context, int fashion, Vec2 feet, Color color,
                         float scale) {
    const Sheet& sheet = context.sheets[SheetId::player];
    // One pose serves both draws, so the clock is read once and the item cannot run ahead of the
    // body.
    const AnimPose pose{.sheet = &sheet,
                        .animation = preview_animation,
                        .params = {.color = color, .position = feet, .scale = {scale, scale}},
                        .time = preview_time(sheet)};
    pose_draw(pose, context.renderer);
    fashion_draw(context.sheets, context.renderer, pose, fashion);
}

float preview_height_measure(const SheetSet& sheets, int fashion) {
    // The larger of the two, so an item that ends below the top of the head does not shorten the
    // figure.
    return std::max(fashion_height_measure(sheets, fashion),
                    animation_height_measure(sheets[SheetId::player], preview_animation));
}

void preview_card(const WidgetContext& context, std::string_view title,
                  std::string_view description, int fashion, const Box& box, Color color) {
    // With a title 10 high and a figure of 30, the feet lie 10 + 4 + 3 * 30 = 104 below the top.
    const float above_feet = ui_text_size(context, title).y + title_gap +
                             card_scale * preview_height_measure(context.sheets, fashion);
    const float description_height =
        description.empty() ? 0.0f : ui_text_size(context, description).y;
    // The gap counts even without a description, so such a column sits slightly above the middle.
    const float height = above_feet + description_gap + description_height;
    const Vec2 top = {box.x + box.w - card_half_width, std::round(box.y + (box.h - height) * 0.5f)};
    const Vec2 feet = {top.x, std::round(top.y + above_feet)};

    ui_text_draw_centred(context, title, top, color);
    preview_sprite_draw(context, fashion, feet, color, card_scale);
    float y = feet.y + description_gap;
    for (const std::string_view line : text_split(description, '\n')) {
        // Longer lines are cut, not wrapped.
        ui_text_draw_centred(context, line.substr(0, max_line_length), {top.x, y},
                             context.ui.dim_color);
        y += ui_line_height(context);
    }
}
