/*
 * Lays out the rows for rebinding actions and for the gamepad's options inside a form that the
 * caller has begun. The buttons edit the bindings in the input state directly and raise its
 * `bindings_changed` flag, which the page turns into a dirty profile once all its rows are done.
 * Rebinding spans several frames: a click only notes which action and column are waiting for a
 * key.
 */
#include "ui/menu/controls_page.hpp"

#include <utility>

#include "input/queries.hpp"
#include "profile/apply.hpp"
#include "ui/widgets/focus.hpp"

namespace {

constexpr float column_gap = 6.0f;       // px
constexpr float binding_width = 116.0f;  // px
constexpr float deadzone_step = 5.0f;    // %

Box binding_cell(const Form& form, const Box& row, BindingColumn column) {
    // The gamepad's column starts 122 px after the keyboard's.
    const float offset = column == BindingColumn::pad ? binding_width + column_gap : 0.0f;
    return row_part(row, form.label_width + offset, binding_width);
}

void heading_row(const Form& form, const Box& row) {
    const UiContext& context = form.context;
    Input& input = context.input;
    const Box reset = row_part(row, 0.0f, form.label_width - column_gap);
    hover_hint(context, "Resets every binding.", reset);
    // The flag's address only serves to tell this button from the others.
    if (button(context, "Default", reset, {&input.bindings_changed})) {
        input.bindings = bindings_default();
        input.bindings_changed = true;
    }
    label(context, "Keyboard", box_corner(binding_cell(form, row, BindingColumn::key)));
    label(context, "Gamepad", box_corner(binding_cell(form, row, BindingColumn::pad)));
}

/// A click starts a capture, which the next poll of the input completes.
void binding_button(const UiContext& context, Action action, BindingColumn column, const Box& box) {
    Input& input = context.input;
    InputCode& code = binding_code(input.bindings[index_of(action)], column);
    // Action and column must both match, so that one cell of the row shows "Press..." and not its
    // neighbour too.
    const bool capturing = input.rebind_action == action && input.rebind_column == column;
    hover_hint(context, "Click to rebind.\nRight-click to clear.", box);
    // The address of the code identifies the button. It stays the same while the caption changes,
    // and the focus test below must use the same one.
    if (button(context, capturing ? "Press..." : input_code_name(code, column), box, {&code})) {
        input.rebind_action = action;
        input.rebind_column = column;
    }

    // The gamepad clears the cell that has the focus, while the mouse clears the one under the
    // pointer. The two may be different cells.
    const bool cleared_by_pad = focus_test(context.ui, {&code}) &&
                                pad_button_pressed(input, keyboard_device, SDL_GAMEPAD_BUTTON_WEST);
    if (cleared_by_pad || (input.right_click && mouse_over(context, box))) {
        code = code_unbound;
        input.bindings_changed = true;
    }
}

void action_row(const Form& form, const ActionDef& action, const Box& row) {
    hover_hint(form.context, action.help, row_part(row, 0.0f, form.label_width));
    label(form.context, action.label, box_corner(row));
    for (const BindingColumn column : {BindingColumn::key, BindingColumn::pad}) {
        binding_button(form.context, action.action, column, binding_cell(form, row, column));
    }
}

void gamepad_rows(const Form& form) {
    const UiContext& context = form.context;
    Profile& profile = context.profile;
    // The empty label keeps the checkbox in the column of the controls.
    if (const auto field = form_field(form, "")) {
        hover_hint(context, "Shakes your gamepad\nwhen you're hit.",
                   row_part(*field, 0.0f, form_cell_width));
        // `|=` keeps a change that was noted earlier. The checkbox stands on its right-hand side
        // and so runs whether or not the profile is already dirty.
        profile.dirty |= checkbox(context, "Rumble", profile.rumble, box_corner(*field));
    }
    if (form_spinner(form, "Stick Deadzone",
                     "How far the aim stick\nleans before it aims.\nRaise it if it drifts.",
                     profile.stick_deadzone,
                     {.range = {0.0f, max_stick_deadzone}, .step = deadzone_step, .unit = "%"})) {
        // The spinner writes to the profile alone, so the new value is then applied to the input
        // as well.
        dead_zone_apply(profile, context.input);
        profile.dirty = true;
    }
}

}  // namespace

void controls_page(const Form& form) {
    form_header(form, "Controls");
    if (const auto row = form_row(form)) heading_row(form, *row);
    for (const ActionDef& action : action_table) {
        if (const auto row = form_row(form)) action_row(form, action, *row);
    }
    gamepad_rows(form);
    // Takes the flag and lowers it in one go, so that one change marks the profile once. This
    // comes after the rows, so that their clicks count in the same frame.
    form.context.profile.dirty |= std::exchange(form.context.input.bindings_changed, false);
}
