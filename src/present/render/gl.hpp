// The OpenGL functions that the game calls. They are fetched from the driver, not linked.
#pragma once

#include <GL/glcorearb.h>
#include <SDL3/SDL_video.h>

/// Making one fetches every function for the current context.
class Gl {
    // Must stay above the function members. Members are initialised in the order of their
    // declaration, so further down this would be set to true after the fetches and wipe out a
    // recorded failure.
    bool complete_ = true;

    // The type cannot be deduced from the name, so the caller states it.
    template <typename Function>
    Function fetch(const char* name) {
        const auto function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
        // One failure is remembered while the fetching goes on. The null pointer stays in its
        // member, so complete() has to be asked before any function is called.
        if (!function) complete_ = false;
        return function;
    }

public:
    /// Whether the driver has them all.
    bool complete() const { return complete_; }

// The name becomes a string and joins the prefix: AttachShader is fetched as "glAttachShader". The
// cast accepts any type, so a type that does not belong to the name would compile and only go
// wrong when called.
#define GL_FUNCTION(Type, name) const Type name = fetch<Type>("gl" #name)
    GL_FUNCTION(PFNGLATTACHSHADERPROC, AttachShader);
    GL_FUNCTION(PFNGLBINDBUFFERPROC, BindBuffer);
    // Framebuffer objects, blits and vertex arrays belong to the core since OpenGL 3.0, so a 3.3
    // context has them.
    GL_FUNCTION(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer);
    GL_FUNCTION(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer);
    GL_FUNCTION(PFNGLBINDTEXTUREPROC, BindTexture);
    GL_FUNCTION(PFNGLBINDVERTEXARRAYPROC, BindVertexArray);
    GL_FUNCTION(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate);
    GL_FUNCTION(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer);
    GL_FUNCTION(PFNGLBUFFERDATAPROC, BufferData);
    GL_FUNCTION(PFNGLCLEARPROC, Clear);
    GL_FUNCTION(PFNGLCLEARCOLORPROC, ClearColor);
    GL_FUNCTION(PFNGLCOMPILESHADERPROC, CompileShader);
    GL_FUNCTION(PFNGLCREATEPROGRAMPROC, CreateProgram);
    GL_FUNCTION(PFNGLCREATESHADERPROC, CreateShader);
    GL_FUNCTION(PFNGLDELETESHADERPROC, DeleteShader);
    GL_FUNCTION(PFNGLDRAWARRAYSPROC, DrawArrays);
    GL_FUNCTION(PFNGLENABLEPROC, Enable);
    GL_FUNCTION(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray);
    GL_FUNCTION(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer);
    GL_FUNCTION(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D);
    GL_FUNCTION(PFNGLGENBUFFERSPROC, GenBuffers);
    GL_FUNCTION(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers);
    GL_FUNCTION(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers);
    GL_FUNCTION(PFNGLGENTEXTURESPROC, GenTextures);
    GL_FUNCTION(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays);
    GL_FUNCTION(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog);
    GL_FUNCTION(PFNGLGETPROGRAMIVPROC, GetProgramiv);
    GL_FUNCTION(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog);
    GL_FUNCTION(PFNGLGETSHADERIVPROC, GetShaderiv);
    GL_FUNCTION(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation);
    GL_FUNCTION(PFNGLLINKPROGRAMPROC, LinkProgram);
    GL_FUNCTION(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage);
    GL_FUNCTION(PFNGLSHADERSOURCEPROC, ShaderSource);
    GL_FUNCTION(PFNGLTEXIMAGE2DPROC, TexImage2D);
    GL_FUNCTION(PFNGLTEXPARAMETERIPROC, TexParameteri);
    GL_FUNCTION(PFNGLUNIFORM2FPROC, Uniform2f);
    GL_FUNCTION(PFNGLUSEPROGRAMPROC, UseProgram);
    GL_FUNCTION(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer);
    GL_FUNCTION(PFNGLVIEWPORTPROC, Viewport);
#undef GL_FUNCTION
};
