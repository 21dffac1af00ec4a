/*
 * Gathers the vertices of all drawing in one vector and passes them to the `Gpu` when the batch is
 * full, when the target changes and when the frame ends. Drawing order is kept, so later shapes
 * cover earlier ones. Vertices are stored in canvas pixels with the view offset already
 * subtracted, so a change of `view_offset` affects what is pushed after it and not what is
 * waiting.
 */
#include "present/render/renderer.hpp"

#include <array>
#include <cmath>

#include "base/range.hpp"
#include "present/render/gpu.hpp"

namespace {

constexpr int vertices_per_quad = 6;
constexpr int batch_capacity = 16384 * vertices_per_quad;

using Quad = std::array<Vertex, vertices_per_quad>;

/// Two triangles. The corners go clockwise from the one that shows `uv_first`; the third shows
/// `uv_last`.
Quad quad_make(const std::array<Vec2, 4>& corners, Vec2 uv_first, Vec2 uv_last, Color color,
               float flash) {
    const std::uint32_t packed = color_pack(color);
    const Vertex first = {corners[0], uv_first, packed, flash};
    const Vertex second = {corners[1], {uv_last.x, uv_first.y}, packed, flash};
    const Vertex third = {corners[2], uv_last, packed, flash};
    const Vertex fourth = {corners[3], {uv_first.x, uv_last.y}, packed, flash};
    // Both triangles share the diagonal from the first corner to the third.
    return {first, second, third, first, third, fourth};
}

}  // namespace

Renderer::Renderer() {
    // Clearing a vector keeps its capacity, so pushes that go through `batch_reserve` do not
    // reallocate.
    vertices.reserve(batch_capacity);
}

// Defined here because `unique_ptr` needs the complete `Gpu` type to destroy it.
Renderer::~Renderer() = default;

bool renderer_init(Renderer& renderer, SDL_Window* window) {
    renderer.gpu = Gpu::create(window);
    vsync_set(renderer, true);
    return renderer.gpu != nullptr;
}

void vsync_set(Renderer& renderer, bool on) {
    if (renderer.gpu) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void atlas_upload(Renderer& renderer) {
    if (renderer.gpu) renderer.gpu->atlas_upload(renderer.atlas.pixels);
    // Assigning a new vector gives the memory back, which `clear` would not do.
    renderer.atlas.pixels = std::vector<std::uint32_t>();
}

PixelRun canvas_run(float low, float high, int canvas_side) {
    // Written as a negation so that NaN on either side also gives the empty run.
    if (!(low <= high)) return {};
    const Range<float> canvas = {0.0f, to_float(canvas_side)};
    // Clamping comes before the conversion, which keeps huge or infinite values within the range
    // of an int. A stretch from 2.3 to 5.1 gives 2 up to 6, so pixels 2 to 5.
    return {float_to_int(std::floor(canvas.clamp(low))),
            float_to_int(std::ceil(canvas.clamp(high)))};
}

void quad_push(Renderer& renderer, AtlasRect source, Color color, float flash,
               const Transform& transform) {
    batch_reserve(renderer, vertices_per_quad);
    const auto corner = [&](float x, float y) {
        return transform_point(transform, {x, y}) - renderer.view_offset;
    };
    const Quad quad =
        quad_make({corner(0.0f, 0.0f), corner(source.w, 0.0f), corner(source.w, source.h),
                   corner(0.0f, source.h)},
                  Vec2{source.x, source.y} / atlas_size,
                  Vec2{source.x + source.w, source.y + source.h} / atlas_size, color, flash);
    renderer.vertices.insert(renderer.vertices.end(), quad.begin(), quad.end());
}

void batch_reserve(Renderer& renderer, int vertex_count) {
    // A batch that would be exactly full is still allowed: with 98298 of 98304 vertices, one more
    // quad fits without a flush.
    if (std::ssize(renderer.vertices) > batch_capacity - vertex_count) batch_flush(renderer);
}

void batch_flush(Renderer& renderer) {
    if (renderer.gpu) renderer.gpu->triangles_draw(renderer.vertices);
    renderer.vertices.clear();
    ++renderer.flush_count;
}

void overlay_begin(Renderer& renderer) {
    // What was batched earlier belongs on the canvas, so it must be drawn before the overlay
    // opens.
    batch_flush(renderer);
    if (renderer.gpu) renderer.gpu->overlay_begin();
}

void overlay_end(Renderer& renderer, float alpha) {
    // The overlay is still open here, so the remaining vertices land in it before it is used as a
    // texture.
    batch_flush(renderer);
    // A texture that was drawn into has its bottom row first. Its colours are premultiplied, so
    // fading scales all four channels.
    const Quad whole_canvas =
        quad_make({{{0.0f, 0.0f}, {canvas_size.x, 0.0f}, canvas_size, {0.0f, canvas_size.y}}},
                  {0.0f, 1.0f}, {1.0f, 0.0f}, {alpha, alpha, alpha, alpha}, 0.0f);
    if (renderer.gpu) renderer.gpu->overlay_end(whole_canvas);
    // This quad bypasses `batch_flush`, so its draw call is counted here.
    ++renderer.flush_count;
}

void frame_present(Renderer& renderer) {
    batch_flush(renderer);
    if (renderer.gpu) renderer.gpu->present();
}
