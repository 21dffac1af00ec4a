// The core of the widget kit. The interface is immediate-mode: a widget is a function, called in
// every frame in which it should exist, that draws it and says whether the player used it. The
// caller keeps the values; `Ui` keeps only what must outlive a frame.
#pragma once

#include <SDL3/SDL_video.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/box.hpp"
#include "input/input.hpp"
#include "present/audio/sound_player.hpp"
#include "present/render/font.hpp"
#include "present/render/renderer.hpp"
#include "present/sheets/sheet_set.hpp"

/// Tells a widget from all others, frame after frame: the address of something that lasts, such as
/// the value that it edits, and which of that value's choices it stands for.
struct WidgetId {
    const void* address = nullptr;
    int sub_id = 0;

    friend bool operator==(WidgetId, WidgetId) = default;
};

/// A widget that the arrow keys or a gamepad can reach.
struct FocusEntry {
    Box box;
    WidgetId id;
    bool value_widget = false;   ///< left and right change its value and leave the focus on it
    bool default_focus = false;  ///< it takes the focus when the focused widget is gone
};

/// More widgets than any screen shows. Those past it cannot take the focus.
constexpr std::size_t max_focus_entries = 256;

struct FocusList {
    std::array<FocusEntry, max_focus_entries> entries;
    std::size_t count = 0;
};

struct Focus {
    WidgetId id;
    Box box;                         ///< where the focused widget was last drawn
    std::array<FocusList, 2> lists;  ///< this frame's widgets and the last frame's
    std::size_t current_list = 0;
    std::uint32_t pending_dir = 0;  ///< a move up or down that found no widget in this frame
    std::uint32_t retry_dirs = 0;   ///< such a move, to try again now that the page has scrolled
    Box scroll_view;                ///< of the scroll area that holds the focus
    std::uint32_t scroll_dirs = 0;  ///< the ways in which that area has more to show
    bool registering = false;
    bool scroll_moved = false;
};

struct Ui {
    Color bright_color = color_white;
    Color dim_color = color_scale_rgb(color_white, 128.0f / 255.0f);
    float draw_alpha = 1.0f;
    bool interactive = false;  ///< off, no widget reacts
    bool active = true;        ///< off, the widgets drawn next are faded and do not react

    Focus focus;
    bool pad_navigation = false;  ///< keys or a gamepad are in use, and the mouse is ignored
    bool confirm = false;         ///< Return or A was pressed in this frame
    int value_step = 0;           ///< -1 or 1 when left or right was pressed on a value widget

    const void* active_widget = nullptr;  ///< the one that is being typed into or dragged
    bool text_claimed = false;            ///< that widget was drawn in this frame
    std::string spinner_text;
    std::string pending_hint;  ///< to show beside the mouse at the end of the frame
};

/// All that a widget needs of the program.
struct WidgetContext {
    Ui& ui;
    Input& input;
    Renderer& renderer;
    const Fonts& fonts;
    const SheetSet& sheets;
    SoundPlayer& sounds;
    SDL_Window* window = nullptr;
};

/// Also makes the widgets active.
void interactive_set(Ui& ui, bool interactive, float alpha);

inline void active_set(Ui& ui, bool active) {
    ui.active = active;
}

/// The opacity of the widgets drawn next.
float widget_alpha(const Ui& ui);

/// The bright or the dim colour, at that opacity.
Color widget_color(const Ui& ui, bool bright);

/// Whether the mouse is in the box, whatever the state of the kit.
inline bool mouse_over(const WidgetContext& context, const Box& box) {
    return box_contains(box, context.input.mouse_canvas);
}

/// Whether the mouse is in the box, and a widget there would react to it.
bool hover_test(const WidgetContext& context, const Box& box);

/// Asks for a hint beside the mouse while it is in the box.
void hover_hint(const WidgetContext& context, std::string_view text, const Box& box);

/// How the player is treating a widget in this frame.
struct WidgetState {
    bool hovered = false;
    bool focused = false;
    bool activated = false;  ///< clicked, or confirmed while focused

    bool highlighted() const { return hovered || focused; }
};

/// The tick that answers every selection.
void select_sound(const WidgetContext& context);

inline bool text_field_active(const Ui& ui, const std::string& text) {
    return ui.active_widget == &text;
}

/// Takes the input from the widget that holds it, and gives the keyboard back to the game.
void text_field_end(const WidgetContext& context);

/// The last call of a frame: a widget that holds the input but was not drawn loses it.
void widgets_frame_end(const WidgetContext& context);
