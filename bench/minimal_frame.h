// SPDX-License-Identifier: MIT
// The frame benchmark's baseline: the picture that render_frame draws, drawn by nothing but
// its OpenGL calls. The scene arrives as plain numbers, already in the form the calls take,
// and everything that does not change from frame to frame is worked out once, so that a
// frame costs only what OpenGL does with it. It has its own window and rendering context,
// made through the platform layer, and shares no code with the renderer.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct MinimalBody {
    bool cube = false;              // a cube of corners +-128, else a sphere
    int radius = 0;                 // whole kilometres: the sphere's, and the name's corner (body 0's, its rim)
    float colour[4] = {1, 1, 1, 1};
    float position[3] = {0, 0, 0};  // scene kilometres
    double centre[3] = {0, 0, 0};   // the same to the last bit, for the size a satellite is drawn
    std::string name;               // printable bytes
    // whether the name is drawn when the first n bodies are (it is where it can be read),
    // indexed by n; a name not listed is drawn
    std::vector<char> name_shown_with;
    float name_colour[3] = {1, 1, 1};
    std::vector<float> trail;       // the strip's vertices, oldest first, three floats each
};

// The Earth's picture on body 0, as the calls take it: texture levels (rows from the top, three
// bytes a pixel), the mesh, each vertex's shade for the day and the night pass, and the turn.
struct MinimalTextureLevel {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
struct MinimalEarth {
    std::vector<MinimalTextureLevel> day;    // empty: no picture
    std::vector<MinimalTextureLevel> night;  // empty: no night pass
    std::vector<float> vertices;             // three floats each
    std::vector<float> texcoords;            // two floats each
    std::vector<unsigned short> indices;     // triangles
    std::vector<float> day_shade;            // three floats a vertex
    std::vector<float> night_shade;
    double turn[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The catalogue's points as the frame draws them: each class's points in the order drawn, in its
// colour, the chosen satellite's point, and the legend's lines with their swatches' colours.
struct MinimalCatalogue {
    static constexpr int classes = 4;
    // three floats a point: window x and y, and the depth negated, under an orthographic
    // projection of the viewport
    std::vector<float> positions[classes];
    unsigned char colours[classes][3] = {};
    std::vector<float> chosen;              // the chosen satellite's point, or empty
    std::string legend[classes];            // printable bytes
    int viewport[4] = {0, 0, 0, 0};
};

struct MinimalPicture {
    int width = 0;                  // client area, pixels
    int height = 0;
    double eye_distance = 0;        // the camera at (d, 0, 0), +z up, looking at the centre
    float turn_degrees = 0;         // the scene's turn and scale, as glRotatef and glScalef take them
    float turn_axis[3] = {0, 0, 1};
    float scale = 1;
    std::vector<MinimalBody> bodies;
    std::string clock;              // the label's printable bytes
    const unsigned char (*glyphs)[12] = nullptr;  // codes 32 - 126, rows bottom first
    MinimalEarth earth;
};

struct MinimalFrame {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    MinimalPicture picture;
    unsigned font_base = 0;
    float label_normal[3] = {0, 0, 1};
    unsigned day_texture = 0;
    unsigned night_texture = 0;
};

// a window whose client area is the picture's size, its context current and the picture's
// lights, lists and font recorded; false when there is no GL context
bool open_minimal_frame(MinimalFrame& frame, const MinimalPicture& picture);
// makes its context current again
void select_minimal_frame(const MinimalFrame& frame);
// the first `bodies` bodies, their names and trails, and the clock, up to the closing glFlush;
// with flush_early one more glFlush after three quarters of the bodies; with textured_earth
// body 0 is the Earth's picture instead of its sphere; with a catalogue, its points before the
// bodies and its legend after the clock
void draw_minimal_frame(const MinimalFrame& frame, int bodies, bool flush_early, bool textured_earth = false,
                        const MinimalCatalogue* catalogue = nullptr);
void close_minimal_frame(MinimalFrame& frame);
