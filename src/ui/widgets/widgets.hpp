// Labels, buttons and choices. A widget that the player activates acts in the same call, so what
// it draws already shows the new state.
#pragma once

#include <string_view>

#include "ui/widgets/draw.hpp"
#include "ui/widgets/ui.hpp"

constexpr float widget_height = 14.0f;   // px
constexpr float widget_text_top = 1.0f;  // px from a widget's top to its text's

void label(const WidgetContext& context, std::string_view text, Vec2 position);

/// A title between two lines.
void section_header(const WidgetContext& context, std::string_view text, const Box& box);

/// A section header that folds. True when activated: the caller flips `open`.
bool fold_header(const WidgetContext& context, std::string_view text, bool open, const Box& box);

/// True when activated. Without an identity it goes by its caption's address, which will do only
/// for a literal that no other button of the page shares.
bool button(const WidgetContext& context, std::string_view caption, const Box& box,
            WidgetId id = {});

/// Opens the address in the player's browser.
void hyperlink(const WidgetContext& context, std::string_view text, const char* url, Vec2 position);

// Widgets that do not keep their value: each returns true when the player changes it.

bool checkbox_toggle(const WidgetContext& context, std::string_view text, WidgetId id, bool checked,
                     Vec2 position);
bool radio_choose(const WidgetContext& context, std::string_view text, WidgetId id, bool chosen,
                  Vec2 position);
bool option_choose(const WidgetContext& context, WidgetId id, bool chosen, const Box& box);

// The same over a variable, which is also their identity.

/// `Bool` is a bool or a `Flag`.
template <typename Bool>
bool checkbox(const WidgetContext& context, std::string_view text, Bool& value, Vec2 position) {
    const bool toggled = checkbox_toggle(context, text, {&value}, value, position);
    if (toggled) value = !value;
    return toggled;
}

template <typename Value>
bool radio(const WidgetContext& context, std::string_view text, Value& value, Value choice,
           Vec2 position) {
    const WidgetId id{&value, static_cast<int>(choice)};
    const bool changed = radio_choose(context, text, id, value == choice, position);
    if (changed) value = choice;
    return changed;
}

/// An empty frame: the caller draws the choice inside it.
template <typename Value>
bool option(const WidgetContext& context, Value& value, Value choice, const Box& box) {
    const bool changed =
        option_choose(context, {&value, static_cast<int>(choice)}, value == choice, box);
    if (changed) value = choice;
    return changed;
}

bool color_option(const WidgetContext& context, int& value, int choice, const Box& box,
                  Color swatch);
