// The renderer's side in OpenGL: the context, the textures and the targets that a batch is drawn
// into. One program, one vertex buffer and the atlas stay bound for the whole run.
#pragma once

#include <SDL3/SDL_video.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "present/render/gl.hpp"
#include "present/render/renderer.hpp"

class Gpu {
public:
    /// Null when the window cannot have an OpenGL 3.3 core context.
    static std::unique_ptr<Gpu> create(SDL_Window* window);

    void atlas_upload(std::span<const std::uint32_t> pixels);

    /// Draws into the overlay while that is open, and else into the canvas.
    void triangles_draw(std::span<const Vertex> vertices);

    void overlay_begin();

    /// Draws these triangles onto the canvas, with the overlay as their texture.
    void overlay_end(std::span<const Vertex> vertices);

    void present();

private:
    struct ContextDestroy {
        void operator()(SDL_GLContext context) const { SDL_GL_DestroyContext(context); }
    };
    /// Every OpenGL object below belongs to the context and goes with it.
    using Context = std::unique_ptr<std::remove_pointer_t<SDL_GLContext>, ContextDestroy>;

    struct Target {
        GLuint texture = 0;
        GLuint framebuffer = 0;
    };

    Gpu(SDL_Window* window, Context context) : window_(window), context_(std::move(context)) {}

    void objects_create();
    void vertex_buffer_create() const;
    GLuint texture_create(int width, int height, const void* pixels) const;
    Target target_create() const;
    void blend_set(GLenum source_factor) const;
    void clear_to_black(float alpha) const;
    void prescale_set(int factor);

    SDL_Window* window_;
    Context context_;
    Gl gl_;
    GLuint atlas_texture_ = 0;
    Target canvas_;
    Target overlay_;
    GLuint upscale_renderbuffer_ = 0;
    GLuint upscale_framebuffer_ = 0;
    int prescale_ = 0;  ///< how many times the canvas's size the renderbuffer has
    bool overlay_open_ = false;
    bool canvas_cleared_ = false;  ///< in this frame
};
