// The one shader program: a texel times a colour, or that colour flat when a sprite flashes.
#pragma once

#include "present/render/gl.hpp"

/// Builds the program and makes it current. A failure is logged and gives 0.
GLuint program_create(const Gl& gl);
