// The game's own resources hold everything that its code asks for by name.
#include "present/resources.hpp"

#include <gtest/gtest.h>

#include "present/audio/sound.hpp"
#include "present/render/text.hpp"
#include "present/sheets/fashion.hpp"
#include "support/log.hpp"
#include "world/items/items.hpp"
#include "world/sound_id.hpp"

namespace {

// The list serves twice: as the animations that the player sheet has to hold and as the poses in
// which each fashion item has to show. A name added here is therefore demanded of both.
constexpr std::array poses = {"Idle",   "Walk Right", "Walk Left", "Crawl Right", "Crawl Left",
                              "Crouch", "Jump",       "Fall",      "Slide",       "Kick",
                              "Roll",   "Hurt",       "Preview"};

// GoogleTest builds a fresh fixture for each test, so every test loads the fonts and sheets anew
// and starts with its own atlas and log.
struct Resources : testing::Test {
    Resources() {
        // Fonts and sheets go into the renderer's one atlas, so they have to fit in it together.
        fonts_load(fonts, renderer.atlas, resources_folder());
        sheets_load(sheets, renderer.atlas, resources_folder());
    }

    /// Whether what was drawn since the last call shows any pixel of the atlas.
    bool something_drawn() {
        // A quad is six vertices, and the first and third hold opposite corners of its atlas
        // rectangle. Scaling their uv by atlas_size gives pixels, with the far edge left out. A
        // quad with no area, or with its corners the other way round, scans nothing.
        bool found = false;
        for (std::size_t i = 0; i < renderer.vertices.size(); i += 6) {
            const Vec2 first = renderer.vertices[i].uv * atlas_size;
            const Vec2 last = renderer.vertices[i + 2].uv * atlas_size;
            for (int y = float_to_int(first.y); y < float_to_int(last.y); ++y) {
                for (int x = float_to_int(first.x); x < float_to_int(last.x); ++x) {
                    found |= renderer.atlas.pixels.at(y * atlas_size + x) >> 24 != 0;
                }
            }
        }
        // Without this flush, the quads of one name would still be in the batch when the next is
        // checked, and a blank animation would pass on its predecessor's pixels.
        batch_flush(renderer);
        return found;
    }

    // Each name is drawn at 0 only, so this proves that an animation exists and begins with
    // something visible, not that its later frames do.
    void animations_expect(SheetId sheet, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            animation_draw(sheets[sheet], renderer, name, 0, {});
            EXPECT_TRUE(something_drawn()) << name << " in " << sheet_names[index_of(sheet)];
        }
    }

    // A missing animation counts as 0 long. Two missing ones would compare equal, so names whose
    // lengths are compared should also be drawn.
    int length(SheetId sheet, std::string_view name) const {
        const Animation* animation = animation_find(sheets[sheet], name);
        return animation ? animation->length : 0;
    }

    // Members are built before the constructor's body runs, so the log already listens while the
    // fonts and sheets load.
    LogCapture log;
    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
};

TEST_F(Resources, AllLoadAndFitTheAtlas) {
    for (const std::string_view name : sound_names) {
        // The loaded sound is dropped, as a failure is looked for in the log alone.
        sound_load(resource_path(resources_folder(), "sfx/").append(name).append(".ogg"));
    }
    // The log also covers the fixture's own loading of fonts and sheets, so a complaint about
    // those fails here too.
    EXPECT_EQ(log.take(), "");
}

TEST_F(Resources, HoldEveryNamedAnimation) {
    animations_expect(SheetId::dummy, {"Idle"});
    animations_expect(SheetId::effects,
                      {"Arrow", "Bolt", "Bullet", "Slug", "Rocket", "Grenade", "Mine", "Flame",
                       "Wisp", "Punch", "Uppercut", "Slash", "Flail Ball", "Chain", "Whip Tip"});
    animations_expect(SheetId::player, {poses.begin(), poses.end()});
    animations_expect(SheetId::tiles, {"Platform", "Block", "Pit", "Finish", "Wall"});
    animations_expect(SheetId::modes, {"Deathmatch", "Race"});
    animations_expect(SheetId::ui,
                      {"Crosshair", "Arrow", "Chevron", "Chevron Small", "Chevron Tiny"});
    animations_expect(SheetId::weapons, {"Whip Base", "Grapple Base", "Grapple Tip"});

    // Of these, the frame number picks a variant.
    EXPECT_EQ(length(SheetId::tiles, "Wall"), 16);
    EXPECT_EQ(length(SheetId::tiles, "Platform"), 4);
    EXPECT_EQ(length(SheetId::tiles, "Block"), 3);
    // A fighter that turns round keeps its stride.
    EXPECT_EQ(length(SheetId::player, "Walk Left"), length(SheetId::player, "Walk Right"));
    EXPECT_EQ(length(SheetId::player, "Crawl Left"), length(SheetId::player, "Crawl Right"));
}

TEST_F(Resources, HoldEveryItemsIconsAndEveryWeaponInHand) {
    for (const ItemKind kind : item_kinds) {
        const bool weapon = kind == ItemKind::weapon;
        for (ItemId id = 0; id < item_id_count(kind); ++id) {
            const std::string name(item_name(kind, id));
            // An item needs three icons. One called "X" is looked up as "X", "X Small" and "X
            // Tiny".
            animations_expect(weapon ? SheetId::weapon_icons : SheetId::trinkets,
                              {name, name + " Small", name + " Tiny"});
            if (weapon) animations_expect(SheetId::weapons, {name});
        }
    }
}

TEST_F(Resources, EveryFashionItemShowsInEveryPose) {
    // Item 0 is passed over, and the last one, max_fashion_item, is included.
    for (int item = 1; item <= max_fashion_item; ++item) {
        for (const char* pose : poses) {
            fashion_draw(sheets, renderer, {&sheets[SheetId::player], pose}, item);
            EXPECT_TRUE(something_drawn()) << fashion_items[item] << " in " << pose;
        }
    }
}

TEST_F(Resources, EveryFontHasEveryCharacterThatTheGameWrites) {
    std::vector<std::string> characters = {"°", "→"};
    // These are the 94 visible ASCII characters. The space draws no pixel, so it is left out here
    // and its width is measured below instead.
    for (char character = '!'; character <= '~'; ++character) characters.emplace_back(1, character);
    for (const FontId font : {FontId::tiny, FontId::small, FontId::big, FontId::huge}) {
        EXPECT_EQ(font_pick(fonts, font, 1).font, font) << "another font has the same scale";
        EXPECT_GT(text_measure(fonts, " ", font).x, 0.0f);
        for (const std::string& character : characters) {
            text_draw(fonts, renderer, character, font, {});
            EXPECT_TRUE(something_drawn()) << character << " in " << font_names[index_of(font)];
        }
    }
}

}  // namespace
