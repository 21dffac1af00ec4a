// A real OpenGL 3.3 context in a window that needs no display, for tests that look at pixels.
//
//     Canvas canvas;
//     canvas.resources_load();
//     text_draw(canvas.fonts, canvas.renderer, "Hello", FontId::small, {});
//     const Picture picture = canvas.frame_finish();
//     EXPECT_EQ(picture.at(0, 2), color_pack(color_white));
//     picture.png_save("hello.png", 2);
#pragma once

#include <GL/glcorearb.h>
#include <SDL3/SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "present/render/font.hpp"
#include "present/render/renderer.hpp"
#include "present/resources.hpp"
#include "present/sheets/sheet_set.hpp"

/// Pixels as `color_pack` makes them, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels.at(y * width + x); }

    /// How many pixels are not black.
    int lit_count() const {
        return width * height -
               static_cast<int>(std::ranges::count(pixels, color_pack(color_black)));
    }

    bool png_save(const std::string& path, int zoom = 1) const {
        std::vector<std::uint32_t> zoomed;
        for (int y = 0; y < height * zoom; ++y) {
            for (int x = 0; x < width * zoom; ++x) zoomed.push_back(at(x / zoom, y / zoom));
        }
        return stbi_write_png(path.c_str(), width * zoom, height * zoom, 4, zoomed.data(), 0) != 0;
    }
};

template <typename Function>
Function gl_function(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

/// Reads from the framebuffer that is bound.
inline Picture framebuffer_read(int width, int height) {
    Picture picture = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    const auto pixels_read = gl_function<PFNGLREADPIXELSPROC>("glReadPixels");
    for (int y = 0; y < height; ++y) {
        pixels_read(0, height - 1 - y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    &picture.pixels[std::size_t(y) * width]);
    }
    return picture;
}

/// Mesa keeps a few allocations in its globals. Were it unloaded with the last window, the leak
/// checker would report them, so this keeps every library that is loaded now until the process
/// ends. No leak is suppressed.
inline void loaded_libraries_keep() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* library, std::size_t, void* list) {
            static_cast<std::vector<std::string>*>(list)->emplace_back(library->dlpi_name);
            return 0;
        },
        &paths);
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

/// SDL's video on the offscreen driver, with one window. One at a time.
class OffscreenWindow {
public:
    explicit OffscreenWindow(int width = canvas_width, int height = canvas_height) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
            window_ = SDL_CreateWindow("Test", width, height, SDL_WINDOW_OPENGL);
        }
        if (!window_) throw std::runtime_error(SDL_GetError());
        loaded_libraries_keep();
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;
    ~OffscreenWindow() {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* get() const { return window_; }

    /// What the last `frame_present` showed.
    Picture read() const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window_, &width, &height);
        gl_function<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_READ_FRAMEBUFFER, 0);
        return framebuffer_read(width, height);
    }

private:
    SDL_Window* window_ = nullptr;
};

/// Call `resources_load`, or `atlas_upload` after adding pictures of your own, before drawing.
struct Canvas {
    explicit Canvas(int window_width = canvas_width, int window_height = canvas_height)
        : window(window_width, window_height) {
        if (!renderer_init(renderer, window.get())) throw std::runtime_error(SDL_GetError());
        vsync_set(renderer, false);
    }

    /// The game's own fonts and sheets.
    void resources_load() {
        fonts_load(fonts, renderer.atlas, resources_folder());
        sheets_load(sheets, renderer.atlas, resources_folder());
        atlas_upload(renderer);
    }

    /// Presents the frame and gives its canvas.
    Picture frame_finish() {
        batch_flush(renderer);
        Picture picture = framebuffer_read(canvas_width, canvas_height);
        frame_present(renderer);
        return picture;
    }

    OffscreenWindow window;
    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
};
