// Widgets that edit a text or a number, and hold the input while they are typed into or dragged.
// Each goes by the address of its value, and returns true when that changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/range.hpp"
#include "ui/widgets/ui.hpp"

enum class TextEcho { plain, masked };

/// Takes printable ASCII. True also when what was typed did not fit.
bool text_field(const WidgetContext& context, std::string& text, std::size_t max_length,
                const Box& box, TextEcho echo = TextEcho::plain);

/// Applies this frame's backspaces, then its printable characters as far as they fit.
void typing_apply(const Input& input, std::string& text, std::size_t max_length);

/// The blinking cursor of a text that ends at x, in the middle of the row's height.
void text_cursor_draw(const WidgetContext& context, float x, const Box& row, Color color);

/// A value in 0..1, in multiples of `step`.
bool slider(const WidgetContext& context, float& value, const Box& box, float step);

struct SpinnerFormat {
    Range<float> range;
    float step = 1.0f;
    std::string_view zero_text;  ///< shown in place of 0, unless empty
    std::string_view unit;       ///< follows the number
};

/// A number between a minus and a plus button, which can also be typed.
bool spinner(const WidgetContext& context, float& value, const void* identity, const Box& box,
             const SpinnerFormat& format);

inline bool spinner_float(const WidgetContext& context, float& value, const Box& box,
                          const SpinnerFormat& format) {
    return spinner(context, value, &value, box, format);
}

bool spinner_int(const WidgetContext& context, int& value, const Box& box,
                 const SpinnerFormat& format);
