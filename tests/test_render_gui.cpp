// Rendering on the real GL path: a window made through the platform, its context, and frames
// read back from the back buffer before the swap. Frames are saved as PNG files under
// <build>/render-frames so that they can be looked at.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "platform/platform.h"
#include "render/catalogue_points.h"
#include "render/context.h"
#include "support/gl_window.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/frame.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/observer_marker.h"
#include "render/resources.h"
#include "render/selection.h"

namespace {

// ---- PNG output (stored, uncompressed deflate blocks: small code, exact pixels) ---------

std::uint32_t crc32_of(const unsigned char* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void put_chunk(std::ofstream& file, const char* type, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> chunk;
    put_u32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    put_u32(chunk, crc32_of(chunk.data() + 4, chunk.size() - 4));
    file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
}

// rgb holds the rows top first, three bytes a pixel
void write_png(const std::filesystem::path& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (n == 0) break;
    }
    put_u32(z, (b << 16) | a);

    std::vector<unsigned char> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.write(reinterpret_cast<const char*>(signature), sizeof signature);
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", z);
    put_chunk(file, "IEND", {});
}

// ---- Frames -----------------------------------------------------------------------------

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The back buffer as read before the swap. x counts from the left and y from the top, as
// on the screen.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first

    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void save(const std::string& name) const
    {
        write_png(std::filesystem::path(VARNOLT_BINARY_DIR) / "render-frames" / (name + ".png"), width,
                  height, rgb);
    }
};

Frame read_back_buffer(int width, int height)
{
    Frame frame{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    std::vector<unsigned char> bottom_first(frame.rgb.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_first.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame.rgb[static_cast<std::size_t>(y) * width * 3],
                    &bottom_first[static_cast<std::size_t>(height - 1 - y) * width * 3],
                    static_cast<std::size_t>(width) * 3);
    return frame;
}

bool is_black(Pixel p)
{
    return p.r < 8 && p.g < 8 && p.b < 8;
}

// A lit shade of a material colour: every channel is the same ambient grey plus a common
// multiple of the colour, so the channels keep the colour's order (a saturated channel may
// meet a brighter one at 255).
bool is_shade_of(Pixel p, const Vector3& colour)
{
    const int channel[3] = {p.r, p.g, p.b};
    const double wanted[3] = {colour.x, colour.y, colour.z};
    constexpr int margin = 12;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (wanted[i] > wanted[j] && !(channel[i] > channel[j] + margin || channel[i] == 255))
                return false;
            if (wanted[i] == wanted[j] && std::abs(channel[i] - channel[j]) > margin) return false;
        }
    }
    return std::max({p.r, p.g, p.b}) > 60;
}

// Where a scene point (kilometres) lands in the frame, through the matrices draw_scene uses:
// the look-at view of set_projection under the scene scale, with no rotation.
struct Spot {
    double x;  // from the left
    double y;  // from the top
};

Spot project(const Vector3& point, int height)
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(point.x * scene_scale, point.y * scene_scale, point.z * scene_scale, modelview,
               projection, viewport, &wx, &wy, &wz);
    return {wx, height - wy};
}

Vector3 plus(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Whether the 8 x 12 cell of a glyph, with its raster position at window pixel column x and
// row baseline counted from the bottom, shows exactly the glyph's bits: lit bits pass lit,
// clear bits are black.
::testing::AssertionResult cell_shows_glyph(const Frame& frame, int x, int baseline_from_bottom,
                                            unsigned char code, bool (*lit)(Pixel))
{
    const unsigned char* rows = glyph_table[code - 32];
    for (int row = 0; row < 12; ++row) {
        // row 1 sits on the raster position, row 0 one pixel below it
        const int y = frame.height - 1 - (baseline_from_bottom - 1 + row);
        for (int column = 0; column < 8; ++column) {
            const bool bit = (rows[row] >> (7 - column)) & 1;
            const Pixel p = frame.at(x + column, y);
            if (bit ? !lit(p) : !is_black(p)) {
                return ::testing::AssertionFailure()
                       << "glyph '" << static_cast<char>(code) << "' row " << row << " column " << column
                       << " at (" << x + column << ", " << y << ") is (" << p.r << ", " << p.g << ", "
                       << p.b << ")" << (bit ? ", should be lit" : ", should be black");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool not_black(Pixel p)
{
    return !is_black(p);
}

bool clock_red(Pixel p)
{
    return is_shade_of(p, {1, 0, 0});
}

// ---- The window -------------------------------------------------------------------------

const char* const window_class = "RenderTest";

void register_window_class()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSA c{};
    c.lpfnWndProc = gl_window_procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = window_class;
    registered = RegisterClassA(&c) != 0;
}

// A window with its GL context current; client_rect follows its size.
class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_start_state();
        reset_clock_label();
    }
    void TearDown() override
    {
        if (window) {
            destroy_gl_context(window);
            DestroyWindow(window);
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        restore_start_state();
        reset_clock_label();
    }

    // opens a window whose client area is width x height and sets the GL state up as the
    // program does: projection first, so the lights are fixed in the look-at view
    void open(int width, int height)
    {
        register_window_class();
        window = CreateWindowExA(0, window_class, "render test", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                 height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        ASSERT_NE(wglGetCurrentContext(), nullptr) << "no GL context for the window";
        RECT r;
        GetClientRect(window, &r);
        client_rect = {r.left, r.top, r.right, r.bottom};
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        ASSERT_GT(width_, 0);
        ASSERT_GT(height_, 0);
        set_projection(width_, height_);
        init_gl_state();
    }

    void record_body_lists()
    {
        for (int i = 0; i < body_count; ++i) {
            const Body& body = body_table[i];
            if (body.motion == Keplerian)
                make_sphere_list(i, body.radius, body.colour);
            else
                make_cube_list(i, body.colour);
        }
    }

    Frame draw_and_read(const std::string& name)
    {
        draw_scene();
        Frame frame = read_back_buffer(width_, height_);
        SwapBuffers(wglGetCurrentDC());
        frame.save(name);
        return frame;
    }

    HWND window = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// ---- The context ------------------------------------------------------------------------

TEST_F(RenderWindowTest, ContextIsDoubleBufferedWithDepthAndNeedsNoPalette)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    GLboolean double_buffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    EXPECT_TRUE(double_buffered);
    GLint depth_bits = 0, red_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_RED_BITS, &red_bits);
    EXPECT_GE(depth_bits, 24);
    EXPECT_EQ(red_bits, 8);

    // a true-colour display: no palette, and the palette messages change nothing
    EXPECT_EQ(scene_palette, nullptr);
    EXPECT_EQ(on_query_new_palette(window), FALSE);
    on_palette_changed(window, nullptr);
    EXPECT_EQ(scene_palette, nullptr);
    EXPECT_NE(wglGetCurrentContext(), nullptr);

    // the close request and the destruction both tear down; the second finds nothing
    destroy_gl_context(window);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    destroy_gl_context(window);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(RenderWindowTest, LightsAreFixedInTheLookAtView)
{
    view_eye = {60000, 0, 0};
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    // OpenGL keeps light positions in eye coordinates: world +z is up on the screen and world
    // (1, 1, 0) lies to the right and towards the viewer
    GLfloat p0[4], p1[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p0);
    glGetLightfv(GL_LIGHT1, GL_POSITION, p1);
    EXPECT_NEAR(p0[0], 0.0f, 1e-6f);
    EXPECT_NEAR(p0[1], 1.0f, 1e-6f);
    EXPECT_NEAR(p0[2], 0.0f, 1e-6f);
    EXPECT_EQ(p0[3], 0.0f);
    EXPECT_NEAR(p1[0] / 1e6f, 1.0f, 1e-5f);
    EXPECT_NEAR(p1[1] / 1e6f, 0.0f, 1e-5f);
    EXPECT_NEAR(p1[2] / 1e6f, 1.0f, 1e-5f);
    EXPECT_EQ(p1[3], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint depth_function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_function);
    EXPECT_EQ(depth_function, GL_LEQUAL);
    EXPECT_NE(sphere_quadric, nullptr);
}

// ---- Projection and camera --------------------------------------------------------------

TEST_F(RenderWindowTest, CameraLooksAlongMinusXWithZUp)
{
    view_eye = {60000, 0, 0};
    scene_scale = 1.0;
    ASSERT_NO_FATAL_FAILURE(open(400, 300));
    // by hand: a point in the plane through the centre at distance D, offset s, lies
    // s / (D tan 10 deg) of half the height from the middle (times the aspect across)
    const double half_height_km = 60000 * std::tan(10.0 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(width_) / height_;
    const Spot right = project({0, 1000, 0}, height_);
    const Spot up = project({0, 0, 1000}, height_);
    EXPECT_NEAR(right.x, width_ / 2.0 + (width_ / 2.0) * 1000 / (half_height_km * aspect), 0.01);
    EXPECT_NEAR(right.y, height_ / 2.0, 0.01);
    EXPECT_NEAR(up.x, width_ / 2.0, 0.01);
    EXPECT_NEAR(up.y, height_ / 2.0 - (height_ / 2.0) * 1000 / half_height_km, 0.01);
}

TEST_F(RenderWindowTest, ProjectionCornersStayFinite)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    auto all_finite = [](GLenum which) {
        GLdouble m[16];
        glGetDoublev(which, m);
        for (double v : m)
            if (!std::isfinite(v)) return false;
        return true;
    };

    // a minimised window: aspect ratio 1, so x and y are scaled alike
    view_eye = {60000, 0, 0};
    set_projection(320, 0);
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    EXPECT_TRUE(all_finite(GL_PROJECTION_MATRIX));
    EXPECT_DOUBLE_EQ(p[0], p[5]);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 0);

    // the camera straight above or below the centre: world +y is up on the screen
    GLdouble m[16];
    for (const Vector3& eye : {Vector3{0, 0, 60000}, Vector3{0, 0, -60000}}) {
        view_eye = eye;
        set_projection(width_, height_);
        EXPECT_TRUE(all_finite(GL_MODELVIEW_MATRIX)) << eye.z;
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        // eye-space y of world +y: row 1, column 1 of the column-major matrix
        EXPECT_NEAR(m[5], 1.0, 1e-6) << eye.z;
    }
}

// ---- The worked example scene -----------------------------------------------------------

class WorkedExampleTest : public RenderWindowTest {
protected:
    // The worked example's Earth and SAMPLE-1, and a third, Integrated body. The two small
    // bodies are set well in front of the Earth, towards the camera, so that their 100 km
    // sphere and 128 km cube are a few dozen pixels wide instead of one or two.
    void build_scene(int width, int height)
    {
        body_count = load_orbit_file(VARNOLT_SOURCE_DIR "/tests/fixtures/worked_example.txt");
        ASSERT_EQ(body_count, 2);
        view_eye = {view_distance, 0, 0};
        ASSERT_DOUBLE_EQ(scene_scale, 0.375);

        Body& sample = body_table[1];
        sample.position = sample_position;
        // an open arc of 330 degrees and radius 8000 km about the Earth, oldest sample at the head
        sample.trail_head = 5;
        for (int j = 0; j < trail_length; ++j) {
            sample.trail[(sample.trail_head + j) % trail_length] = trail_point(j);
        }

        Body& cube = body_table[2];
        cube.motion = Integrated;
        cube.radius = 300;  // puts its label clear of the cube, in front of it
        cube.colour = {0, 1, 0};
        cube.position = cube_position;
        std::strcpy(cube.name, "CUBE-2");
        body_count = 3;

        ASSERT_NO_FATAL_FAILURE(open(width, height));
        record_body_lists();
        font_list_base = build_font_lists();
        ASSERT_NE(font_list_base, 0u);
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};  // Sat 1 Dec 2001 09:05:07
        speed = -1;                                 // refresh the clock on every frame
    }

    static Vector3 trail_point(int j)
    {
        const double angle = j * (330.0 / 180.0 * std::numbers::pi / (trail_length - 1));
        return {0, 8000 * std::cos(angle), 8000 * std::sin(angle)};
    }

    const Vector3 sample_position{150000, 1000, 800};
    const Vector3 cube_position{150000, -1000, -800};
};

TEST_F(WorkedExampleTest, BodiesNamesTrailsAndClock)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    const Frame frame = draw_and_read("worked-example");
    const Body& earth = body_table[0];
    const Body& sample = body_table[1];
    const Body& cube = body_table[2];

    // the Earth's disk, lit, at the centre
    const Spot centre = project({0, 0, 0}, height_);
    EXPECT_NEAR(centre.x, width_ / 2.0, 0.5);
    for (const Vector3& offset : {Vector3{0, 0, 0}, Vector3{0, 3000, 2000}, Vector3{0, -2000, -3000}}) {
        const Spot s = project(offset, height_);
        const Pixel p = frame.at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_TRUE(is_shade_of(p, earth.colour)) << "Earth at (" << s.x << ", " << s.y << ") is ("
                                                  << p.r << ", " << p.g << ", " << p.b << ")";
    }
    // just beyond its rim, inside the trail's arc, there is nothing
    const Spot beyond = project({0, 0, -7200}, height_);
    EXPECT_TRUE(is_black(frame.at(static_cast<int>(beyond.x), static_cast<int>(beyond.y))));

    // SAMPLE-1's sphere where its position projects: round, so the corners of the square
    // around it stay black
    const double sphere_r = 100.0;
    const Spot s_centre = project(sample.position, height_);
    const Spot s_edge = project(plus(sample.position, {sphere_r, sphere_r, 0}), height_);
    const double radius_px = s_edge.x - s_centre.x;
    ASSERT_GT(radius_px, 8.0);
    const Pixel sp = frame.at(static_cast<int>(s_centre.x), static_cast<int>(s_centre.y));
    EXPECT_TRUE(is_shade_of(sp, sample.colour)) << sp.r << " " << sp.g << " " << sp.b;
    for (int dx : {-1, 1}) {
        for (int dy : {-1, 1}) {
            const Pixel inside = frame.at(static_cast<int>(s_centre.x + 0.6 * dx * radius_px),
                                          static_cast<int>(s_centre.y + 0.6 * dy * radius_px));
            EXPECT_TRUE(!is_black(inside)) << "inside the sphere " << dx << ", " << dy;
            const Pixel corner = frame.at(static_cast<int>(s_centre.x + 0.9 * dx * radius_px),
                                          static_cast<int>(s_centre.y + 0.9 * dy * radius_px));
            EXPECT_TRUE(is_black(corner)) << "corner of the sphere's square " << dx << ", " << dy;
        }
    }

    // the Integrated body is a cube: its front face fills the square out to its corners
    const double h = cube_half_size;
    for (double cy : {-0.9 * h, 0.0, 0.9 * h}) {
        for (double cz : {-0.9 * h, 0.0, 0.9 * h}) {
            const Spot s = project(plus(cube.position, {h, cy, cz}), height_);
            const Pixel p = frame.at(static_cast<int>(s.x), static_cast<int>(s.y));
            EXPECT_TRUE(is_shade_of(p, cube.colour))
                << "cube face at " << cy << ", " << cz << " is (" << p.r << ", " << p.g << ", " << p.b << ")";
        }
    }
    const Spot past_cube = project(plus(cube.position, {h, 1.3 * h, 1.3 * h}), height_);
    EXPECT_TRUE(is_black(frame.at(static_cast<int>(past_cube.x), static_cast<int>(past_cube.y))));

    // the trail: yellow through every sample, from the oldest to the newest and no further
    const Vector3 yellow{1, 1, 0};
    auto yellow_near = [&](const Spot& s) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is_shade_of(frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), yellow))
                    return true;
        return false;
    };
    for (int j = 0; j < trail_length; ++j) {
        const Vector3 a = trail_point(j);
        if (a.y > 0 && a.z > 0) continue;  // where the Earth's label may lie over it
        EXPECT_TRUE(yellow_near(project(a, height_))) << "trail sample " << j;
        if (j + 1 < trail_length) {
            const Vector3 b = trail_point(j + 1);
            const Spot mid = project({0, (a.y + b.y) / 2, (a.z + b.z) / 2}, height_);
            EXPECT_TRUE(yellow_near(mid)) << "between trail samples " << j << " and " << j + 1;
        }
    }
    // the newest and the oldest sample are not joined
    const Vector3 newest = trail_point(trail_length - 1);
    const Vector3 oldest = trail_point(0);
    const Spot chord = project({0, (newest.y + oldest.y) / 2, (newest.z + oldest.z) / 2}, height_);
    EXPECT_FALSE(yellow_near(chord));

    // Each name in a shade of its body's colour, starting at the corner (r, r, r); the Earth's
    // on its rim, up and to the right of its centre, in its name's own colour, which the lit
    // globe under part of it is not.
    const double rim = (centre.y - project({0, 0, 6378}, height_).y) * std::numbers::sqrt2 / 2.0;
    struct Label {
        const Body& body;
        Spot at;
        const char* text;
    };
    const Label labels[] = {{earth, Spot{centre.x + rim, centre.y - rim}, "Earth"},
                            {sample, project(plus(sample.position, {100, 100, 100}), height_), "SAMPLE-1"},
                            {cube, project(plus(cube.position, {300, 300, 300}), height_), "CUBE-2"}};
    for (const Label& label : labels) {
        const int x = static_cast<int>(std::floor(label.at.x));
        // the raster position's row counted from the bottom
        const int baseline = static_cast<int>(std::floor(height_ - label.at.y));
        float name_rgb[3];
        label_colour(label.body.colour, name_rgb);
        int lit = 0, shaded = 0;
        for (int c = 0; label.text[c] != '\0'; ++c) {
            const unsigned char* rows = glyph_table[label.text[c] - 32];
            for (int row = 0; row < 12; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (!((rows[row] >> (7 - column)) & 1)) continue;
                    ++lit;
                    const Pixel p = frame.at(x + 10 * c + column, height_ - 1 - (baseline - 1 + row));
                    if (&label.body == &earth ? std::abs(p.r - std::lround(name_rgb[0] * 255)) <= 1 &&
                                                    std::abs(p.g - std::lround(name_rgb[1] * 255)) <= 1 &&
                                                    std::abs(p.b - std::lround(name_rgb[2] * 255)) <= 1
                                              : is_shade_of(p, label.body.colour))
                        ++shaded;
                }
            }
        }
        // the label's raster position is fractional: allow a rounding step's worth of misses
        EXPECT_GE(shaded, lit * 9 / 10) << label.text << ": " << shaded << " of " << lit;
    }

    // the clock at the top left, in red
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");
    EXPECT_TRUE(cell_shows_glyph(frame, 8, height_ - 20, 'U', clock_red));
}

// ---- The clock label --------------------------------------------------------------------

TEST_F(RenderWindowTest, ClockStandsAtTheTopLeftInSmallAndLargeWindows)
{
    const struct {
        int width;
        int height;
        double distance;
    } windows[] = {{320, 200, 60000}, {1400, 900, 60000}, {600, 700, 1000}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        restore_start_state();
        reset_clock_label();
        view_eye = {w.distance, 0, 0};
        scene_scale = 0.375;
        ASSERT_NO_FATAL_FAILURE(open(w.width, w.height));
        font_list_base = build_font_lists();
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        speed = -1;

        GLdouble projection_before[16], modelview_before[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection_before);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_before);
        const Frame frame = draw_and_read("clock-" + std::to_string(w.width) + "x" + std::to_string(w.height));

        // every character of the label, cell by cell, with the first 8 pixels in and the
        // baseline 20 pixels below the top
        const std::string text = "UTC Sat Dec 01 09:05:07 2001";
        for (std::size_t c = 0; c < text.size(); ++c) {
            const int x = 8 + 10 * static_cast<int>(c);
            if (x + 8 > width_) break;
            EXPECT_TRUE(cell_shows_glyph(frame, x, height_ - 20, static_cast<unsigned char>(text[c]),
                                         clock_red));
        }
        // nothing else is drawn above or beside it
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width_; ++x) ASSERT_TRUE(is_black(frame.at(x, y))) << x << ", " << y;

        // the label leaves the matrices as it found them
        GLdouble projection_after[16], modelview_after[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection_after);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_after);
        EXPECT_EQ(std::memcmp(projection_before, projection_after, sizeof projection_after), 0);
        EXPECT_EQ(std::memcmp(modelview_before, modelview_after, sizeof modelview_after), 0);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);

        destroy_gl_context(window);
        DestroyWindow(window);
        window = nullptr;
    }
}

TEST_F(RenderWindowTest, ClockRefreshesEverySpeedPlusTwoFrames)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 200));
    font_list_base = build_font_lists();
    speed = 2;
    sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
    for (int frame = 1; frame <= 3; ++frame) {
        draw_scene();
        EXPECT_STREQ(current_clock_text(), "") << "frame " << frame;
    }
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");

    // a clock change between refreshes shows at the next one
    sim_tm.tm_sec = 8;
    for (int frame = 5; frame <= 7; ++frame) {
        draw_scene();
        EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n") << "frame " << frame;
    }
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:08 2001\n");

    // a negative speed refreshes on every frame
    speed = -5;
    sim_tm.tm_sec = 9;
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:09 2001\n");

    // so does any speed when asked, until asked no more
    speed = 2;
    refresh_clock_label_every_frame(true);
    for (int second = 10; second < 13; ++second) {
        sim_tm.tm_sec = second;
        draw_scene();
        EXPECT_EQ(current_clock_text(), "UTC Sat Dec 01 09:05:" + std::to_string(second) + " 2001\n");
    }
    refresh_clock_label_every_frame(false);
    sim_tm.tm_sec = 13;
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:12 2001\n");
}

TEST_F(RenderWindowTest, ClockIsNeverMoreThanSixtyTwoFramesOld)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 200));
    font_list_base = build_font_lists();
    // speed: the frame that first shows a label, and the frames from one refresh to the next
    const struct {
        std::int32_t speed;
        int period;
    } cases[] = {
        {2, 4}, {60, 62}, {61, 62}, {100000, 62}, {INT_MAX, 62}, {0, 2}, {-5, 1}, {INT_MIN, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        reset_clock_label();
        speed = c.speed;
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        int frames = 0;
        while (frames < 200 && current_clock_text()[0] == '\0') {
            draw_scene();
            ++frames;
        }
        EXPECT_EQ(frames, c.period);
        EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");

        sim_tm.tm_sec = 8;
        frames = 0;
        while (frames < 200 && std::strcmp(current_clock_text(), "UTC Sat Dec 01 09:05:08 2001\n") != 0) {
            draw_scene();
            ++frames;
        }
        EXPECT_EQ(frames, c.period);
    }
}

// ---- Shades of names, trails and the clock ----------------------------------------------

// The lit colour of a material under a unit normal that faces the viewer: the global ambient
// 0.8 times OpenGL's default material ambient 0.2, plus light 1 (diffuse 0.5), which comes
// from the right and the viewer's side at 45 degrees to that normal. Light 0 comes from the
// top of the screen, square to it, and adds nothing.
Pixel viewer_lit(const Vector3& colour)
{
    auto channel = [](double c) {
        const double lit = 0.8 * 0.2 + 0.5 * std::cos(std::numbers::pi / 4) * c;
        return static_cast<int>(std::lround(255 * std::min(1.0, lit)));
    };
    return {channel(colour.x), channel(colour.y), channel(colour.z)};
}

Pixel readable(const Vector3& colour)
{
    float rgb[3];
    label_colour(colour, rgb);
    return {static_cast<int>(std::lround(255 * rgb[0])), static_cast<int>(std::lround(255 * rgb[1])),
            static_cast<int>(std::lround(255 * rgb[2]))};
}

bool near_colour(Pixel p, Pixel q)
{
    return std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
}

class ShadeTest : public RenderWindowTest {
protected:
    // Four bodies of radius 0, so that nothing but their names and trails is drawn, each name
    // in a colour no trail or clock shares, each trail a ring about the Earth in its own
    // plane. A fifth, Integrated body lies far above the view when cube_last: its name and
    // trail are off the screen, and its list leaves a face's normal behind for the clock.
    void build_scene(bool cube_last)
    {
        view_eye = {60000, 0, 0};
        ASSERT_NO_FATAL_FAILURE(open(800, 600));
        const struct {
            const char* name;
            Vector3 colour;
            Vector3 position;
            Vector3 ring_u;
            Vector3 ring_v;
        } bodies[] = {
            {"EARTH", {0, 0, 1}, {0, 0, 0}, {0, 7000, 0}, {0, 0, 7000}},
            {"GREEN", {0, 1, 0}, {0, 9000, 4000}, {0, 9000, 0}, {5000, 0, 5000}},
            {"MAGENTA", {1, 0, 1}, {0, -8000, -6000}, {6000, 0, 0}, {0, 0, 9000}},
            {"CYAN", {0, 1, 1}, {4000, -9000, 7000}, {0, 5000, 5000}, {7000, 0, 0}},
        };
        body_count = 0;
        for (const auto& b : bodies) {
            Body& body = body_table[body_count++];
            std::strcpy(body.name, b.name);
            body.colour = b.colour;
            body.radius = 0.9;
            body.position = b.position;
            for (int j = 0; j < trail_length; ++j) {
                const double a = 2 * std::numbers::pi * j / trail_length;
                body.trail[j] = {b.ring_u.x * std::cos(a) + b.ring_v.x * std::sin(a),
                                 b.ring_u.y * std::cos(a) + b.ring_v.y * std::sin(a),
                                 b.ring_u.z * std::cos(a) + b.ring_v.z * std::sin(a)};
            }
        }
        if (cube_last) {
            Body& cube = body_table[body_count++];
            std::strcpy(cube.name, "FAR");
            cube.motion = Integrated;
            cube.colour = {1, 1, 1};
            cube.position = {0, 0, 500000};
            for (Vector3& sample : cube.trail) sample = cube.position;
        }
        record_body_lists();
        font_list_base = build_font_lists();
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        speed = -1;
    }
};

TEST_F(ShadeTest, NamesTrailsAndClockKeepTheirShadeAtEveryViewAngle)
{
    const struct {
        const char* what;
        double angle_degrees;
        Vector3 axis;
        double scale;
        bool cube_last;
    } views[] = {
        {"unturned", 0, {1, 0, 0}, 0.375, false},
        {"a quarter turn about the vertical", 90, {0, 0, 1}, 0.375, false},
        {"tipped a quarter turn", 90, {0, -1, 0}, 0.375, false},
        {"rolled upside down", 180, {1, 0, 0}, 0.375, false},
        {"turned obliquely and zoomed in", 130, {0.48, 0.6, 0.64}, 0.9, false},
        {"a quarter turn with a cube last", 90, {0, 0, 1}, 0.375, true},
        {"a quarter turn the other way and zoomed out", -90, {0, 0, 1}, 0.2, true},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        restore_start_state();
        reset_clock_label();
        ASSERT_NO_FATAL_FAILURE(build_scene(v.cube_last));
        rotation_angle = v.angle_degrees * std::numbers::pi / 180;
        rotation_axis = v.axis;
        scene_scale = v.scale;
        std::string file = std::string("shade-") + v.what;
        std::replace(file.begin(), file.end(), ' ', '-');
        const Frame frame = draw_and_read(file);

        // names are drawn in their readable colour: the lit shade, raised where it is too dark
        const Pixel names[] = {readable({0, 0, 1}), readable({0, 1, 0}), readable({1, 0, 1}), readable({0, 1, 1})};
        const Pixel trail = viewer_lit({1, 1, 0});
        const Pixel clock = viewer_lit({1, 0, 0});
        int name_pixels[4] = {};
        int trail_pixels = 0;
        int clock_pixels = 0;
        int stray = 0;
        Pixel first_stray;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Pixel p = frame.at(x, y);
                if (is_black(p)) continue;
                bool known = false;
                for (int i = 0; i < 4; ++i)
                    if (near_colour(p, names[i])) ++name_pixels[i], known = true;
                if (near_colour(p, trail)) ++trail_pixels, known = true;
                if (near_colour(p, clock)) ++clock_pixels, known = true;
                if (!known && stray++ == 0) first_stray = p;
            }
        }
        EXPECT_EQ(stray, 0) << "pixels in no name's, trail's or clock's shade, the first ("
                            << first_stray.r << ", " << first_stray.g << ", " << first_stray.b << ")";
        // a name of n characters lights some 30 pixels a character; names may overlap
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(name_pixels[i], 3 * 30) << body_table[i].name;
        EXPECT_GT(trail_pixels, 400);
        EXPECT_GT(clock_pixels, 24 * 30);

        destroy_gl_context(window);
        DestroyWindow(window);
        window = nullptr;
    }
}

// ---- The font ---------------------------------------------------------------------------

class FontTest : public RenderWindowTest {
protected:
    // white text straight onto pixels, without lighting
    void prepare_flat_drawing()
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width_, 0, height_, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    float raster_x()
    {
        GLfloat position[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }
};

TEST_F(FontTest, EveryGlyphIsDrawnBitForBit)
{
    ASSERT_NO_FATAL_FAILURE(open(700, 200));
    const unsigned int base = build_font_lists();
    ASSERT_NE(base, 0u);
    prepare_flat_drawing();
    // three lines of up to 32 characters, 10 pixel cells
    for (int line = 0; line < 3; ++line) {
        std::string text;
        for (int c = 32 + line * 32; c < 32 + (line + 1) * 32 && c <= 126; ++c) text += static_cast<char>(c);
        glRasterPos2i(20, height_ - 40 - 30 * line);
        draw_text(base, text.c_str());
        EXPECT_FLOAT_EQ(raster_x(), 20.0f + 10.0f * static_cast<float>(text.size()));
    }
    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    frame.save("font");
    for (int c = 32; c <= 126; ++c) {
        const int line = (c - 32) / 32;
        const int x = 20 + 10 * ((c - 32) % 32);
        EXPECT_TRUE(cell_shows_glyph(frame, x, height_ - 40 - 30 * line, static_cast<unsigned char>(c), not_black));
    }
    // the two columns between cells stay empty
    for (int y = 0; y < height_; ++y) {
        for (int k = 0; k < 32; ++k) {
            EXPECT_TRUE(is_black(frame.at(20 + 10 * k + 8, y)));
            EXPECT_TRUE(is_black(frame.at(20 + 10 * k + 9, y)));
        }
    }
}

TEST_F(FontTest, BytesWithoutGlyphDrawNothingAndDoNotMove)
{
    ASSERT_NO_FATAL_FAILURE(open(300, 100));
    // Lists that fill the window wherever a stray byte could reach outside the block: the
    // 32 body names below it (bytes 128 - 255 taken as signed would call base - 128 to
    // base - 1) and the name just past it (byte 127).
    auto record_filler = [](GLuint list) {
        glNewList(list, GL_COMPILE);
        glRecti(0, 0, 10000, 10000);
        glEndList();
    };
    for (GLuint list = 1; list <= 32; ++list) record_filler(list);
    const unsigned int base = build_font_lists();
    ASSERT_EQ(base, 33u);
    record_filler(base + 127);
    prepare_flat_drawing();

    glRasterPos2i(10, 50);
    draw_text(base, "A\x01\x1f\x7f\x80\xc3\xffg\n~");
    EXPECT_FLOAT_EQ(raster_x(), 40.0f);
    glRasterPos2i(10, 20);
    draw_text(base, "");
    draw_text(base, "\n\t\x7f\xfe");
    EXPECT_FLOAT_EQ(raster_x(), 10.0f);
    // with no font block there is no text at all
    draw_text(0, "ABC");
    EXPECT_FLOAT_EQ(raster_x(), 10.0f);

    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    frame.save("font-filtered");
    EXPECT_TRUE(cell_shows_glyph(frame, 10, 50, 'A', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 20, 50, 'g', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 30, 50, '~', not_black));
    int lit = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) lit += !is_black(frame.at(x, y));
    int expected = 0;
    for (unsigned char c : {'A', 'g', '~'})
        for (int row = 0; row < 12; ++row) expected += std::popcount(glyph_table[c - 32][row]);
    EXPECT_EQ(lit, expected);
}

TEST_F(RenderWindowTest, NamesStopAtThirtyTwoCharacters)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(800, 300));
    Body& body = body_table[0];
    body.radius = 0;  // nothing of the body itself, only its name
    body.colour = {1, 1, 1};
    std::memset(body.name, 'I', name_length);
    // the bytes after a full name field are not part of it
    std::memset(static_cast<void*>(&body.epoch_calendar), 'W', sizeof body.epoch_calendar);
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();
    const Frame frame = draw_and_read("name-32");

    const Spot at = project({0, 0, 0}, height_);
    const int x = static_cast<int>(std::floor(at.x));
    const int baseline = static_cast<int>(std::floor(height_ - at.y));
    for (int c = 0; c < name_length; ++c)
        EXPECT_TRUE(cell_shows_glyph(frame, x + 10 * c, baseline, 'I', not_black)) << "cell " << c;
    EXPECT_TRUE(cell_shows_glyph(frame, x + 10 * name_length, baseline, ' ', not_black));
}

// pixels within a pixel of the spot that are exactly the colour
int pixels_of_colour_near(const Frame& frame, Spot spot, const std::uint8_t rgb[3])
{
    int count = 0;
    for (int y = static_cast<int>(spot.y) - 1; y <= static_cast<int>(spot.y) + 1; ++y)
        for (int x = static_cast<int>(spot.x) - 1; x <= static_cast<int>(spot.x) + 1; ++x) {
            const Pixel p = frame.at(x, y);
            count += p.r == rgb[0] && p.g == rgb[1] && p.b == rgb[2];
        }
    return count;
}

TEST_F(RenderWindowTest, CataloguePointsShowTheirClassesColoursOnlyWherePlacedAndArePickedWhereSeen)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(400, 300));
    Body& earth = body_table[0];
    earth.colour = {0.2, 0.4, 1.0};
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();

    // One satellite of each class in the plane through the centre; one the model gave no place,
    // in front of the Earth; one behind the Earth.
    const Vector3 places[] = {{0, -8000, 6000}, {0, 8000, 6000}, {0, -8000, -6000}, {0, 8000, -6000},
                              {20000, 0, 0}, {-20000, 0, 0}};
    constexpr int count = 6;
    std::vector<CatalogueSatellite> satellites(count);
    for (int i = 0; i < count; ++i) {
        std::snprintf(satellites[i].name, sizeof satellites[i].name, "SAT-%d", i);
        std::snprintf(satellites[i].elements.catalogue_text, sizeof satellites[i].elements.catalogue_text, "A000%d", i);
        satellites[i].orbit_class = static_cast<OrbitClass>(i % orbit_class_count);
    }
    replace_catalogue(std::move(satellites));
    catalogue_points.resize(count);
    for (int i = 0; i < count; ++i) {
        CataloguePoint& p = catalogue_points[i];
        std::memcpy(p.colour, orbit_class_colours[i % orbit_class_count], 3);
        p.colour[3] = i == 4 ? 0 : 255;
        p.position[0] = static_cast<float>(places[i].x);
        p.position[1] = static_cast<float>(places[i].y);
        p.position[2] = static_cast<float>(places[i].z);
    }
    const Frame frame = draw_and_read("catalogue-points");
    for (int i = 0; i < 4; ++i) {
        const Spot at = project(places[i], height_);
        EXPECT_GE(pixels_of_colour_near(frame, at, orbit_class_colours[i]), 2) << "satellite " << i;
        EXPECT_EQ(catalogue_point_at(static_cast<int>(at.x), static_cast<int>(at.y)), i);
    }
    // the one without a place is not drawn, nor picked: at the centre the Earth shows, lit
    const Spot centre = project({0, 0, 0}, height_);
    EXPECT_TRUE(is_shade_of(frame.at(static_cast<int>(centre.x), static_cast<int>(centre.y)), earth.colour));
    EXPECT_EQ(pixels_of_colour_near(frame, centre, orbit_class_colours[0]), 0);
    EXPECT_EQ(catalogue_point_at(static_cast<int>(centre.x), static_cast<int>(centre.y)), -1)
        << "neither the one without a place nor the one behind the Earth is picked";
    EXPECT_EQ(catalogue_point_at(5, 5), -1);
    // the legend: a swatch of every class's colour at the bottom left
    for (int k = 0; k < orbit_class_count; ++k) {
        int swatch = 0;
        for (int y = height_ - 70; y < height_; ++y)
            for (int x = 0; x < 20; ++x) {
                const Pixel p = frame.at(x, y);
                swatch += p.r == orbit_class_colours[k][0] && p.g == orbit_class_colours[k][1] &&
                          p.b == orbit_class_colours[k][2];
            }
        EXPECT_GE(swatch, 40) << orbit_class_name(static_cast<OrbitClass>(k));
    }

    // Placed, the one in front of the Earth is drawn and picked there.
    catalogue_points[4].colour[3] = 255;
    const Frame placed = draw_and_read("catalogue-points-placed");
    EXPECT_GE(pixels_of_colour_near(placed, project(places[4], height_), orbit_class_colours[0]), 2);
    EXPECT_EQ(catalogue_point_at(static_cast<int>(centre.x), static_cast<int>(centre.y)), 4);

    // The chosen one is drawn larger, in white.
    choose_catalogue_index(1);
    const Frame chosen = draw_and_read("catalogue-points-chosen");
    const Spot at = project(places[1], height_);
    int white = 0;
    for (int y = static_cast<int>(at.y) - 4; y <= static_cast<int>(at.y) + 4; ++y)
        for (int x = static_cast<int>(at.x) - 4; x <= static_cast<int>(at.x) + 4; ++x) {
            const Pixel p = chosen.at(x, y);
            white += p.r == 255 && p.g == 255 && p.b == 255;
        }
    EXPECT_GE(white, 36);
}

TEST_F(FontTest, NewBlockReplacesTheOldOneAndSparesBodyLists)
{
    ASSERT_NO_FATAL_FAILURE(open(300, 100));
    // a scene of two bodies, then a file of five: the new body lists 3 - 5 take names that
    // lie in the first font block's empty start
    body_count = 2;
    record_body_lists();
    const unsigned int first = build_font_lists();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(glIsList(first + 'A'));

    body_count = 5;
    record_body_lists();
    const unsigned int second = build_font_lists();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    for (int c = 32; c <= 126; ++c) {
        EXPECT_FALSE(glIsList(first + static_cast<unsigned>(c))) << "old character " << c;
        EXPECT_TRUE(glIsList(second + static_cast<unsigned>(c))) << "new character " << c;
    }
    for (unsigned list = 1; list <= 5; ++list) EXPECT_TRUE(glIsList(list)) << "body list " << list;

    // the text looks the same from the new block
    prepare_flat_drawing();
    glRasterPos2i(10, 50);
    draw_text(second, "Ag");
    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    EXPECT_TRUE(cell_shows_glyph(frame, 10, 50, 'A', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 20, 50, 'g', not_black));
}

// ---- What the frame leaves out, and what a click finds -------------------------------------

TEST_F(WorkedExampleTest, ABodyWithNoPlaceIsNeitherDrawnNorNamedNorTrailedAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    const Body& sample = body_table[1];
    const Spot at = project(sample.position, height_);
    const Spot name = project(plus(sample.position, {100, 100, 100}), height_);
    const Spot arc = project(trail_point(trail_length / 2), height_);
    auto lit_near = [](const Frame& f, const Spot& s, int reach) {
        int lit = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) lit += !is_black(f.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy));
        return lit;
    };

    body_unplaced[1] = true;
    const Frame gone = draw_and_read("unplaced-body");
    EXPECT_EQ(lit_near(gone, at, 6), 0) << "its sphere";
    EXPECT_EQ(lit_near(gone, {name.x + 30, name.y - 5}, 6), 0) << "its name";
    EXPECT_EQ(lit_near(gone, arc, 2), 0) << "its trail";
    // what a click at its place finds is not there either
    EXPECT_EQ(body_at_client_point(static_cast<int>(at.x), static_cast<int>(at.y)), -1);
    // the others are drawn as ever
    const Spot cube = project(cube_position, height_);
    EXPECT_TRUE(is_shade_of(gone.at(static_cast<int>(cube.x), static_cast<int>(cube.y)), body_table[2].colour));

    body_unplaced[1] = false;
    const Frame back = draw_and_read("unplaced-body-back");
    EXPECT_GT(lit_near(back, at, 6), 50);
    EXPECT_GT(lit_near(back, {name.x + 30, name.y - 5}, 6), 10);
    EXPECT_GT(lit_near(back, arc, 2), 0);
}

TEST_F(WorkedExampleTest, AClickFindsTheNearestBodyUnderItOrItsNameButNeverTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    draw_and_read("picking");
    const Spot sample = project(body_table[1].position, height_);
    const Spot sample_name = project(plus(body_table[1].position, {100, 100, 100}), height_);
    const Spot cube = project(cube_position, height_);
    const Spot centre = project({0, 0, 0}, height_);
    auto at = [](const Spot& s, double dx = 0, double dy = 0) {
        return body_at_client_point(static_cast<int>(s.x + dx), static_cast<int>(s.y + dy));
    };
    EXPECT_EQ(at(sample), 1);
    EXPECT_EQ(at(sample, 5, -3), 1);            // within its sphere, a few pixels off its centre
    EXPECT_EQ(at(sample_name, 25, -5), 1);      // on its name
    EXPECT_EQ(at(cube), 2);
    EXPECT_EQ(at(centre), -1);                  // the Earth is the centre, not a satellite
    EXPECT_EQ(at({sample.x, (sample.y + cube.y) / 2 + 200}), -1);
    EXPECT_EQ(body_at_client_point(0, 0), -1);

    // two bodies under the pointer: the nearer one
    body_table[2].position = plus(body_table[1].position, {2000, 0, 0});
    draw_and_read("picking-nearer");
    EXPECT_EQ(at(project(body_table[2].position, height_)), 2);
}

TEST_F(WorkedExampleTest, NamesOverEachOtherOrTheClockOrBehindTheEarthAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    // Four more bodies: two at the place of SAMPLE-1 (so three names over each other), one
    // behind the Earth, one whose name falls on the clock.
    const Vector3 behind{-20000, 500, 300};
    body_count = 7;
    const struct {
        const char* name;
        Vector3 position;
    } more[] = {{"TWIN-A", plus(sample_position, {-200, 20, 0})}, {"TWIN-B", plus(sample_position, {200, -20, 0})},
                {"HIDDEN", behind}, {"CLOCK", {0, -32000, 26700}}};
    for (int k = 0; k < 4; ++k) {
        Body& b = body_table[3 + k];
        b.motion = Keplerian;
        b.radius = k < 2 ? 100 : 0.9;  // the twins' names start where SAMPLE-1's does
        b.colour = {1, 1, 1};
        std::strcpy(b.name, more[k].name);
        b.position = more[k].position;
        for (Vector3& sample : b.trail) sample = b.position;
    }
    record_body_lists();
    const Spot clock_name = project(more[3].position, height_);
    ASSERT_LT(clock_name.y, 22) << "the test's body must name itself over the clock";
    ASSERT_LT(clock_name.x, 200);

    draw_and_read("names-left-out");
    // of the three at one place the nearest to the eye, TWIN-B, keeps its name
    EXPECT_TRUE(last_frame_showed_name(5 - 1));  // TWIN-B is record 4
    EXPECT_FALSE(last_frame_showed_name(1));
    EXPECT_FALSE(last_frame_showed_name(3));
    EXPECT_FALSE(last_frame_showed_name(5));     // behind the Earth
    EXPECT_FALSE(last_frame_showed_name(6));     // over the clock
    EXPECT_TRUE(last_frame_showed_name(0));
    EXPECT_TRUE(last_frame_showed_name(2));

    // the selected body's name goes first, though it is the farthest of the three
    static int chosen = 1;
    chosen = 1;
    set_selected_satellite_source([](SelectedSatellite& out) {
        out = SelectedSatellite{};
        std::strcpy(out.name, "SAMPLE-1");
        out.body_index = chosen;
        out.placed = false;
        return true;
    });
    const Frame selected = draw_and_read("names-selected-first");
    set_selected_satellite_source(nullptr);
    EXPECT_TRUE(last_frame_showed_name(1));
    EXPECT_FALSE(last_frame_showed_name(4));
    // and its facts stand under the clock, where no name may go
    EXPECT_TRUE(cell_shows_glyph(selected, 8, height_ - 36, 'S', not_black));
}

// ---- The Earth's picture ----------------------------------------------------------------

// Which quarter of the Earth a colour of the four-quarter test picture is: north-west red,
// north-east green, south-west blue, south-east yellow, at any shade of the day or the night.
enum class Quarter { NorthWest, NorthEast, SouthWest, SouthEast, None };

Quarter quarter_of(Pixel p)
{
    const int most = std::max({p.r, p.g, p.b});
    if (most < 12) return Quarter::None;
    if (p.r > 2 * p.g && p.r > 2 * p.b) return Quarter::NorthWest;
    if (p.g > 2 * p.r && p.g > 2 * p.b) return Quarter::NorthEast;
    if (p.b > 2 * p.r && p.b > 2 * p.g) return Quarter::SouthWest;
    if (p.r > 2 * p.b && p.g > 2 * p.b && std::abs(p.r - p.g) * 4 < most) return Quarter::SouthEast;
    return Quarter::None;
}

Quarter quarter_of(double latitude, double longitude)
{
    if (latitude >= 0) return longitude < 0 ? Quarter::NorthWest : Quarter::NorthEast;
    return longitude < 0 ? Quarter::SouthWest : Quarter::SouthEast;
}

// an equirectangular picture of the four quarters, longitude -180 at the left, north at the top
DecodedImage quarters_picture()
{
    DecodedImage image{64, 32, std::vector<unsigned char>(64 * 32 * 3)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool north = y < 16;
            const bool west = x < 32;
            const unsigned char rgb[3] = {static_cast<unsigned char>((west ? north : !north) ? 255 : 0),
                                          static_cast<unsigned char>(!west ? 255 : 0),
                                          static_cast<unsigned char>(west && !north ? 255 : 0)};
            std::memcpy(&image.rgb[(static_cast<std::size_t>(y) * 64 + x) * 3], rgb, 3);
        }
    return image;
}

class EarthImageTest : public RenderWindowTest {
protected:
    void TearDown() override
    {
        set_viewer_observer(nullptr);
        forget_earth_images();
        RenderWindowTest::TearDown();
    }
};

TEST_F(EarthImageTest, TheTexelUnderASatellitesSubPointIsTheOneOfItsLatitudeAndLongitude)
{
    view_eye = {60000, 0, 0};
    scene_scale = 1.5;  // the Earth fills most of the height
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    Body& earth = body_table[0];
    earth.radius = 6378.1;
    earth.colour = {0.2, 0.4, 1.0};
    body_count = 1;  // only the Earth is drawn: nothing else may cover the sub-points
    record_body_lists();
    const DecodedImage picture = quarters_picture();
    ASSERT_TRUE(upload_earth_images(picture, nullptr));
    ASSERT_TRUE(earth_drawn_textured());

    // The satellites of the shipped scene, at times through a day: the Earth turns under them.
    Body satellites[5];
    ASSERT_EQ(load_orbit_file(VARNOLT_SOURCE_DIR "/scenes/default.txt"), 7);
    for (int k = 0; k < 5; ++k) satellites[k] = body_table[1 + k];
    body_count = 1;
    int checked = 0;
    for (int hour = 0; hour < 24; ++hour) {
        const double t = 1797768000.0 + hour * 3600.0 + 737.0;  // from 2026-12-20 12:12:17 UTC
        sim_time = static_cast<std::int64_t>(t);
        const Frame frame = draw_and_read("earth-quarters-" + std::to_string(hour));
        for (Body& satellite : satellites) {
            ASSERT_TRUE(propagate_kepler(satellite, placement_days(t)));
            const GeodeticPoint g = geodetic_of_earth_fixed(earth_fixed_of_scene(satellite.position, t));
            const double latitude = g.latitude * 180 / std::numbers::pi;
            const double longitude = g.longitude * 180 / std::numbers::pi;
            // clear of the quarters' edges, where the texture's filtering blends them
            if (std::fabs(latitude) < 8 || std::fabs(longitude) < 8 || std::fabs(longitude) > 172) continue;
            const Vector3 ground = scene_of_earth_fixed(earth_fixed_of_geodetic({g.latitude, g.longitude, 0}), t);
            // on the side facing the camera, away from the limb
            if (ground.x < 0.4 * std::hypot(ground.x, ground.y, ground.z)) continue;
            const Spot spot = project(ground, height_);
            const Pixel p = frame.at(static_cast<int>(spot.x), static_cast<int>(spot.y));
            EXPECT_EQ(quarter_of(p), quarter_of(latitude, longitude))
                << satellite.name << " at hour " << hour << ": latitude " << latitude << ", longitude " << longitude
                << ", pixel (" << p.r << ", " << p.g << ", " << p.b << ")";
            ++checked;
        }
    }
    EXPECT_GE(checked, 8) << "too few sub-points faced the camera";

    // --plain-earth, or no picture: the one-colour sphere of its list
    forget_earth_images();
    EXPECT_FALSE(earth_drawn_textured());
    const Frame plain = draw_and_read("earth-plain");
    const Pixel middle = plain.at(width_ / 2, height_ / 2);
    EXPECT_TRUE(is_shade_of(middle, earth.colour)) << middle.r << " " << middle.g << " " << middle.b;
}

TEST_F(EarthImageTest, TheObserversMarkerLiesOnItsPlaceTurnsWithTheEarthAndHidesBehindIt)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    body_table[0].radius = 6378.1;
    body_count = 1;  // only the Earth: nothing else is white
    record_body_lists();
    ASSERT_TRUE(upload_earth_images(quarters_picture(), nullptr));
    const GeodeticPoint place{30 * std::numbers::pi / 180, 40 * std::numbers::pi / 180, 0.2};
    set_viewer_observer(&place);
    const Observer observer = *viewer_observer();
    auto is_white = [](Pixel p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };

    // Through a day the Earth turns the place past the camera and away from it.
    int near_side = 0, far_side = 0;
    for (int hour = 0; hour < 24; hour += 2) {
        const double t = 1797768000.0 + hour * 3600.0;
        sim_time = static_cast<std::int64_t>(t);
        const Frame frame = draw_and_read("observer-marker-" + std::to_string(hour));
        const Vector3 ground = scene_of_earth_fixed(drawn_surface_point(observer_ground_direction(observer)), t);
        const double facing = ground.x / std::hypot(ground.x, ground.y, ground.z);
        const Spot spot = project(ground, height_);
        const int cx = static_cast<int>(spot.x), cy = static_cast<int>(spot.y);
        int white = 0, white_near = 0, black_near = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const bool near = std::abs(x - cx) <= 7 && std::abs(y - cy) <= 7;
                const Pixel p = frame.at(x, y);
                white += is_white(p);
                white_near += near && is_white(p);
                black_near += near && is_black(p);
            }
        if (facing > 0.7) {
            // a white disc 7 pixels across in a black ring, on the green of the north-east
            EXPECT_TRUE(is_white(frame.at(cx, cy))) << "hour " << hour;
            EXPECT_GE(white_near, 20) << "hour " << hour;
            EXPECT_EQ(white, white_near) << "white away from the place at hour " << hour;
            EXPECT_GE(black_near, 15) << "no ring at hour " << hour;
            EXPECT_EQ(quarter_of(frame.at(cx + 10, cy)), Quarter::NorthEast) << "hour " << hour;
            ++near_side;
        } else if (facing < -0.1) {
            EXPECT_EQ(white, 0) << "the marker shows through the Earth at hour " << hour;
            ++far_side;
        }
    }
    EXPECT_GE(near_side, 2);
    EXPECT_GE(far_side, 2);
}

// A satellite on a circular polar orbit 1000 km up, described to the frame as selected.
constexpr double polar_radius_km = 7378.137;
constexpr double polar_period_s = 6000.0;
bool place_polar(std::int64_t, double seconds, Vector3& scene_km)
{
    const double a = 2 * std::numbers::pi * seconds / polar_period_s;
    // a polar orbit in the frame of the elements, through the node at longitude 0 of the frame
    scene_km = turned_by_obliquity({polar_radius_km * std::cos(a), 0, polar_radius_km * std::sin(a)});
    return true;
}
double polar_time = 0.0;
bool describe_polar(SelectedSatellite& out)
{
    out = SelectedSatellite{};
    std::strcpy(out.name, "POLAR");
    out.seconds = polar_time;
    out.placed = place_polar(0, polar_time, out.position);
    out.period_seconds = polar_period_s;
    out.epoch_seconds = polar_time;
    out.place_at = place_polar;
    out.revision = 1;
    out.colour = {0, 1, 0};
    return true;
}

TEST_F(EarthImageTest, TheSelectedSatellitesTrackAndFootprintLieOnTheGround)
{
    view_eye = {60000, 0, 0};
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    body_table[0].radius = 6378.1;
    body_table[0].colour = {0.3, 0.3, 0.3};
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();
    polar_time = 1797768000.0 + 1000.0;
    sim_time = static_cast<std::int64_t>(polar_time);
    // Zoomed in, and at the shipped scene's scale, where the depth buffer tells the lines from
    // the ground by less than they lie above it; on the plain sphere and on a picture (grey, so
    // that no texel takes the track's green).
    struct View {
        double scale;
        bool textured;
        const char* name;
    };
    const DecodedImage grey{8, 4, std::vector<unsigned char>(8 * 4 * 3, 128)};
    for (const View& view : {View{1.2, false, "track-and-footprint"}, View{0.375, false, "track-and-footprint-far"},
                             View{0.375, true, "track-and-footprint-far-textured"}}) {
        SCOPED_TRACE(view.name);
        scene_scale = view.scale;
        if (view.textured) ASSERT_TRUE(upload_earth_images(grey, nullptr));
        set_selected_satellite_source(describe_polar);
        const Frame frame = draw_and_read(view.name);
        set_selected_satellite_source(nullptr);

        float rgb[3];
        label_colour({0, 1, 0}, rgb);
        const Pixel track{static_cast<int>(std::lround(rgb[0] * 255)), static_cast<int>(std::lround(rgb[1] * 255)),
                          static_cast<int>(std::lround(rgb[2] * 255))};
        // the track's shade within reach pixels of where scene is drawn
        auto track_near = [&](const Vector3& scene, int reach = 2) {
            const Spot s = project(scene, height_);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (near_colour(frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), track)) return true;
            return false;
        };
        // a point of the ground (a unit vector of the Earth-fixed frame) where the frame draws it
        auto on_ground = [&](const Vector3& fixed_unit) {
            const Vector3 p = drawn_surface_point(fixed_unit);
            return scene_of_earth_fixed({p.x * 1.003, p.y * 1.003, p.z * 1.003}, polar_time);
        };
        auto facing = [](const Vector3& scene) { return scene.x > 0.3 * std::hypot(scene.x, scene.y, scene.z); };
        // the sub-point at time t, turned with the Earth to where it stands now
        auto sub_point_at = [&](double t) {
            Vector3 at;
            place_polar(0, t, at);
            return on_ground(sub_point_direction(at, t));
        };

        // the track: the sub-points of the revolution before and after, where they face the camera
        int seen = 0;
        for (int k = -20; k <= 20; ++k) {
            const Vector3 ground = sub_point_at(polar_time + k * polar_period_s / 40);
            if (!facing(ground)) continue;
            EXPECT_TRUE(track_near(ground)) << "track at " << k * polar_period_s / 40 << " s";
            ++seen;
        }
        EXPECT_GE(seen, 8);
        // and it is drawn whole: no stretch of it is lost under the ground
        int gaps = 0, looked = 0;
        for (int k = -400; k <= 400; ++k) {
            const Vector3 ground = sub_point_at(polar_time + k * polar_period_s / 800);
            if (!facing(ground)) continue;
            ++looked;
            if (!track_near(ground, 1)) ++gaps;
        }
        EXPECT_GT(looked, 100);
        EXPECT_EQ(gaps, 0) << "of " << looked << " places along the track";

        // the footprint: a circle of 29.8 degrees about the sub-point now
        Vector3 now;
        place_polar(0, polar_time, now);
        const Vector3 u = sub_point_direction(now, polar_time);
        const double angle = footprint_angle(polar_radius_km);
        EXPECT_NEAR(angle * 180 / std::numbers::pi, 30.2, 0.1);
        const Vector3 east = [&] {
            const Vector3 e{-u.y, u.x, 0};
            const double n = std::hypot(e.x, e.y);
            return Vector3{e.x / n, e.y / n, 0};
        }();
        const Vector3 north{u.y * east.z - u.z * east.y, u.z * east.x - u.x * east.z, u.x * east.y - u.y * east.x};
        int rim = 0;
        for (int k = 0; k < 12; ++k) {
            const double theta = 2 * std::numbers::pi * k / 12;
            const Vector3 d{std::cos(angle) * u.x + std::sin(angle) * (std::cos(theta) * east.x + std::sin(theta) * north.x),
                            std::cos(angle) * u.y + std::sin(angle) * (std::cos(theta) * east.y + std::sin(theta) * north.y),
                            std::cos(angle) * u.z + std::sin(angle) * (std::cos(theta) * east.z + std::sin(theta) * north.z)};
            const Vector3 ground = on_ground(d);
            if (!facing(ground)) continue;
            EXPECT_TRUE(track_near(ground)) << "footprint at " << k * 30 << " degrees";
            ++rim;
        }
        EXPECT_GE(rim, 4);
    }
}

}  // namespace
