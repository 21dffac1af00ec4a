// Any bytes as a sprite sheet, with the game's images at hand. What loads is also drawn.
#include "base/bytes.hpp"
#include "present/resources.hpp"
#include "present/sheets/fashion.hpp"
#include "renderer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Renderer& renderer = renderer_recycled();
    SheetSet set;
    Sheet& sheet = set.sheets[index_of(SheetId::player)];
    if (!sheet_parse(sheet, renderer.atlas, resources_folder(), bytes_text({data, size}))) return 0;
    set.sheets[index_of(SheetId::fashion)] = sheet;

    constexpr int item = 5;  // "Bow", a name short enough to be guessed
    for (const Animation& animation : sheet.animations) {
        for (const float time : {-1.0f, 0.0f, 1.5f, 1e9f}) {
            const AnimPose pose = {.sheet = &sheet, .animation = animation.name, .time = time};
            pose_draw(pose, renderer);
            fashion_draw(set, renderer, pose, item);
        }
        animation_height_measure(sheet, animation.name);
    }
    fashion_preview_draw(set, renderer, item, {}, color_white);
    fashion_height_measure(set, item);
    return 0;
}
