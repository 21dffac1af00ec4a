#include "play/display.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "base/canvas.hpp"
#include "base/text.hpp"

namespace {

// The size at which the game opens its window. So it stands in the top left corner, and no window
// manager is there to move it when it shrinks.
constexpr int screen_width = 2 * canvas_width;
constexpr int screen_height = 2 * canvas_height;

constexpr int crosshair_reach = 8;  // px

std::vector<std::string> server_command(const std::string& folder) {
    // The number of the display comes on the standard output, and warnings would get in its way.
    return {"sh", "-c",
            "exec Xvfb -displayfd 1 -screen 0 $0 -fbdir \"$1\" -nolisten tcp -noreset -nocursor -r "
            "2>/dev/null",
            text_format("%dx%dx24", screen_width, screen_height), folder};
}

}  // namespace

Display::Display(int scale)
    : scale_(scale), server_(server_command(folder_.path())), name_(":" + server_.line_after("")) {
    pointer_move({canvas_width - 1, 0});  // the keyboard follows the pointer
}

Picture Display::picture() const {
    // The server keeps its screen in this file: a header, and then the pixels up to the end.
    std::vector<std::uint32_t> screen(std::size_t{screen_width} * canvas_height * scale_);
    constexpr std::streamoff pixel_bytes = sizeof(std::uint32_t);
    std::ifstream dump(folder_.path() / "Xvfb_screen0", std::ios::binary);
    dump.seekg(-pixel_bytes * screen_width * screen_height, std::ios::end);
    dump.read(reinterpret_cast<char*>(screen.data()), pixel_bytes * std::ssize(screen));

    Picture picture(std::size_t{canvas_width} * canvas_height);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const std::uint32_t rgb = screen[(y * screen_width + x) * scale_];
            const bool under_crosshair = std::abs(x - pointer_.x) <= crosshair_reach &&
                                         std::abs(y - pointer_.y) <= crosshair_reach;
            picture[y * canvas_width + x] = (under_crosshair ? 0 : opaque) | (rgb & 0xFF) << 16 |
                                            (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
    }
    return picture;
}

void Display::send(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Process tool(std::move(arguments), {{"DISPLAY", name_}});
    if (tool.exit_status() != 0) throw std::runtime_error("xdotool failed: " + tool.output());
}

void Display::pointer_move(Point on_canvas) {
    pointer_ = on_canvas;
    send({"mousemove", std::to_string(on_canvas.x * scale_), std::to_string(on_canvas.y * scale_)});
}
