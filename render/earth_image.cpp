// SPDX-License-Identifier: MIT
// The Earth's image: its texture levels, its mesh, its shades of day and night, and its drawing.
#include "render/earth_image.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "model/scene.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "orbit/sun.h"
#include "render/gl_check.h"
#include "render/resources.h"

namespace {


// The day side is lit as the Sun's height above the horizon goes; the night side keeps this
// much of the day so that its land and sea still show under the city lights.
constexpr double night_ambient = 0.12;
// The night image comes in over a band around the line between day and night: none where the
// Sun stands more than 3.6 degrees high, full where it is more than 10.8 degrees down.
constexpr double night_at_sunset = 0.25;
constexpr double night_gain = 4.0;  // per unit of the Sun's direction along the normal

GLuint day_texture = 0;
GLuint night_texture = 0;
unsigned pictures_generation = 0;  // counts every change of the textures in use

EarthMesh mesh;               // for the radius of the last body 0 drawn
std::vector<float> day_shade; // kept from frame to frame, so that a frame allocates nothing
std::vector<float> night_shade;

unsigned char averaged(const DecodedImage& image, int x0, int x1, int y0, int y1, int channel)
{
    unsigned long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                              static_cast<std::size_t>(x)) * 3 + static_cast<std::size_t>(channel)];
    const unsigned long count = static_cast<unsigned long>(x1 - x0) * static_cast<unsigned long>(y1 - y0);
    return static_cast<unsigned char>((sum + count / 2) / count);
}

// the source pixels [first, last) that target pixel i of n covers along a side of size pixels
void covered(int i, int n, int size, int& first, int& last)
{
    if (size >= n) {
        first = static_cast<int>(static_cast<long long>(i) * size / n);
        last = std::max(first + 1, static_cast<int>(static_cast<long long>(i + 1) * size / n));
    } else {
        first = static_cast<int>((static_cast<long long>(2 * i + 1) * size) / (2LL * n));
        last = first + 1;
    }
}

TextureLevel resampled(const DecodedImage& image, int width, int height)
{
    TextureLevel level{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        int y0 = 0, y1 = 0;
        covered(y, height, image.height, y0, y1);
        for (int x = 0; x < width; ++x) {
            int x0 = 0, x1 = 0;
            covered(x, width, image.width, x0, x1);
            for (int c = 0; c < 3; ++c)
                level.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = averaged(image, x0, x1, y0, y1, c);
        }
    }
    return level;
}

// Each texel the rounded mean of the 2 x 2 (or, along a side of one pixel, 2 x 1) pixels it
// covers: what resampled gives for half the size, in a tenth of its time.
TextureLevel halved(int width, int height, const unsigned char* rgb)
{
    const int w = std::max(1, width / 2);
    const int h = std::max(1, height / 2);
    const int dx = width > 1 ? 1 : 0;
    const int dy = height > 1 ? 1 : 0;
    const unsigned count = static_cast<unsigned>((1 + dx) * (1 + dy));
    TextureLevel level{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * h * 3)};
    unsigned char* out = level.rgb.data();
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < h; ++y) {
        const unsigned char* top = rgb + static_cast<std::size_t>(y * (1 + dy)) * row;
        const unsigned char* bottom = top + static_cast<std::size_t>(dy) * row;
        for (int x = 0; x < w; ++x) {
            const std::size_t left = static_cast<std::size_t>(x * (1 + dx)) * 3;
            const std::size_t right = left + static_cast<std::size_t>(dx) * 3;
            for (int c = 0; c < 3; ++c) {
                unsigned sum = top[left + c];
                if (dx) sum += top[right + c];
                if (dy) sum += dx ? bottom[left + c] + bottom[right + c] : bottom[left + c];
                *out++ = static_cast<unsigned char>((sum + count / 2) / count);
            }
        }
    }
    return level;
}

GLuint upload_texture(const DecodedImage& image)
{
    const std::vector<TextureLevel> levels = earth_texture_levels(image);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of three bytes need not start on four-byte boundaries; the font's bitmaps want
    // this alignment too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without mipmaps the coasts sparkle as the Earth turns.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Longitude runs on round the seam; latitude stops at the poles (GL 1.1 has no clamping
    // to the edge, so the texture coordinates keep half a texel off the border instead).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    for (std::size_t k = 0; k < levels.size(); ++k)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), GL_RGB, levels[k].width, levels[k].height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, levels[k].rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void delete_texture(GLuint& name)
{
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
}

double drawn_radius()
{
    return static_cast<double>(whole_kilometres(body_table[0].radius));
}

}  // namespace

std::vector<TextureLevel> earth_texture_levels(const DecodedImage& image)
{
    std::vector<TextureLevel> levels;
    if (image.width < 1 || image.height < 1 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        return levels;
    // xplanet-images' pictures are twice the size: a plain halving
    if (image.width == 2 * earth_texture_width && image.height == 2 * earth_texture_height)
        levels.push_back(halved(image.width, image.height, image.rgb.data()));
    else
        levels.push_back(resampled(image, earth_texture_width, earth_texture_height));
    while (levels.back().width > 1 || levels.back().height > 1) {
        const TextureLevel& last = levels.back();
        TextureLevel next = halved(last.width, last.height, last.rgb.data());
        levels.push_back(std::move(next));
    }
    return levels;
}

EarthMesh build_earth_mesh(double radius)
{
    EarthMesh m;
    m.radius = radius;
    const double scale = radius / wgs84_equatorial_radius;
    const double half_texel = 0.5 / earth_texture_height;
    for (int i = 0; i <= earth_mesh_stacks; ++i) {
        const double latitude = pi / 2 - pi * i / earth_mesh_stacks;
        const bool pole = i == 0 || i == earth_mesh_stacks;
        const double t = std::clamp(static_cast<double>(i) / earth_mesh_stacks, half_texel, 1.0 - half_texel);
        for (int j = 0; j <= earth_mesh_slices; ++j) {
            const double longitude = -pi + 2 * pi * j / earth_mesh_slices;
            const Vector3 p = earth_fixed_of_geodetic(GeodeticPoint{latitude, longitude, 0.0});
            m.vertices.insert(m.vertices.end(), {static_cast<float>(p.x * scale), static_cast<float>(p.y * scale),
                                                 static_cast<float>(p.z * scale)});
            m.normals.insert(m.normals.end(), {std::cos(latitude) * std::cos(longitude),
                                               std::cos(latitude) * std::sin(longitude), std::sin(latitude)});
            // A pole's vertices all lie at the pole; each takes the middle of the slice its
            // triangle spans, so that the cap is not drawn from one edge of the picture.
            const double s = (j + (pole ? 0.5 : 0.0)) / earth_mesh_slices;
            m.texcoords.insert(m.texcoords.end(), {static_cast<float>(s), static_cast<float>(t)});
        }
    }
    add_grid_triangles(earth_mesh_stacks, earth_mesh_slices, m.indices);
    return m;
}

void add_grid_triangles(int rows, int columns, std::vector<unsigned short>& indices)
{
    // Each quad of a slice and a stack is two triangles that share its diagonal. In the caps one
    // of them has two vertices at the pole and no area; the other must take the pole vertex of
    // its own slice, whose texture s is the slice's middle: the north cap's is the quad's
    // top-left corner and the south cap's its bottom-left, so the south cap's quads are cut
    // along the other diagonal.
    const int row = columns + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const auto a = static_cast<unsigned short>(i * row + j);
            const auto b = static_cast<unsigned short>(a + row);
            const auto a1 = static_cast<unsigned short>(a + 1);
            const auto b1 = static_cast<unsigned short>(b + 1);
            if (i + 1 == rows)
                indices.insert(indices.end(), {a, b, a1, a1, b, b1});
            else
                indices.insert(indices.end(), {a, b, b1, a, b1, a1});
        }
}

void earth_shades(const EarthMesh& m, const Vector3& sun_fixed, std::vector<float>& day, std::vector<float>& night)
{
    const std::size_t count = m.normals.size() / 3;
    day.resize(count * 3);
    night.resize(count * 3);
    for (std::size_t v = 0; v < count; ++v) {
        const double height = m.normals[3 * v] * sun_fixed.x + m.normals[3 * v + 1] * sun_fixed.y +
                              m.normals[3 * v + 2] * sun_fixed.z;  // the sine of the Sun's height
        const auto d = static_cast<float>(night_ambient + (1.0 - night_ambient) * std::max(0.0, height));
        const auto n = static_cast<float>(std::clamp(night_at_sunset - night_gain * height, 0.0, 1.0));
        for (int c = 0; c < 3; ++c) {
            day[3 * v + c] = d;
            night[3 * v + c] = n;
        }
    }
}

Vector3 sun_in_earth_frame(double seconds)
{
    const double days = seconds / seconds_per_day;
    return earth_fixed_of_model_frame(sun_direction(days), greenwich_sidereal(days));
}

void earth_to_scene_matrix(double seconds, double m[16])
{
    const Vector3 axes[3] = {scene_of_earth_fixed({1, 0, 0}, seconds), scene_of_earth_fixed({0, 1, 0}, seconds),
                             scene_of_earth_fixed({0, 0, 1}, seconds)};
    for (int k = 0; k < 3; ++k) {
        m[4 * k] = axes[k].x;
        m[4 * k + 1] = axes[k].y;
        m[4 * k + 2] = axes[k].z;
        m[4 * k + 3] = 0.0;
    }
    m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

bool upload_earth_images(const DecodedImage& day, const DecodedImage* night)
{
    delete_texture(day_texture);
    delete_texture(night_texture);
    day_texture = upload_texture(day);
    if (day_texture != 0 && night) night_texture = upload_texture(*night);
    ++pictures_generation;
    check_gl_errors("upload_earth_images");
    return day_texture != 0;
}

bool earth_image_ready()
{
    return day_texture != 0;
}

void forget_earth_images()
{
    use_earth_textures(EarthTextures{});
}

EarthTextures earth_textures()
{
    return EarthTextures{day_texture, night_texture};
}

void use_earth_textures(const EarthTextures& textures)
{
    day_texture = textures.day;
    night_texture = textures.night;
    ++pictures_generation;
}

unsigned earth_pictures_generation()
{
    return pictures_generation;
}

bool earth_drawn_textured()
{
    return earth_image_ready() && body_count > 0 && body_table[0].motion != Integrated;
}

Vector3 drawn_surface_point(const Vector3& unit_direction)
{
    const double a = drawn_radius();
    double r = a;
    if (earth_drawn_textured()) {
        const double b = a * (1.0 - wgs84_flattening);
        const double across = unit_direction.x * unit_direction.x + unit_direction.y * unit_direction.y;
        const double along = unit_direction.z * unit_direction.z;
        const double denominator = std::sqrt(b * b * across + a * a * along);
        if (denominator > 0.0) r = a * b / denominator;
    }
    return Vector3{unit_direction.x * r, unit_direction.y * r, unit_direction.z * r};
}

void draw_shaded_mesh(const EarthMesh& shaded, const std::vector<float>& day, const std::vector<float>& night,
                      const std::vector<unsigned short>* night_indices, bool one_level)
{
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, shaded.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, shaded.texcoords.data());
    const auto index_count = static_cast<GLsizei>(shaded.indices.size());

    // One level of the picture is sampled where the drawing is about its own size: the blend
    // of two levels costs the rasteriser about as much again and shows nothing more there.
    const GLint filter = one_level ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glColorPointer(3, GL_FLOAT, 0, day.data());
    glBindTexture(GL_TEXTURE_2D, day_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_SHORT, shaded.indices.data());
    const std::vector<unsigned short>& lit = night_indices ? *night_indices : shaded.indices;
    if (night_texture != 0 && !lit.empty()) {
        // The city lights are added over the same triangles: the same vertices give the same
        // depths, so the second pass passes where the first drew and writes no depth.
        glColorPointer(3, GL_FLOAT, 0, night.data());
        glBindTexture(GL_TEXTURE_2D, night_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lit.size()), GL_UNSIGNED_SHORT, lit.data());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void draw_earth_image(double seconds)
{
    const double radius = drawn_radius();
    if (mesh.radius != radius || mesh.vertices.empty()) mesh = build_earth_mesh(radius);
    earth_shades(mesh, sun_in_earth_frame(seconds), day_shade, night_shade);
    GLdouble turn[16];
    earth_to_scene_matrix(seconds, turn);

    glPushMatrix();
    glMultMatrixd(turn);
    // The shades are the Sun's light: the scene's lights, fixed to the viewer, stay off it.
    glDisable(GL_LIGHTING);
    draw_shaded_mesh(mesh, day_shade, night_shade);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}
