// SPDX-License-Identifier: MIT
// The error check of debug and sanitizer builds.
#include "render/gl_check.h"

#ifdef VARNOLT_GL_CHECKS

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

const char* error_name(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown error";
    }
}

// OpenGL keeps one flag per kind of error; more than this many in a row means the context is
// lost and would answer for ever
constexpr int most_flags = 8;

}  // namespace

void check_gl_errors(const char* after)
{
    // without a context the program runs on without drawing, and GL calls do nothing
    if (!wglGetCurrentContext()) return;
    bool any = false;
    for (int i = 0; i < most_flags; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        std::fprintf(stderr, "varnolt: OpenGL error 0x%04X (%s) after %s\n", static_cast<unsigned>(error),
                     error_name(error), after);
        any = true;
    }
    if (any) std::abort();
}

#endif  // VARNOLT_GL_CHECKS
