/*
 * Appends command words to a device's queue, checking no_device before it can become an index, and
 * names a control from the binding column that device 0's aim flag selects.
 */
#include "input/input.hpp"

#include "base/array.hpp"

void command_push(Input& input, int device, CommandWord word) {
    if (device == no_device) return;
    InputDevice& queue = input.device_slots[device];
    if (queue.command_count < max_queued_commands) queue.commands[queue.command_count++] = word;
}

std::string binding_name(const Input& input, Action action) {
    const Binding& binding = input.bindings[index_of(action)];
    return input.device_slots[keyboard_device].aim_from_stick
               ? input_code_name(binding.pad_code, BindingColumn::pad)
               : input_code_name(binding.key_code, BindingColumn::key);
}
