/*
 * Plays single frames of input against the pick panels and compares the commands queued on a
 * device with the expected ones. Nothing here carries those commands out, so the fighters keep
 * their items until a test changes them by hand, while the HUD's own picks last from frame to
 * frame. The last two tests measure drawn vertices instead.
 */
#include <utility>

#include "hud_fixture.hpp"
#include "ui/hud/picks/panels.hpp"
#include "ui/hud/players/cards.hpp"
#include "world/items/loadout.hpp"

namespace {

/// The keyboard's player and a gamepad's, picking both kinds into two slots each.
class PickPanels : public HudFixture {
protected:
    PickPanels() {
        match_set(2, MatchPhase::picks);
        match.pick_now = {true, true};
        world.fighters[1].is_bot = false;
        game.seats.devices[1] = first_pad_device;
        pad.claimed = true;
        for (Fighter& fighter : world_fighters(world)) {
            fighter_set_slot_counts(fighter, 2, 2);
            fighter.weapon_ids = fighter.trinket_ids = empty_item_slots;
        }
    }

    /// Draws the panels, and gives what that queued on the device.
    std::vector<CommandWord> frame(int device) {
        pick_panels_draw(context, 92.0f);
        const InputDevice& slot = input.device_slots[device];
        const std::vector queued(slot.commands.begin(), slot.commands.begin() + slot.command_count);
        // The commands are copied before this, because clearing the input also drops them. It
        // drops the pad's claim too, which has to be set again or the next frame would have no
        // gamepad.
        input = {};
        pad.claimed = true;
        return queued;
    }

    static std::vector<CommandWord> equip(ItemKind kind, int slot, ItemId item) {
        return {command_pack({.kind = kind, .slot = slot, .value = item})};
    }

    InputDevice& pad = input.device_slots[first_pad_device];
};

}  // namespace

TEST_F(PickPanels, GamepadDrivesOnlyItsOwnPanel) {
    pad.pressed_frame = pad_button_bit(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    pad.dirs_frame = nav_down | nav_right;
    EXPECT_TRUE(frame(first_pad_device).empty());
    EXPECT_EQ(hud.picks[0].kind, ItemKind::weapon);
    EXPECT_EQ(hud.picks[0].item, 0);

    // With slot 0 taken, the south button has to choose slot 1. That command is not applied, so
    // slot 0 is still the filled one when the east button empties a slot.
    world.fighters[1].trinket_ids[0] = trinket_wings;
    pad.pressed_frame = pad_button_bit(SDL_GAMEPAD_BUTTON_SOUTH);
    EXPECT_EQ(frame(first_pad_device), equip(ItemKind::trinket, 1, 10));
    pad.pressed_frame = pad_button_bit(SDL_GAMEPAD_BUTTON_EAST);
    EXPECT_EQ(frame(first_pad_device), equip(ItemKind::trinket, 0, no_item));
}

TEST_F(PickPanels, MouseAndDigitsFillAndEmptySlots) {
    // Both slots are full, so the clicked hammer replaces the last one, slot 1.
    world.fighters[0].weapon_ids = {weapon_fist, weapon_bow};
    input.mouse_canvas = {90.0f, 120.0f};  // the third cell
    input.left_click = true;
    EXPECT_EQ(frame(keyboard_device), equip(ItemKind::weapon, 1, weapon_hammer));

    // The click is gone from the input by now; the hammer comes from the pick kept in the HUD
    // state. Digits count from 0, so 2 lies past the two slots and queues nothing.
    input.digit_frame = 0;
    EXPECT_EQ(frame(keyboard_device), equip(ItemKind::weapon, 0, weapon_hammer));
    input.digit_frame = 2;
    EXPECT_TRUE(frame(keyboard_device).empty());

    input.mouse_canvas = {55.0f, 225.0f};  // the second slot
    input.right_click = true;
    EXPECT_EQ(frame(keyboard_device), equip(ItemKind::weapon, 1, no_item));
}

TEST_F(PickPanels, LongNameStaysOnItsPlayersCard) {
    game.profile.name = std::string(max_name_length, 'W');
    world.count = device_count;
    for (int slot = 0; slot < device_count; ++slot) {
        world.fighters[slot].is_bot = false;
        game.seats.devices[slot] = slot;
    }
    game.seats.local_slot = device_count - 1;
    player_cards_draw(context);
    for (const Vertex& vertex : game.renderer.vertices) ASSERT_LE(vertex.position.x, 632.0f);
}

TEST_F(PickPanels, EveryonesSlotsStayInsideTheirPanel) {
    for (int players = 2; players <= device_count; ++players) {
        world.count = players;
        for (int slot = 0; slot < players; ++slot) {
            world.fighters[slot].is_bot = false;
            game.seats.devices[slot] = slot;
        }
        // Vertices pile up over frames, so the last round's must go. The check for an empty list
        // keeps the loop below from passing without looking at anything.
        game.renderer.vertices.clear();
        frame(keyboard_device);
        ASSERT_FALSE(game.renderer.vertices.empty());
        for (const Vertex& vertex : game.renderer.vertices)
            ASSERT_LE(vertex.position.y, 352.0f) << players;
    }
}
