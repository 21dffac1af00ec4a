// Orders to edit a fighter. They ride in its input, so they reach every peer's world in the same
// tick and roll back like any button press.
#pragma once

#include <cstdint>
#include <optional>

#include "world/items/items.hpp"

/// A packed `Command`: value in bits 0-4, slot in 5-9, kind in 10, operation in 11-13.
using CommandWord = std::int32_t;

constexpr CommandWord no_command = -1;

enum class CommandOp {
    equip,        ///< `slot` gets the item `value`, or `command_empty_item`
    slot_level,   ///< `slot` gets the level `value`
    item_level,   ///< the item `slot` gets the level `value`
    slot_counts,  ///< `slot` weapon slots and `value` trinket slots
    pvp,          ///< `value` 1 switches it on
    color,        ///< the player colour `value`
    forfeit,
    fashion,  ///< the fashion item `value`
};

/// The `value` of an equip command that empties the slot.
constexpr int command_empty_item = 31;

struct Command {
    CommandOp op = CommandOp::equip;
    ItemKind kind = ItemKind::weapon;
    int slot = 0;
    int value = 0;
};

namespace command_bits {
constexpr int field_mask = 31;
constexpr int slot_shift = 5;
constexpr int kind_shift = 10;
constexpr int op_shift = 11;
constexpr CommandWord max_word = 0x3FFF;
}  // namespace command_bits

/// `no_item` as the value packs to `command_empty_item`.
constexpr CommandWord command_pack(const Command& command) {
    using namespace command_bits;
    return static_cast<int>(command.op) << op_shift | static_cast<int>(command.kind) << kind_shift |
           (command.slot & field_mask) << slot_shift | (command.value & field_mask);
}

/// Nothing for a word that is no command.
constexpr std::optional<Command> command_unpack(CommandWord word) {
    using namespace command_bits;
    if (word < 0 || word > max_word) return std::nullopt;
    return Command{.op = static_cast<CommandOp>(word >> op_shift),
                   .kind = static_cast<ItemKind>(word >> kind_shift & 1),
                   .slot = word >> slot_shift & field_mask,
                   .value = word & field_mask};
}
