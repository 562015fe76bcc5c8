// SPDX-License-Identifier: MIT
// One frame: the scene under the view's rotation and scale, the frame's own texts over it,
// and the buffer swap. The camera is render/camera.h's, the bodies render/bodies.h's and the
// clock label render/clock_label.h's.
#pragma once

// draw_scene, then SwapBuffers on the current device context
void render_frame();
// clear, the scene in the view chosen (the globe under rotation and scale, the map or the sky),
// then the clock label and the other texts
void draw_scene();
