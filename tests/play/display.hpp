// An X server of the test's own, with a keyboard, a mouse and a screen that can be read.
#pragma once

#include <string>
#include <vector>

#include "play/picture.hpp"
#include "play/process.hpp"

class Display {
public:
    /// For a window of `scale` times the canvas, 1 or 2.
    explicit Display(int scale);

    /// The value for DISPLAY.
    const std::string& name() const { return name_; }

    Picture picture() const;

    /// Sends real input events. The arguments are xdotool's.
    void send(std::vector<std::string> arguments) const;

    void pointer_move(Point on_canvas);

private:
    int scale_;
    Point pointer_;
    TemporaryFolder folder_;
    Process server_;
    std::string name_;
};
