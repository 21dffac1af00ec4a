// Everything is drawn as triangles in one batch, onto a small canvas that is shown letterboxed in
// the window. Until `renderer_init` gives it a window, a renderer builds its vertices all the same
// and drops them at each flush, so drawing code runs in tests and benchmarks without OpenGL.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/canvas.hpp"
#include "base/vec2.hpp"
#include "present/render/atlas.hpp"
#include "present/render/color.hpp"
#include "present/render/transform.hpp"

struct SDL_Window;
class Gpu;

/// The layout of the vertex buffer.
struct Vertex {
    Vec2 position;            ///< canvas px
    Vec2 uv;                  ///< 0..1 across the texture
    std::uint32_t color = 0;  ///< from `color_pack`
    float flash = 0.0f;       ///< 0 is texel times colour, 1 is the flat colour
};

/// Must be destroyed before its window.
struct Renderer {
    Renderer();
    ~Renderer();

    Vec2 view_offset;  ///< the camera: subtracted from every position that is drawn
    Atlas atlas;
    std::vector<Vertex> vertices;  ///< drawn since the last flush
    int flush_count = 0;           ///< one for each draw call so far
    std::unique_ptr<Gpu> gpu;
};

/// Makes the OpenGL 3.3 context of a window created with SDL_WINDOW_OPENGL.
[[nodiscard]] bool renderer_init(Renderer& renderer, SDL_Window* window);

void vsync_set(Renderer& renderer, bool on);

/// Call once, when every font and sheet is loaded. The atlas takes no images afterwards.
void atlas_upload(Renderer& renderer);

/// Whole pixels from `first` up to, but without, `end`.
struct PixelRun {
    int first = 0;
    int end = 0;
};

/// The columns or rows of the canvas that a stretch between two canvas coordinates touches; none
/// for NaN. What is drawn pixel by pixel walks these, so that no shape is too large to draw.
PixelRun canvas_run(float low, float high, int canvas_side);

/// Adds a part of the atlas. The transform places its pixels, counted from its top-left corner.
void quad_push(Renderer& renderer, AtlasRect source, Color color, float flash,
               const Transform& transform);

/// Makes sure that the batch has room for so many more vertices.
void batch_reserve(Renderer& renderer, int vertex_count);

/// Draws and empties the batch.
void batch_flush(Renderer& renderer);

/// What is drawn between these two fades as one picture: its parts do not shine through each
/// other. Pairs do not nest.
void overlay_begin(Renderer& renderer);
void overlay_end(Renderer& renderer, float alpha);

/// Shows the canvas in the window and starts the next frame.
void frame_present(Renderer& renderer);
