// Any bytes as a font, with the game's images at hand, and then as a text to draw in that font.
#include "base/array.hpp"
#include "base/bytes.hpp"
#include "present/render/text.hpp"
#include "present/resources.hpp"
#include "renderer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = bytes_text({data, size});
    Renderer& renderer = renderer_recycled();
    Fonts fonts;
    font_parse(fonts[index_of(FontId::small)], renderer.atlas, resources_folder(), text);
    text_draw(fonts, renderer, text, FontId::small, {.scale = {2.0f, 2.0f}});
    text_box_measure(fonts, {text, "", text}, FontId::small);
    return 0;
}
