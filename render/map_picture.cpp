// SPDX-License-Identifier: MIT
// The map's picture of the Earth, shaded by day and by night.
//
// The map's projection is affine in latitude and longitude, and so is the picture's: one quad
// would lay the picture on it exactly. The mesh beneath is there for the shading, whose line
// between day and night is the globe's, worked out at every vertex from the Sun's direction.
// The shaded picture is kept from frame to frame and drawn again while the Sun stays within a
// pixel of the map.
#include "render/map_picture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/maths.h"
#include "platform/platform.h"
#include "render/earth_image.h"

namespace {

// a cell of the shading's mesh: 3 degrees of longitude and of latitude
constexpr int mesh_columns = 60;
constexpr int mesh_rows = 30;

EarthMesh map_mesh;  // in map units: x 0 - 1 from the left edge, y 0 - 1 from the bottom
std::vector<float> day_shade;
std::vector<float> night_shade;
std::vector<unsigned short> night_triangles;  // of the mesh's triangles, those with any night

// The triangles with night at any vertex: the night picture is added over those alone, about
// half the map, rather than over all of it.
void find_night_triangles()
{
    night_triangles.clear();
    const std::vector<unsigned short>& all = map_mesh.indices;
    for (std::size_t k = 0; k + 2 < all.size(); k += 3) {
        const bool night = night_shade[3 * all[k]] > 0.0f || night_shade[3 * all[k + 1]] > 0.0f ||
                           night_shade[3 * all[k + 2]] > 0.0f;
        if (night) night_triangles.insert(night_triangles.end(), {all[k], all[k + 1], all[k + 2]});
    }
}

// The mesh for the shading: each vertex's normal is the ellipsoid's at its geodetic latitude and
// longitude, as on the globe, and its texture coordinates are the picture's there.
EarthMesh build_map_mesh()
{
    EarthMesh m;
    const double half_texel = 0.5 / earth_texture_height;
    for (int i = 0; i <= mesh_rows; ++i) {
        const double t = static_cast<double>(i) / mesh_rows;  // from the top
        const double latitude = pi / 2 - pi * t;
        for (int j = 0; j <= mesh_columns; ++j) {
            const double s = static_cast<double>(j) / mesh_columns;
            const double longitude = -pi + 2 * pi * s;
            m.vertices.insert(m.vertices.end(), {static_cast<float>(s), static_cast<float>(1.0 - t), 0.0f});
            m.normals.insert(m.normals.end(), {std::cos(latitude) * std::cos(longitude),
                                               std::cos(latitude) * std::sin(longitude), std::sin(latitude)});
            m.texcoords.insert(m.texcoords.end(),
                               {static_cast<float>(s), static_cast<float>(std::clamp(t, half_texel, 1.0 - half_texel))});
        }
    }
    add_grid_triangles(mesh_rows, mesh_columns, m.indices);
    return m;
}

// The shaded picture as a frame drew it, copied into a texture of its own, and what it was
// drawn for. The picture changes only as the Sun moves: until it has moved a pixel of the map,
// the copy is drawn instead, texel for pixel, in a fraction of the shading's time.
struct KeptPicture {
    GLuint texture = 0;
    int texture_width = 0;   // a power of two, as OpenGL 1.1 wants
    int texture_height = 0;
    HGLRC context = nullptr;  // the texture's
    unsigned generation = 0;  // of the pictures it was drawn from
    int left = 0, bottom = 0, width = 0, height = 0;  // the map's pixels it holds
    Vector3 sun;              // Earth-fixed, unit
    bool valid = false;
};
KeptPicture kept;

int power_of_two_at_least(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

bool kept_picture_fits(const MapArea& area, const Vector3& sun)
{
    if (!kept.valid || kept.context != wglGetCurrentContext() || kept.generation != earth_pictures_generation() ||
        kept.left != static_cast<int>(area.left) || kept.bottom != static_cast<int>(area.bottom) ||
        kept.width != static_cast<int>(area.width) || kept.height != static_cast<int>(area.height))
        return false;
    // a pixel of the map is 2 pi / width radians of longitude
    const double moved = std::acos(std::clamp(sun.x * kept.sun.x + sun.y * kept.sun.y + sun.z * kept.sun.z, -1.0, 1.0));
    return moved < 2 * pi / area.width;
}

// copies the map's pixels, just drawn, into the kept picture
void keep_picture(const MapArea& area, const Vector3& sun)
{
    const int width = static_cast<int>(area.width);
    const int height = static_cast<int>(area.height);
    if (kept.context != wglGetCurrentContext()) {
        // a texture of another context is that context's to free, with it
        kept.texture = 0;
        kept.context = wglGetCurrentContext();
    }
    if (kept.texture == 0) glGenTextures(1, &kept.texture);
    if (kept.texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    if (kept.texture_width < width || kept.texture_height < height || !glIsTexture(kept.texture)) {
        kept.texture_width = power_of_two_at_least(width);
        kept.texture_height = power_of_two_at_least(height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kept.texture_width, kept.texture_height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLint>(area.left), static_cast<GLint>(area.bottom), width,
                        height);
    glBindTexture(GL_TEXTURE_2D, 0);
    kept.generation = earth_pictures_generation();
    kept.left = static_cast<int>(area.left);
    kept.bottom = static_cast<int>(area.bottom);
    kept.width = width;
    kept.height = height;
    kept.sun = sun;
    kept.valid = true;
}

void draw_kept_picture(const MapArea& area)
{
    const double s = static_cast<double>(kept.width) / kept.texture_width;
    const double t = static_cast<double>(kept.height) / kept.texture_height;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(area.left, area.bottom);
    glTexCoord2d(s, 0.0);
    glVertex2d(area.left + area.width, area.bottom);
    glTexCoord2d(s, t);
    glVertex2d(area.left + area.width, area.bottom + area.height);
    glTexCoord2d(0.0, t);
    glVertex2d(area.left, area.bottom + area.height);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

void draw_map_picture(const MapArea& area, double seconds)
{
    const Vector3 sun = sun_in_earth_frame(seconds);
    if (kept_picture_fits(area, sun)) {
        draw_kept_picture(area);
        return;
    }
    if (map_mesh.vertices.empty()) map_mesh = build_map_mesh();
    earth_shades(map_mesh, sun, day_shade, night_shade);
    find_night_triangles();
    glPushMatrix();
    glTranslated(area.left, area.bottom, 0.0);
    glScaled(area.width, area.height, 1.0);
    draw_shaded_mesh(map_mesh, day_shade, night_shade, &night_triangles, true);
    glPopMatrix();
    // nothing else has been drawn over the map yet: these are the picture's pixels alone
    keep_picture(area, sun);
}
