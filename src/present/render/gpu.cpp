/*
 * Draws batches of triangles onto a canvas of fixed size and shows it, enlarged, in the window.
 * Gpu::create sets up the context, the shader program and the objects; atlas_upload then supplies
 * the texture. Within a frame, triangles_draw paints the canvas, or the overlay between
 * overlay_begin and overlay_end, and present finishes the frame. The methods rely on state that
 * stays set between calls: the vertex array and buffer, the atlas texture, straight-alpha blending
 * and the viewport.
 */
#include "present/render/gpu.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "base/scalar.hpp"
#include "present/render/shader.hpp"

namespace {

struct Attribute {
    GLint components;
    GLenum type;
    GLboolean normalized;
    std::size_t offset;
};

/// By their location in the vertex stage.
constexpr std::array<Attribute, 4> vertex_attributes = {{
    {2, GL_FLOAT, GL_FALSE, offsetof(Vertex, position)},
    {2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv)},
    {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color)},
    {1, GL_FLOAT, GL_FALSE, offsetof(Vertex, flash)},
}};
// 8 + 8 + 4 + 4 bytes leave no padding. A new field in Vertex breaks this and is a reminder to
// extend the table.
static_assert(sizeof(Vertex) == 24);

// What a source's colour is multiplied by. Sprites have straight alpha; every target ends up
// premultiplied, so the overlay is laid on as it is.
constexpr GLenum straight_alpha = GL_SRC_ALPHA;
constexpr GLenum premultiplied_alpha = GL_ONE;

// OpenGL's name for the default framebuffer, the one that SDL_GL_SwapWindow shows.
constexpr GLuint window_framebuffer = 0;

}  // namespace

std::unique_ptr<Gpu> Gpu::create(SDL_Window* window) {
    // SDL reads these attributes when it creates the context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Context context(SDL_GL_CreateContext(window));
    if (!context) return nullptr;

    std::unique_ptr<Gpu> gpu(new Gpu(window, std::move(context)));
    // The order matters: program_create works with the fetched functions, so it must not run when
    // one is null.
    if (!gpu->gl_.complete() || program_create(gpu->gl_) == 0) return nullptr;
    gpu->objects_create();
    return gpu;
}

void Gpu::objects_create() {
    vertex_buffer_create();
    gl_.Enable(GL_BLEND);
    blend_set(straight_alpha);
    canvas_ = target_create();
    overlay_ = target_create();
    // Set once, because both targets have the size of the canvas, and neither clearing nor
    // blitting heeds the viewport.
    gl_.Viewport(0, 0, canvas_width, canvas_height);
    gl_.GenRenderbuffers(1, &upscale_renderbuffer_);
    // Only names so far. Storage and attachment follow in prescale_set, since the size depends on
    // the window.
    gl_.GenFramebuffers(1, &upscale_framebuffer_);
}

// Leaves the array and the buffer bound, which is why triangles_draw can fill and draw without
// binding them.
void Gpu::vertex_buffer_create() const {
    GLuint array = 0;
    gl_.GenVertexArrays(1, &array);
    gl_.BindVertexArray(array);
    GLuint buffer = 0;
    gl_.GenBuffers(1, &buffer);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint location = 0; location < vertex_attributes.size(); ++location) {
        const Attribute& attribute = vertex_attributes[location];
        // NOLINTNEXTLINE(performance-no-int-to-ptr): OpenGL takes the offset as a pointer
        const auto* offset = reinterpret_cast<const void*>(attribute.offset);
        // This records the buffer that is bound at the moment, so the buffer has to be bound
        // before the loop.
        gl_.VertexAttribPointer(location, attribute.components, attribute.type,
                                attribute.normalized, sizeof(Vertex), offset);
        gl_.EnableVertexAttribArray(location);
    }
}

/// Leaves the new texture bound.
GLuint Gpu::texture_create(int width, int height, const void* pixels) const {
    GLuint texture = 0;
    gl_.GenTextures(1, &texture);
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    // OpenGL's default for this filter expects mipmaps; without them the texture would count as
    // incomplete.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With null pixels the contents are undefined, so a target has to be cleared before it is
    // used.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

Gpu::Target Gpu::target_create() const {
    Target target = {.texture = texture_create(canvas_width, canvas_height, nullptr)};
    gl_.GenFramebuffers(1, &target.framebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture,
                             0);
    return target;
}

void Gpu::blend_set(GLenum source_factor) const {
    // Alpha has a source factor of its own, GL_ONE. White with alpha 0.5 on the cleared overlay
    // thus leaves 0.5 in all four channels, which is premultiplied; GL_SRC_ALPHA there would leave
    // an alpha of 0.25.
    gl_.BlendFuncSeparate(source_factor, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Gpu::clear_to_black(float alpha) const {
    gl_.ClearColor(0.0f, 0.0f, 0.0f, alpha);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
}

void Gpu::atlas_upload(std::span<const std::uint32_t> pixels) {
    // Leaves the atlas bound for the drawing that follows. The span must hold atlas_size squared
    // pixels.
    atlas_texture_ = texture_create(atlas_size, atlas_size, pixels.data());
}

void Gpu::triangles_draw(std::span<const Vertex> vertices) {
    // Bound anew for each batch, because present and prescale_set leave other framebuffers bound.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, (overlay_open_ ? overlay_ : canvas_).framebuffer);
    // The canvas is cleared by the first batch that reaches it in a frame, which may be the
    // overlay's own.
    if (!overlay_open_ && !canvas_cleared_) {
        clear_to_black(1.0f);
        canvas_cleared_ = true;
    }
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for the
    // previous batch to be drawn.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                   GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void Gpu::overlay_begin() {
    overlay_open_ = true;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, overlay_.framebuffer);
    clear_to_black(0.0f);
}

void Gpu::overlay_end(std::span<const Vertex> vertices) {
    // Closed first, so that the batch below goes to the canvas. Drawing into the overlay while
    // sampling its texture would be undefined.
    overlay_open_ = false;
    gl_.BindTexture(GL_TEXTURE_2D, overlay_.texture);
    blend_set(premultiplied_alpha);
    triangles_draw(vertices);
    // Blending and texture go back to what triangles_draw expects for sprites.
    blend_set(straight_alpha);
    gl_.BindTexture(GL_TEXTURE_2D, atlas_texture_);
}

void Gpu::prescale_set(int factor) {
    // Spares a new allocation on every frame in which the scale stays the same.
    if (factor == prescale_) return;
    prescale_ = factor;
    gl_.BindRenderbuffer(GL_RENDERBUFFER, upscale_renderbuffer_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, canvas_width * factor,
                            canvas_height * factor);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, upscale_framebuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                upscale_renderbuffer_);
}

// The canvas is first enlarged to the next whole scale without filtering, and then reduced smoothly
// to the letterbox. So its pixels look sharp and equally large in a window of any size.
void Gpu::present() {
    // Makes the next frame's first batch clear the canvas. If none is drawn before the next call,
    // the old picture is shown again.
    canvas_cleared_ = false;
    int window_width = 0;
    int window_height = 0;
    SDL_GetWindowSizeInPixels(window_, &window_width, &window_height);
    const Box shown = letterbox_compute({to_float(window_width), to_float(window_height)});

    // A letterbox 2.4 canvases wide gives 3. The lower limit of 1 keeps the storage from having no
    // size when the window has none.
    prescale_set(std::max(float_to_int(std::ceil(shown.w / canvas_size.x)), 1));
    const int large_width = canvas_width * prescale_;
    const int large_height = canvas_height * prescale_;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, canvas_.framebuffer);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, upscale_framebuffer_);
    gl_.BlitFramebuffer(0, 0, canvas_width, canvas_height, 0, 0, large_width, large_height,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);

    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, upscale_framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, window_framebuffer);
    // Covers the whole window, so the bars beside the letterbox are black.
    clear_to_black(1.0f);
    // The window counts its rows from the bottom.
    const int bottom = float_to_int(to_float(window_height) - shown.y - shown.h);
    gl_.BlitFramebuffer(0, 0, large_width, large_height, float_to_int(shown.x), bottom,
                        float_to_int(shown.x + shown.w), float_to_int(to_float(bottom) + shown.h),
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window_);
}
