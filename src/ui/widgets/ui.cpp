/*
 * Holds the state rules that widgets share: how faded they are, whether they react to the mouse,
 * and who owns the input.
 */
#include "ui/widgets/ui.hpp"

#include <SDL3/SDL_keyboard.h>

namespace {

constexpr float inactive_alpha = 0.4f;

}  // namespace

void interactive_set(Ui& ui, bool interactive, float alpha) {
    ui.interactive = interactive;
    ui.active = true;
    ui.draw_alpha = alpha;
}

float widget_alpha(const Ui& ui) {
    // Both factors apply: an inactive widget at a draw alpha of 0.5 gets 0.2.
    return ui.active ? ui.draw_alpha : inactive_alpha * ui.draw_alpha;
}

Color widget_color(const Ui& ui, bool bright) {
    return color_scale_alpha(bright ? ui.bright_color : ui.dim_color, widget_alpha(ui));
}

bool hover_test(const WidgetContext& context, const Box& box) {
    const Ui& ui = context.ui;
    return ui.interactive && ui.active && !ui.pad_navigation && mouse_over(context, box);
}

void hover_hint(const WidgetContext& context, std::string_view text, const Box& box) {
    Ui& ui = context.ui;
    // Unlike hover_test, this ignores the active flag, so a faded widget can still show its hint.
    // The last matching call in a frame wins.
    if (ui.interactive && !ui.pad_navigation && mouse_over(context, box)) ui.pending_hint = text;
}

void select_sound(const WidgetContext& context) {
    sound_play(context.sounds, SoundId::select);
}

void text_field_end(const WidgetContext& context) {
    context.ui.active_widget = nullptr;
    SDL_StopTextInput(context.window);
}

void widgets_frame_end(const WidgetContext& context) {
    // A widget that vanished while holding the input would otherwise keep focus_navigate blocked.
    // The claim is cleared below, so the holder must renew it every frame.
    if (context.ui.active_widget != nullptr && !context.ui.text_claimed) text_field_end(context);
    context.ui.text_claimed = false;
}
