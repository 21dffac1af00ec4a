/*
 * Compiles the two stages, links them into one program and sets the uniform that stays fixed for
 * the run. Compile errors are logged but do not stop the build; the link status alone decides
 * whether the caller gets a program or 0.
 */
#include "present/render/shader.hpp"

#include <SDL3/SDL_log.h>

#include <array>

#include "base/canvas.hpp"

namespace {

constexpr const char* version_line = "#version 330 core\n";

// The locations follow the field order of `Vertex`, and the vertex attributes must be set up to
// match. Canvas y grows downwards and OpenGL's upwards, hence the negated y: canvas y 0 becomes -1
// and then 1, the top.
constexpr const char* vertex_stage = R"(
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in float inFlash;

uniform vec2 canvasSize;

out vec2 uv;
out vec4 color;
out float flash;

void main()
{
    vec2 ndc = inPosition / canvasSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    uv = inUv;
    color = inColor;
    flash = inFlash;
}
)";

// Flash mixes the colour channels and leaves alpha alone, so a flashing sprite keeps its shape.
constexpr const char* fragment_stage = R"(
in vec2 uv;
in vec4 color;
in float flash;

uniform sampler2D atlas;

out vec4 outColor;

void main()
{
    vec4 texel = texture(atlas, uv);
    outColor = vec4(mix(texel.rgb * color.rgb, color.rgb, flash), texel.a * color.a);
}
)";

constexpr GLsizei max_log_size = 1024;

/// A stage that does not compile is returned all the same, and then fails the link.
GLuint shader_compile(const Gl& gl, GLenum stage, const char* text) {
    const GLuint shader = gl.CreateShader(stage);
    // OpenGL joins the strings in order, and the version directive has to come first. The null
    // lengths below mean that each string ends at its terminator.
    const std::array sources = {version_line, text};
    gl.ShaderSource(shader, sources.size(), sources.data(), nullptr);
    gl.CompileShader(shader);

    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        // Zeroed, so that printing it is well defined even if no log is written.
        std::array<char, max_log_size> log{};
        gl.GetShaderInfoLog(shader, max_log_size, nullptr, log.data());
        SDL_Log("Shader failed to compile: %s", log.data());
    }
    return shader;
}

}  // namespace

GLuint program_create(const Gl& gl) {
    const GLuint program = gl.CreateProgram();
    const std::array shaders = {shader_compile(gl, GL_VERTEX_SHADER, vertex_stage),
                                shader_compile(gl, GL_FRAGMENT_SHADER, fragment_stage)};
    for (const GLuint shader : shaders) gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    // An attached shader is only marked for deletion, and goes when the program does.
    for (const GLuint shader : shaders) gl.DeleteShader(shader);

    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::array<char, max_log_size> log{};
        gl.GetProgramInfoLog(program, max_log_size, nullptr, log.data());
        SDL_Log("Shader failed to link: %s", log.data());
        return 0;
    }
    // `Uniform2f` writes to the current program, so this must come first. The sampler is left at
    // its default, texture unit 0.
    gl.UseProgram(program);
    gl.Uniform2f(gl.GetUniformLocation(program, "canvasSize"), canvas_size.x, canvas_size.y);
    return program;
}
