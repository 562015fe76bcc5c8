// SPDX-License-Identifier: MIT
// Frames per second of render_frame beside two baselines measured in the same run: the
// minimal frame (bench/minimal_frame.h), the same picture from nothing but its GL calls, which
// is the most any program drawing this picture can reach, and the empty frame (clear and
// swap only), kept for the record. For 1, 7, 15 and 31 bodies, each with its 128-sample trail
// and its name, and the clock, at 320 x 200, 800 x 600 and 1600 x 1000 pixels. A third
// variant, the minimal frame with one more glFlush after three quarters of its bodies, shows
// what that flush gains on the same calls: render_frame makes it from two bodies on, and so
// aims at 1.1 of the minimal frame's rate there.
//
// Then the catalogue's frames: 10,000, 30,000 and 100,000 satellites of a generated TLE file
// placed by SGP4 on the worker pool and drawn as points, over the same 31 bodies at 800 x 600,
// beside the frame of the 31 bodies alone ("none") and beside the minimal frame drawing the
// points render_frame drew in its first frame of that catalogue with the same calls (the
// "minimal same-calls frame"). Each such frame is a tick's: the places computed for it while
// the frame before drew are swapped in, the next ones handed out, then the frame; the same
// frames with the points standing still, for the record, show what the tick itself costs.
//
// The machine is shared and its load comes and goes, so every variant is measured in short
// blocks of frames, all of them once a round in a shuffled order, and each ratio is the
// median over the rounds of the two rates measured in the same round.
//
// The Earth is drawn as the one-colour sphere in all of those; at 800 x 600 with 31 bodies
// render_frame also draws it with its pictures of day and night, beside the plain frame (the
// pictures may cost at most 1.3 times the plain frame's time, a rate of at least 0.77) and
// beside the minimal frame drawing the same pictures. The pictures are read from
// VARNOLT_EARTH_IMAGES or xplanet-images' folder; without them a made-up picture of the same
// size stands in, since only its size counts.
//
// With a selected satellite at 800 x 600 with every body and the pictures, the frame of an
// observer on the ground, with its marker and facts (a frame between the searches for the next
// pass, which bench_orbit measures), beside the same frame without an observer, for the
// record: nearly all that it adds is the three lines of text, whose glyphs are bitmaps.
//
// usage: bench_frame [--check] [--rounds=N (40)] [--block=SECONDS (0.08)]
//
// Before measuring, every frame of render_frame is checked to be byte for byte the minimal
// frame's, with its early flush and without, with the plain Earth and with its pictures; and
// every catalogue's frame at every size, byte for byte the minimal frame drawing what
// render_frame drew and the minimal frame drawing every placed point (render_frame leaves out
// the points that cannot show); --check does only that, and saves the largest pictures as PNG
// files in the current folder.
// Needs an X server (DISPLAY) of at least 1600 x 1000.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/support/gl_window.h"
#include "tests/support/tle_generator.h"
#include "bench/minimal_frame.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "platform/platform.h"
#include "tests/kit/testkit.h"
#include "model/calendar.h"
#include "model/tle_lines.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "render/catalogue_choice.h"
#include "render/catalogue_points.h"
#include "render/context.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/clock_label.h"
#include "render/frame.h"
#include "render/image_file.h"
#include "render/labels.h"
#include "render/observer_marker.h"
#include "render/resources.h"
#include "sim/catalogue_motion.h"
#include "sim/worker_pool.h"
#include "render/selection.h"

namespace {

const int body_counts[] = {1, 7, 15, 31};

struct ClientSize {
    int width;
    int height;
};
const ClientSize client_sizes[] = {{320, 200}, {800, 600}, {1600, 1000}};

// render_frame's window and context for one client size
struct RenderWindow {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    PixelRect client{};
    unsigned font_base = 0;
    EarthTextures earth;  // the pictures uploaded in this window's context
};

std::int64_t scene_time = 0;  // the scene's clock, seconds since 1970

// The Earth's day and night pictures, as the program reads them.
DecodedImage day_picture;
DecodedImage night_picture;

// a made-up equirectangular picture of the installed ones' size, where they are missing
DecodedImage made_up_picture(int seed)
{
    DecodedImage image{2048, 1024, {}};
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + c] =
                    static_cast<unsigned char>((x * (c + 1) + y * (seed + c) + ((x / 64 + y / 64) % 2) * 90) & 255);
    return image;
}

void read_earth_pictures()
{
    const char* chosen = std::getenv("VARNOLT_EARTH_IMAGES");
    const std::string folder = chosen && chosen[0] ? chosen : "/usr/share/xplanet/images";
    std::string why;
    if (!read_image_file((folder + "/earth.jpg").c_str(), day_picture, why) ||
        !read_image_file((folder + "/night.jpg").c_str(), night_picture, why)) {
        std::printf("the Earth's pictures are not in %s (%s): made-up pictures of their size stand in\n",
                    folder.c_str(), why.c_str());
        day_picture = made_up_picture(1);
        night_picture = made_up_picture(2);
    }
}

std::vector<MinimalTextureLevel> minimal_levels(const DecodedImage& picture)
{
    std::vector<MinimalTextureLevel> out;
    for (const TextureLevel& level : earth_texture_levels(picture)) out.push_back({level.width, level.height, level.rgb});
    return out;
}

std::string size_label(ClientSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// one of each for every client size
std::vector<RenderWindow> render_windows;
std::vector<MinimalFrame> minimal_frames;

void pump_messages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The Earth and 30 bodies on rings from 7000 to 26000 km, every sixth one Integrated, each
// with a full trail along its ring and a name, under a turn a drag would give.
void build_scene()
{
    restore_start_state();
    view_distance = 60000;
    scene_scale = view_distance * 6.25e-6;
    view_eye = {view_distance, 0, 0};
    speed = 16;
    sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
    sim_time = utc_seconds(sim_tm);  // the Earth's turn and its day and night
    scene_time = sim_time;
    rotation_angle = 0.6;
    rotation_axis = {0.3 / std::sqrt(0.98), -0.8 / std::sqrt(0.98), 0.5 / std::sqrt(0.98)};
    body_count = max_bodies;

    Body& earth = body_table[0];
    earth.radius = 6378.1;
    earth.colour = {0.2, 0.4, 1.0};
    std::strcpy(earth.name, "Earth");
    for (int i = 1; i < body_count; ++i) {
        Body& body = body_table[i];
        body.motion = i % 6 == 0 ? Integrated : Keplerian;
        body.radius = 100;
        body.colour = {1.0, 0.3 + 0.02 * i, 0.1 * (i % 10)};
        std::snprintf(body.name, name_length, "SAT-%02d", i);
        const double ring = 7000 + (26000 - 7000) * (i - 1) / 29.0;
        const double tilt = 0.1 * i;
        // samples j = 0 (oldest) to 127 (newest) over two thirds of a revolution
        body.trail_head = i % trail_length;
        for (int j = 0; j < trail_length; ++j) {
            const double a = 2 * std::numbers::pi * (i * 0.07 + j / 192.0);
            body.trail[(body.trail_head + j) % trail_length] = {
                ring * std::cos(a) * std::sin(tilt), ring * std::sin(a), ring * std::cos(a) * std::cos(tilt)};
        }
        body.position = body.trail[(body.trail_head + trail_length - 1) % trail_length];
    }
}

// The scene as the minimal frame takes it: in the numbers the calls are given.
MinimalPicture picture_of_scene(ClientSize size)
{
    MinimalPicture p;
    p.width = size.width;
    p.height = size.height;
    p.eye_distance = view_eye.x;
    p.turn_degrees = static_cast<float>(rotation_angle * 180.0 / std::numbers::pi);
    p.turn_axis[0] = static_cast<float>(rotation_axis.x);
    p.turn_axis[1] = static_cast<float>(rotation_axis.y);
    p.turn_axis[2] = static_cast<float>(rotation_axis.z);
    p.scale = static_cast<float>(scene_scale);
    for (int i = 0; i < body_count; ++i) {
        const Body& body = body_table[i];
        MinimalBody b;
        b.cube = body.motion == Integrated;
        b.radius = static_cast<int>(body.radius);
        b.colour[0] = static_cast<float>(body.colour.x);
        b.colour[1] = static_cast<float>(body.colour.y);
        b.colour[2] = static_cast<float>(body.colour.z);
        b.position[0] = static_cast<float>(body.position.x);
        b.position[1] = static_cast<float>(body.position.y);
        b.position[2] = static_cast<float>(body.position.z);
        b.centre[0] = body.position.x;
        b.centre[1] = body.position.y;
        b.centre[2] = body.position.z;
        b.name = body.name;
        for (int j = 0; j < trail_length; ++j) {
            const Vector3& sample = body.trail[(body.trail_head + j) % trail_length];
            b.trail.insert(b.trail.end(), {static_cast<float>(sample.x), static_cast<float>(sample.y),
                                           static_cast<float>(sample.z)});
        }
        p.bodies.push_back(b);
    }
    char clock[100];
    format_clock_text(sim_tm, clock);
    p.clock = std::string(clock, std::strcspn(clock, "\n"));
    p.glyphs = glyph_table;

    const EarthMesh mesh = build_earth_mesh(whole_kilometres(body_table[0].radius));
    MinimalEarth& e = p.earth;
    e.day = minimal_levels(day_picture);
    e.night = minimal_levels(night_picture);
    e.vertices = mesh.vertices;
    e.texcoords = mesh.texcoords;
    e.indices = mesh.indices;
    earth_shades(mesh, sun_in_earth_frame(static_cast<double>(sim_time)), e.day_shade, e.night_shade);
    earth_to_scene_matrix(static_cast<double>(sim_time), e.turn);
    return p;
}

// The names render_frame draws where they can be read, for each body count: the minimal frame
// is told which, and in what colour.
void note_shown_names(std::size_t s);

// A window for render_frame, set up as the program sets up its own: projection first, so
// that the lights are fixed in the look-at view, then the lists and the font.
bool open_render_window(ClientSize size, RenderWindow& out)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA c{};
        c.lpfnWndProc = gl_window_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "FrameBench";
        registered = RegisterClassA(&c) != 0;
        if (!registered) return false;
    }
    out.window = CreateWindowExA(0, "FrameBench", "frame bench", WS_OVERLAPPEDWINDOW, 0, 0, size.width,
                                 size.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!out.window) return false;
    ShowWindow(out.window, SW_SHOW);
    pump_messages();
    out.dc = wglGetCurrentDC();
    out.context = wglGetCurrentContext();
    if (!out.context) return false;
    RECT r;
    GetClientRect(out.window, &r);
    out.client = {r.left, r.top, r.right, r.bottom};
    if (r.right - r.left != size.width || r.bottom - r.top != size.height) return false;

    client_rect = out.client;
    set_projection(size.width, size.height);
    init_gl_state();
    for (int i = 0; i < body_count; ++i) record_body_list(i, body_table[i]);
    // each window's context has its own lists: there is no earlier block in this one to delete
    forget_font_lists();
    out.font_base = build_font_lists();
    forget_earth_images();
    if (!upload_earth_images(day_picture, &night_picture)) return false;
    out.earth = earth_textures();
    return out.font_base != 0;
}

// ---- the catalogue ----

const int catalogue_sizes[] = {10000, 30000, 100000};
constexpr std::size_t catalogue_client = 1;  // 800 x 600
constexpr double catalogue_epoch = 1797768000.0;  // 2026-12-20 12:00 UTC, the sets' epoch
constexpr double catalogue_tick = 16.0;  // simulated seconds a frame, the start speed's

// the generated catalogues, read once; the one in use is copied into the model
std::vector<std::vector<CatalogueSatellite>> catalogues;
int catalogue_in_use = 0;  // its size; 0 for none
double catalogue_time = catalogue_epoch;

void read_catalogues()
{
    // The reader also writes the table and the header values: the bench's scene is kept.
    static SceneFileTargets kept;
    keep_scene_file_targets(kept);
    for (int size : catalogue_sizes) {
        read_tle_file(tle_generator::file_of(size, 26, 354.5));
        catalogues.push_back(catalogue);
    }
    restore_scene_file_targets(kept);
    replace_catalogue({});
    start_catalogue_motion(catalogue_epoch);
}

// makes the catalogue of that size (0: none) the one drawn, its places started
void use_catalogue(int size)
{
    if (size == catalogue_in_use) return;
    std::vector<CatalogueSatellite> copy;
    for (std::size_t k = 0; k < std::size(catalogue_sizes); ++k)
        if (catalogue_sizes[k] == size) copy = catalogues[k];
    replace_catalogue(std::move(copy));
    start_catalogue_motion(catalogue_time);
    catalogue_in_use = size;
}

// a tick's catalogue work, as the tick does it (sim/sim.cpp): the workers choose the points of
// the places they prepare under the last frame's view, and the tick offers the next frame the
// choice made for it
void catalogue_tick_work()
{
    catalogue_time += catalogue_tick;
    CatalogueView view;
    const bool viewed = last_catalogue_view(view);
    place_catalogue(catalogue_time, catalogue_time + catalogue_tick, viewed ? &view : nullptr);
    offer_catalogue_choice(catalogue_choice_made());
}

// a tick's catalogue work, then its frame
void catalogue_frame()
{
    catalogue_tick_work();
    render_frame();
}

// The minimal frame's catalogue: what render_frame drew in its last frame, with the classes'
// colours.
MinimalCatalogue minimal_catalogue(const CatalogueDrawing& drawn)
{
    MinimalCatalogue c;
    for (int k = 0; k < orbit_class_count; ++k) {
        c.positions[k] = drawn.positions[k];
        std::copy(orbit_class_colours[k], orbit_class_colours[k] + 3, c.colours[k]);
        c.legend[k] = drawn.legend[k];
    }
    c.chosen = drawn.chosen;
    for (std::size_t k = 0; k < 4 && k < drawn.viewport.size(); ++k) c.viewport[k] = drawn.viewport[k];
    return c;
}

// The same drawing with every placed satellite's point, none left out: the frame that
// render_frame's, which leaves out the points that cannot show, must equal.
MinimalCatalogue every_point()
{
    return minimal_catalogue(every_catalogue_point());
}

std::size_t points_in(const MinimalCatalogue& c)
{
    std::size_t n = 0;
    for (const std::vector<float>& list : c.positions) n += list.size() / 3;
    return n;
}

void select_render_window(const RenderWindow& w, int bodies, bool textured = false)
{
    // the scene's own clock, with no satellite selected and no observer, in the globe
    sim_time = scene_time;
    set_selected_satellite_source(nullptr);
    set_viewer_observer(nullptr);
    view_mode = ViewMode::Globe;
    wglMakeCurrent(w.dc, w.context);
    client_rect = w.client;
    font_list_base = w.font_base;
    body_count = bodies;
    use_catalogue(0);
    use_earth_textures(textured ? w.earth : EarthTextures{});
}

void note_shown_names(std::size_t s)
{
    MinimalPicture& p = minimal_frames[s].picture;
    for (MinimalBody& b : p.bodies) b.name_shown_with.assign(max_bodies + 1, 1);
    for (int bodies : body_counts) {
        select_render_window(render_windows[s], bodies);
        draw_scene();
        SwapBuffers(render_windows[s].dc);
        for (int i = 0; i < bodies; ++i)
            p.bodies[static_cast<std::size_t>(i)].name_shown_with[static_cast<std::size_t>(bodies)] =
                last_frame_showed_name(i) ? 1 : 0;
    }
    for (int i = 0; i < max_bodies; ++i) label_colour(body_table[i].colour, p.bodies[static_cast<std::size_t>(i)].name_colour);
}

// The names render_frame's last frame of every body showed, for the minimal frame at size s to
// draw the same: a catalogue's satellites are drawn smaller, and their names placed anew.
void take_shown_names(std::size_t s)
{
    MinimalPicture& p = minimal_frames[s].picture;
    for (int i = 0; i < max_bodies; ++i)
        p.bodies[static_cast<std::size_t>(i)].name_shown_with[static_cast<std::size_t>(max_bodies)] =
            last_frame_showed_name(i) ? 1 : 0;
}

// ---- A selected satellite and an observer ----

// The space station placed by its published set, selected near its epoch, and an observer
// under its track.
Sgp4Model station{};
constexpr std::int64_t station_time = 1530689400;  // 2018-07-04T07:30:00Z
const GeodeticPoint montreal{45.5017 * std::numbers::pi / 180, -73.5673 * std::numbers::pi / 180, 0.03};

bool start_station()
{
    TleRecord record;
    TleProblem why;
    return read_tle_lines("1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993",
                          "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106", record, why) &&
           sgp4_init(record, station) == Sgp4Result::Ok;
}

bool place_station(std::int64_t, double seconds, Vector3& scene_km)
{
    Vector3 r, v;
    if (sgp4_propagate(station, sgp4_minutes_at(station, seconds), r, v) != Sgp4Result::Ok) return false;
    scene_km = turned_by_obliquity(r);
    return true;
}

bool describe_station(SelectedSatellite& out)
{
    out = SelectedSatellite{};
    std::strcpy(out.name, "ISS (ZARYA)");
    out.seconds = static_cast<double>(sim_time);
    Vector3 r, v;
    out.placed = sgp4_propagate(station, sgp4_minutes_at(station, out.seconds), r, v) == Sgp4Result::Ok;
    out.position = turned_by_obliquity(r);
    out.velocity = turned_by_obliquity(v);
    out.epoch_seconds = station.epoch_days_since_1970 * 86400.0;
    out.period_seconds = 2.0 * std::numbers::pi / station.no_kozai * 60.0;
    out.eccentricity = station.ecco;
    out.place_at = place_station;
    out.revision = 1;
    out.colour = {1.0, 0.5, 0.2};
    return true;
}

// the textured frame at that window with every body and the station selected at its time,
// seen by the observer when one is given
void select_station_frame(const RenderWindow& w, const GeodeticPoint* observer)
{
    select_render_window(w, max_bodies, true);
    sim_time = station_time;
    set_selected_satellite_source(describe_station);
    set_viewer_observer(observer);
}

// the back buffer, bottom row first, three bytes a pixel
std::vector<unsigned char> read_back_buffer(ClientSize size)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size.width) * size.height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void save_png(const std::vector<unsigned char>& bottom_first, ClientSize size, const std::string& path)
{
    testkit::Image image;
    image.width = size.width;
    image.height = size.height;
    const std::size_t row = static_cast<std::size_t>(size.width) * 3;
    for (int y = size.height - 1; y >= 0; --y)
        image.rgb.insert(image.rgb.end(), bottom_first.begin() + static_cast<std::ptrdiff_t>(y * row),
                         bottom_first.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    testkit::write_png(image, path);
}

// how many pixels differ, and where the first one is
std::string difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, ClientSize size)
{
    int count = 0;
    std::string first;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        if (std::memcmp(&a[i], &b[i], 3) == 0) continue;
        if (count++ == 0) {
            const int pixel = static_cast<int>(i / 3);
            first = " (the first at x " + std::to_string(pixel % size.width) + ", " +
                    std::to_string(size.height - 1 - pixel / size.width) + " from the top: " +
                    std::to_string(a[i]) + " " + std::to_string(a[i + 1]) + " " + std::to_string(a[i + 2]) +
                    " against " + std::to_string(b[i]) + " " + std::to_string(b[i + 1]) + " " +
                    std::to_string(b[i + 2]) + ")";
        }
    }
    return std::to_string(count) + " pixels differ" + first;
}

// whether two frames are the same to the byte; where not, says which and how they differ
bool same_frame(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, ClientSize size,
                const char* which, const std::string& where)
{
    if (a == b) return true;
    std::printf("FAILED %s at %s: %s\n", which, where.c_str(), difference(a, b, size).c_str());
    return false;
}

// render_frame's frames against the minimal frame's, for every size and body count; says
// what differs and returns the number of frames that did
int check_frames(bool save)
{
    int failed = 0;
    int passed = 0;
    const std::int32_t running_speed = speed;
    for (std::size_t s = 0; s < std::size(client_sizes); ++s) {
        const ClientSize size = client_sizes[s];
        for (int bodies : body_counts) {
            select_render_window(render_windows[s], bodies);
            // the label as it stands after its first refresh
            speed = -1;
            draw_scene();
            const auto rendered = read_back_buffer(size);
            SwapBuffers(render_windows[s].dc);
            speed = running_speed;

            select_render_window(render_windows[s], bodies, true);
            speed = -1;
            draw_scene();
            const auto rendered_earth = read_back_buffer(size);
            SwapBuffers(render_windows[s].dc);
            speed = running_speed;

            select_minimal_frame(minimal_frames[s]);
            draw_minimal_frame(minimal_frames[s], bodies, false);
            const auto minimal = read_back_buffer(size);
            SwapBuffers(minimal_frames[s].dc);
            draw_minimal_frame(minimal_frames[s], bodies, true);
            const auto flushed = read_back_buffer(size);
            SwapBuffers(minimal_frames[s].dc);
            draw_minimal_frame(minimal_frames[s], bodies, false, true);
            const auto minimal_earth = read_back_buffer(size);
            SwapBuffers(minimal_frames[s].dc);

            const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                                     std::to_string(bodies) + " bodies";
            bool same = same_frame(rendered, minimal, size, "render_frame against the minimal frame", what);
            same = same_frame(flushed, minimal, size, "the minimal frame's early flush", what) && same;
            same = same_frame(rendered_earth, minimal_earth, size,
                              "render_frame against the minimal frame with the Earth's pictures", what) &&
                   same;
            if (rendered_earth == rendered) {
                std::printf("FAILED the Earth's pictures change nothing at %s\n", what.c_str());
                same = false;
            }
            same ? ++passed : ++failed;
            if (save && bodies == max_bodies) {
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
                save_png(rendered, size, "frame-render-" + name + ".png");
                save_png(minimal, size, "frame-minimal-" + name + ".png");
                save_png(rendered_earth, size, "frame-render-earth-" + name + ".png");
            }
        }
    }
    // The catalogue's frames, at every size, with the plain Earth and with its pictures, a
    // satellite chosen and not: render_frame's against the minimal frame drawing what it drew,
    // and against the frame of every placed point.
    for (std::size_t s = 0; s < std::size(client_sizes); ++s) {
        const ClientSize size = client_sizes[s];
        for (int catalogue_size : catalogue_sizes) {
            for (bool textured : {false, true}) {
                select_render_window(render_windows[s], max_bodies, textured);
                use_catalogue(catalogue_size);
                choose_catalogue_index(textured ? 7 : -1);
                speed = -1;
                draw_scene();
                const auto rendered = read_back_buffer(size);
                SwapBuffers(render_windows[s].dc);
                speed = running_speed;
                take_shown_names(s);
                const CatalogueDrawing drawn = last_catalogue_drawing();
                choose_catalogue_index(-1);
                const MinimalCatalogue same = minimal_catalogue(drawn);
                const MinimalCatalogue all = every_point();

                select_minimal_frame(minimal_frames[s]);
                draw_minimal_frame(minimal_frames[s], max_bodies, false, textured, &same);
                const auto minimal = read_back_buffer(size);
                SwapBuffers(minimal_frames[s].dc);
                draw_minimal_frame(minimal_frames[s], max_bodies, false, textured, &all);
                const auto every = read_back_buffer(size);
                SwapBuffers(minimal_frames[s].dc);

                const std::string what = size_label(size) + ", " + std::to_string(catalogue_size) +
                                         " catalogue satellites" + (textured ? ", the Earth's pictures" : "");
                bool same_frames = same_frame(rendered, minimal, size, "render_frame against the minimal frame", what);
                same_frames =
                    same_frame(rendered, every, size, "render_frame against the frame of every point", what) &&
                    same_frames;
                if (points_in(same) == 0 || points_in(same) >= points_in(all)) {
                    std::printf("FAILED at %s render_frame drew %zu of the %zu points\n", what.c_str(),
                                points_in(same), points_in(all));
                    same_frames = false;
                }
                std::printf("%s: render_frame drew %zu of %zu placed points\n", what.c_str(), points_in(same),
                            points_in(all));

                // a tick's frame, whose choice the workers made while the frame before was drawn
                select_render_window(render_windows[s], max_bodies, textured);
                use_catalogue(catalogue_size);
                catalogue_frame();
                catalogue_frame();
                catalogue_tick_work();
                speed = -1;
                draw_scene();
                const auto ticked = read_back_buffer(size);
                SwapBuffers(render_windows[s].dc);
                speed = running_speed;
                take_shown_names(s);
                const CatalogueDrawing ticked_drawn = last_catalogue_drawing();
                const MinimalCatalogue ticked_all = every_point();
                select_minimal_frame(minimal_frames[s]);
                draw_minimal_frame(minimal_frames[s], max_bodies, false, textured, &ticked_all);
                const auto ticked_every = read_back_buffer(size);
                SwapBuffers(minimal_frames[s].dc);
                if (!ticked_drawn.offered) {
                    std::printf("FAILED at %s a tick's frame did not take the workers' choice\n", what.c_str());
                    same_frames = false;
                }
                same_frames =
                    same_frame(ticked, ticked_every, size, "a tick's frame against the frame of every point", what) &&
                    same_frames;
                same_frames ? ++passed : ++failed;
                if (save && catalogue_size == catalogue_sizes[std::size(catalogue_sizes) - 1] && s == catalogue_client) {
                    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                             (textured ? "-earth" : "");
                    save_png(rendered, size, "frame-render-catalogue-" + name + ".png");
                }
            }
        }
    }
    use_catalogue(0);
    for (std::size_t s = 0; s < std::size(client_sizes); ++s) note_shown_names(s);
    std::printf("frames: %d passed, %d failed\n", passed, failed);
    return failed;
}

// ---- the measurements ----

// Every window starts at the top-left corner, so the others hide parts of it, and the X server
// copies only what shows of a frame: each block of frames raises its window first, so that
// all of them swap whole frames.
void to_front(HWND window)
{
    ShowWindow(window, SW_SHOW);
    pump_messages();
}

// One way of drawing frames at one size and body count.
struct Variant {
    std::string name;
    std::function<void()> select;  // makes its context current and raises its window
    std::function<void()> frame;   // draws and swaps one frame
    std::vector<double> rates;     // frames per second, one block a round
};

// frames per second over a block of frames lasting at least `seconds`; the first frame after
// the switch of context is not counted, so the switch's own costs fall outside
double measure_block(Variant& v, double seconds)
{
    using clock = std::chrono::steady_clock;
    v.select();
    v.frame();
    int frames = 0;
    const auto start = clock::now();
    double elapsed = 0;
    do {
        v.frame();
        ++frames;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < seconds);
    return frames / elapsed;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// the median over the rounds of a's rate over b's in the same round: blocks of one round lie
// close together in time, so a load that comes and goes falls on both
double paired_ratio(const Variant& a, const Variant& b)
{
    std::vector<double> ratios;
    for (std::size_t r = 0; r < a.rates.size() && r < b.rates.size(); ++r) ratios.push_back(a.rates[r] / b.rates[r]);
    return median(ratios);
}

// Every variant for every size and body count, a block each in a shuffled order every round,
// then one row of the table ./run.sh bench prints per comparison:
// what | measured | baseline | ratio | goal
void measure(int rounds, double block_seconds)
{
    struct Row {
        ClientSize size;
        int bodies;
        std::size_t empty, render, minimal, flushed;  // indices into variants
    };
    std::vector<Variant> variants;
    std::vector<Row> rows;
    struct CatalogueRow {
        int size;
        std::size_t with, without, minimal, still;  // indices into variants
    };
    std::vector<CatalogueRow> catalogue_rows;
    // what render_frame draws of each catalogue at its start, for the minimal frame to draw alike
    static MinimalCatalogue drawn[std::size(catalogue_sizes)];
    for (std::size_t k = 0; k < std::size(catalogue_sizes); ++k) {
        select_render_window(render_windows[catalogue_client], max_bodies);
        use_catalogue(catalogue_sizes[k]);
        render_frame();
        drawn[k] = minimal_catalogue(last_catalogue_drawing());
    }
    for (std::size_t s = 0; s < std::size(client_sizes); ++s) {
        RenderWindow& w = render_windows[s];
        MinimalFrame& m = minimal_frames[s];
        const std::size_t empty = variants.size();
        variants.push_back({"empty frame", [&w] { select_render_window(w, 0); to_front(w.window); }, [&w] {
                                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                                SwapBuffers(w.dc);
                            }, {}});
        for (int bodies : body_counts) {
            Row row{client_sizes[s], bodies, empty, variants.size(), variants.size() + 1, variants.size() + 2};
            variants.push_back({"render_frame", [&w, bodies] { select_render_window(w, bodies); to_front(w.window); },
                                [] { render_frame(); }, {}});
            for (bool flush_early : {false, true}) {
                variants.push_back({flush_early ? "minimal frame, early flush" : "minimal frame",
                                    [&m] { select_minimal_frame(m); to_front(m.window); },
                                    [&m, bodies, flush_early] {
                                        draw_minimal_frame(m, bodies, flush_early);
                                        SwapBuffers(m.dc);
                                    }, {}});
            }
            rows.push_back(row);
            if (s != catalogue_client || bodies != max_bodies) continue;
            for (std::size_t k = 0; k < std::size(catalogue_sizes); ++k) {
                const int size = catalogue_sizes[k];
                catalogue_rows.push_back({size, variants.size(), row.render, variants.size() + 1, variants.size() + 2});
                variants.push_back({"catalogue", [&w, size] {
                                        select_render_window(w, max_bodies);
                                        use_catalogue(size);
                                        to_front(w.window);
                                    },
                                    [] { catalogue_frame(); }, {}});
                const MinimalCatalogue* points = &drawn[k];
                variants.push_back({"minimal frame, catalogue", [&m] { select_minimal_frame(m); to_front(m.window); },
                                    [&m, points] {
                                        draw_minimal_frame(m, max_bodies, false, false, points);
                                        SwapBuffers(m.dc);
                                    }, {}});
                variants.push_back({"catalogue standing still", [&w, size] {
                                        select_render_window(w, max_bodies);
                                        use_catalogue(size);
                                        to_front(w.window);
                                    },
                                    [] { render_frame(); }, {}});
            }
        }
    }
    // The Earth's pictures at 800 x 600 with every body: beside the same frame with the plain
    // Earth and beside the minimal frame drawing the pictures.
    const std::size_t earth_size = 1;
    const std::size_t earth_plain = rows[earth_size * std::size(body_counts) + std::size(body_counts) - 1].render;
    RenderWindow& earth_window = render_windows[earth_size];
    MinimalFrame& earth_minimal = minimal_frames[earth_size];
    const std::size_t earth_render = variants.size();
    variants.push_back({"render_frame, textured Earth",
                        [&earth_window] { select_render_window(earth_window, max_bodies, true); to_front(earth_window.window); },
                        [] { render_frame(); }, {}});
    const std::size_t earth_minimal_variant = variants.size();
    variants.push_back({"minimal frame, textured Earth",
                        [&earth_minimal] { select_minimal_frame(earth_minimal); to_front(earth_minimal.window); },
                        [&earth_minimal] {
                            draw_minimal_frame(earth_minimal, max_bodies, false, true);
                            SwapBuffers(earth_minimal.dc);
                        }, {}});

    // The map and the sky with 10,000 satellites of the catalogue, the pictures and an observer
    // (the sky needs one), beside the globe of the same.
    constexpr int views_catalogue = 10000;
    const std::size_t views_first = variants.size();
    for (const ViewMode mode : {ViewMode::Globe, ViewMode::Map, ViewMode::Sky})
        variants.push_back({mode == ViewMode::Globe ? "the globe" : mode == ViewMode::Map ? "the map" : "the sky",
                            [&earth_window, mode] {
                                select_render_window(earth_window, max_bodies, true);
                                set_viewer_observer(&montreal);
                                view_mode = mode;
                                use_catalogue(views_catalogue);
                                to_front(earth_window.window);
                            },
                            [] { catalogue_frame(); }, {}});

    // An observer's frame, at the same size with every body and the pictures, and the same
    // frame without it.
    const std::size_t observed_first = variants.size();
    for (const GeodeticPoint* observer : {static_cast<const GeodeticPoint*>(nullptr), &montreal})
        variants.push_back({observer ? "the station seen by an observer" : "the station selected, no observer",
                            [&earth_window, observer] {
                                select_station_frame(earth_window, observer);
                                to_front(earth_window.window);
                            },
                            [] { render_frame(); }, {}});

    std::mt19937 shuffle_source(12345);
    std::vector<std::size_t> order(variants.size());
    std::iota(order.begin(), order.end(), 0);
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle_source);
        for (std::size_t i : order) variants[i].rates.push_back(measure_block(variants[i], block_seconds));
    }

    for (const Row& row : rows) {
        const Variant& empty = variants[row.empty];
        const Variant& full = variants[row.render];
        const Variant& minimal = variants[row.minimal];
        const Variant& flushed = variants[row.flushed];
        const std::string label = size_label(row.size) + ", " + std::to_string(row.bodies) +
                                  (row.bodies == 1 ? " body" : " bodies");
        // render_frame flushes early from two bodies on; the minimal frame never does
        const char* goal = row.bodies * 3 / 4 > 0 ? "at least 1.1" : "at least 1.0 (no early flush)";
        std::printf("RESULT render_frame %s | %.1f fps | minimal frame %.1f fps | %.3f | %s\n", label.c_str(),
                    median(full.rates), median(minimal.rates), paired_ratio(full, minimal), goal);
        std::printf("RESULT render_frame %s, to the empty frame | %.1f fps | empty frame %.1f fps | %.3f | none, for the record\n",
                    label.c_str(), median(full.rates), median(empty.rates), paired_ratio(full, empty));
        std::printf("RESULT minimal frame with an early flush, %s | %.1f fps | minimal frame %.1f fps | %.3f | none, the flush's gain\n",
                    label.c_str(), median(flushed.rates), median(minimal.rates), paired_ratio(flushed, minimal));
    }
    const std::string earth_label = size_label(client_sizes[earth_size]) + ", " + std::to_string(max_bodies) + " bodies";
    const Variant& textured = variants[earth_render];
    const Variant& plain = variants[earth_plain];
    const Variant& minimal_textured = variants[earth_minimal_variant];
    std::printf("RESULT render_frame textured Earth, %s | %.1f fps | plain Earth %.1f fps | %.3f | at least 0.77\n",
                earth_label.c_str(), median(textured.rates), median(plain.rates), paired_ratio(textured, plain));
    std::printf("RESULT render_frame textured Earth, %s, to the minimal frame | %.1f fps | minimal frame, textured Earth %.1f fps | %.3f | none, for the record\n",
                earth_label.c_str(), median(textured.rates), median(minimal_textured.rates),
                paired_ratio(textured, minimal_textured));
    const Variant* view = &variants[views_first];
    for (int k : {1, 2})
        std::printf("RESULT render_frame, %s with %d catalogue satellites, the pictures and an observer, %s | %.1f fps | "
                    "the globe %.1f fps | %.3f | at least 0.9\n",
                    view[k].name.c_str(), views_catalogue, earth_label.c_str(), median(view[k].rates),
                    median(view[0].rates), paired_ratio(view[k], view[0]));
    const Variant* o = &variants[observed_first];
    std::printf("RESULT render_frame with an observer's marker and facts, %s | %.1f fps | no observer %.1f fps | %.3f | none, for the record\n",
                earth_label.c_str(), median(o[1].rates), median(o[0].rates), paired_ratio(o[1], o[0]));
    for (const CatalogueRow& row : catalogue_rows) {
        const Variant& with = variants[row.with];
        const Variant& without = variants[row.without];
        const Variant& minimal = variants[row.minimal];
        const Variant& still = variants[row.still];
        const char* goal = row.size <= 10000    ? "at least 0.6"
                           : row.size >= 100000 ? "at least 0.35 (120 fps wanted)"
                                                : "none, for the record";
        const std::string what = "render_frame with " + std::to_string(row.size) + " catalogue satellites";
        const std::string where = "31 bodies, " + size_label(client_sizes[catalogue_client]);
        const int workers = catalogue_pool() ? catalogue_pool()->workers() : 0;
        std::printf("RESULT %s by SGP4 on %d workers, %s | %.1f fps | none %.1f fps | %.3f | %s\n", what.c_str(),
                    workers, where.c_str(), median(with.rates), median(without.rates), paired_ratio(with, without), goal);
        std::printf("RESULT %s by SGP4 on %d workers, %s, to the minimal same-calls frame | %.1f fps | minimal "
                    "same-calls frame %.1f fps | %.3f | %s\n",
                    what.c_str(), workers, where.c_str(), median(with.rates), median(minimal.rates),
                    paired_ratio(with, minimal), row.size >= 100000 ? "at least 0.9" : "none, for the record");
        std::printf("RESULT %s standing still, %s, to the minimal same-calls frame | %.1f fps | minimal same-calls "
                    "frame %.1f fps | %.3f | none, for the record\n",
                    what.c_str(), where.c_str(), median(still.rates), median(minimal.rates), paired_ratio(still, minimal));
        std::printf("RESULT minimal same-calls frame, %d catalogue satellites (%zu points drawn), %s | %.1f fps | none "
                    "%.1f fps | %.3f | none, for the record\n",
                    row.size, points_in(drawn[&row - catalogue_rows.data()]), where.c_str(), median(minimal.rates),
                    median(without.rates), paired_ratio(minimal, without));
    }
}

}  // namespace

// the value of an option "--name=value", or fallback
double option(int argc, char** argv, const char* name, double fallback)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') return std::atof(argv[i] + length + 1);
    return fallback;
}

int main(int argc, char** argv)
{
    const bool check_only = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    const int rounds = std::max(1, static_cast<int>(option(argc, argv, "--rounds", 40)));
    const double block_seconds = std::max(0.001, option(argc, argv, "--block", 0.08));

    read_earth_pictures();
    build_scene();
    read_catalogues();
    if (!start_station()) {
        std::fprintf(stderr, "bench_frame: the station's element set does not read\n");
        return 1;
    }
    for (ClientSize size : client_sizes) {
        RenderWindow w;
        MinimalFrame m;
        if (!open_render_window(size, w) || !open_minimal_frame(m, picture_of_scene(size))) {
            std::fprintf(stderr, "bench_frame: no %d x %d window with a GL context (is DISPLAY set, and the screen large enough?)\n",
                         size.width, size.height);
            return 1;
        }
        render_windows.push_back(w);
        minimal_frames.push_back(m);
    }
    for (std::size_t s = 0; s < std::size(client_sizes); ++s) note_shown_names(s);
    std::printf("renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const int status = check_frames(check_only) == 0 ? 0 : 1;
    if (status == 0 && !check_only) {
        std::printf("measuring: %d rounds of a %.3f s block of every variant, in a shuffled order\n", rounds,
                    block_seconds);
        std::fflush(stdout);
        measure(rounds, block_seconds);
    }

    for (MinimalFrame& m : minimal_frames) close_minimal_frame(m);
    for (RenderWindow& w : render_windows) {
        wglMakeCurrent(w.dc, w.context);
        destroy_gl_context(w.window);
        DestroyWindow(w.window);
    }
    pump_messages();
    return status;
}
