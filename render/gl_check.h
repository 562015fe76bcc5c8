// SPDX-License-Identifier: MIT
// OpenGL's error flags, read where a mistake of ours would show: at the end of each frame and
// of each set-up step (the context, the fixed state, the projection, the display lists, the
// font, the Earth's textures). Only in debug and sanitizer builds (VARNOLT_GL_CHECKS): there an
// error is a fault of the program, said on the standard error with the step it came after,
// and the process ends, failing the test that caused it. Other builds read nothing, so that a
// frame waits on no round trip to the driver.
#pragma once

#ifdef VARNOLT_GL_CHECKS
// every error flag set since the last look, named on the standard error with `after`, and then
// the end of the process; nothing without a current context
void check_gl_errors(const char* after);
#else
inline void check_gl_errors(const char*) {}
#endif
