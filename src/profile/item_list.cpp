/*
 * Turns rows of items into text and back, shifting levels between the file's count from 1 and the
 * program's from 0. Both parsers go through `entries_parse` and both writers through `entry_text`.
 * In a slot list the position of an entry is its slot, while in a level list the name alone
 * decides where the level goes.
 */
#include "profile/item_list.hpp"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text.hpp"

namespace {

struct Entry {
    ItemId id = no_item;
    std::optional<int> level;  ///< only for a known item
};

Entry entry_parse(std::string_view text, ItemKind kind) {
    const auto pair = text_cut(text, ':');
    Entry entry{.id = item_find(kind, pair ? pair->before : text)};
    if (entry.id != no_item && pair) {
        // Read as the settings' other numbers are; clamped before the shift, which cannot overflow.
        const int level = SDL_atoi(std::string(pair->after).c_str());
        // "Sword:3" gives 2. A level of 0, a negative one or text without digits is raised to 1
        // first and so gives 0.
        entry.level = std::clamp(level, 1, item_level_count) - 1;
    }
    return entry;
}

std::vector<Entry> entries_parse(std::string_view text, ItemKind kind, int limit) {
    std::vector<Entry> entries;
    for (const std::string_view piece : text_split(text, ',')) {
        // Empty and unknown pieces count towards the limit too, since in a slot list they hold a
        // place.
        if (std::ssize(entries) == limit) break;
        entries.push_back(entry_parse(piece, kind));
    }
    return entries;
}

std::string entry_text(ItemKind kind, ItemId id, int level) {
    if (id == no_item) return "";
    return std::string(item_name(kind, id)) + ':' + std::to_string(level + 1);
}

}  // namespace

void slot_list_parse(std::string_view text, ItemKind kind, SavedSlots& slots) {
    slots.count = 0;
    for (const Entry& entry : entries_parse(text, kind, max_item_slots)) {
        slots.ids[slots.count] = entry.id;
        // Without a level the slot keeps the one that `slots` already had, such as `owned_level`
        // in a fresh `SandboxFighter`.
        if (entry.level) slots.levels[slots.count] = *entry.level;
        ++slots.count;
    }
}

std::string slot_list_text(ItemKind kind, const SavedSlots& slots) {
    std::string text;
    for (int slot = 0; slot < slots.count; ++slot) {
        if (slot > 0) text += ',';
        text += entry_text(kind, slots.ids[slot], slots.levels[slot]);
    }
    return text;
}

void level_list_parse(std::string_view text, ItemKind kind, std::span<std::int32_t> levels) {
    for (const Entry& entry : entries_parse(text, kind, item_id_count(kind))) {
        // An item named twice ends with its later level, and one not named keeps what it had.
        if (entry.level) levels[entry.id] = *entry.level;
    }
}

std::string level_list_text(ItemKind kind, std::span<const std::int32_t> levels) {
    std::string text;
    for (ItemId id = 0; id < item_id_count(kind); ++id) {
        if (id > 0) text += ',';
        text += entry_text(kind, id, levels[id]);
    }
    return text;
}
