/*
 * Loads each sheet by its id, then points the fighters' animation players at the player sheet.
 */
#include "present/sheets/sheet_set.hpp"

void sheets_load(SheetSet& set, Atlas& atlas, std::string_view resources) {
    for (std::size_t id = 0; id < set.sheets.size(); ++id) {
        sheet_load(set.sheets[id], atlas, resources, sheet_names[id]);
    }
    for (AnimPlayer& player : set.players) player.sheet = &set[SheetId::player];
}
