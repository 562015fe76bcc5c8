// SPDX-License-Identifier: MIT
// The Earth as it is: body 0 drawn as the WGS-84 ellipsoid, its equatorial radius the body's,
// with the day image as a texture, turned about its axis by the sidereal angle of the clock's
// time, lit on the side that faces the Sun and showing the night image on the other side.
//
// The images are uploaded once, as mipmapped textures of 1024 x 512, and the decoded pictures
// can be freed then. Without a day image (or with the plain Earth chosen) body 0 keeps its
// one-colour sphere. The drawing uses OpenGL 1.1 only: vertex arrays, texture objects and a
// second, added pass for the night.
#pragma once

#include <vector>

#include "model/types.h"
#include "render/image_file.h"

constexpr int earth_texture_width = 1024;  // pixels of the uploaded level 0
constexpr int earth_texture_height = 512;
constexpr int earth_mesh_slices = 48;      // 7.5 degrees of longitude each
constexpr int earth_mesh_stacks = 24;      // 7.5 degrees of latitude each

struct TextureLevel {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows from the top (north first), three bytes a pixel
};
// The levels uploaded for an equirectangular picture: the picture resampled to 1024 x 512
// (averaged where it is larger, nearest pixel where it is smaller), then halved down to 1 x 1.
std::vector<TextureLevel> earth_texture_levels(const DecodedImage& image);

// The ellipsoid's vertices, at every 7.5 degrees of geodetic latitude and longitude, in the
// Earth-fixed frame. Each vertex lies at its geodetic point, and its texture coordinates are
// that point's place on the picture, so a sub-point on the drawn Earth is the true one.
struct EarthMesh {
    double radius = 0.0;            // equatorial, km (the polar one is WGS-84's share of it)
    std::vector<float> vertices;    // x, y, z, km
    std::vector<double> normals;    // x, y, z: the ellipsoid's unit normal there
    std::vector<float> texcoords;   // s, t
    std::vector<unsigned short> indices;  // triangles, three vertex numbers each
};
EarthMesh build_earth_mesh(double radius);
// the two triangles of each cell of a grid of vertices laid out row after row, rows + 1 rows of
// columns + 1 each, as the Earth's mesh and the map's are
void add_grid_triangles(int rows, int columns, std::vector<unsigned short>& indices);

// The shade of each vertex with the Sun in the direction sun_fixed (a unit vector in the
// Earth-fixed frame): day, grey that the day texture is multiplied by (dim but not black on
// the night side); night, grey for the night texture added on top (none on the day side, full
// a little past the line between day and night). Three floats a vertex each.
void earth_shades(const EarthMesh& mesh, const Vector3& sun_fixed, std::vector<float>& day,
                  std::vector<float>& night);
// the Sun's direction in the Earth-fixed frame at seconds since 1970
Vector3 sun_in_earth_frame(double seconds);
// the matrix (OpenGL's column order) that turns Earth-fixed vectors into the scene frame at
// seconds since 1970: the sidereal angle about the axis, then the scene's turn by the obliquity
void earth_to_scene_matrix(double seconds, double m[16]);

// Uploads the images in the current rendering context, the night one when given, in place of
// any uploaded before in it; false (and nothing drawn but the plain sphere) when the day
// picture is empty.
bool upload_earth_images(const DecodedImage& day, const DecodedImage* night);
// true once a day image is uploaded in the current context
bool earth_image_ready();
// the textures died with their rendering context: body 0 is the one-colour sphere again
void forget_earth_images();

// The texture names the drawing uses, 0 for none: a program with more than one rendering
// context (the frame benchmark) keeps each context's own and hands them over with the context.
struct EarthTextures {
    unsigned day = 0;
    unsigned night = 0;
};
EarthTextures earth_textures();
void use_earth_textures(const EarthTextures& textures);
// a number that changes with every upload, hand-over or loss of the textures: what was drawn
// from the earlier ones is out of date
unsigned earth_pictures_generation();

// whether body 0, as the frame draws it now, is the textured ellipsoid
bool earth_drawn_textured();
// the point of the drawn Earth's surface (km, Earth-fixed, about body 0's centre) in the
// direction of a unit vector: on the ellipsoid when it is textured, on the sphere otherwise
Vector3 drawn_surface_point(const Vector3& unit_direction);

// draws body 0 with the images about the current origin (the caller has moved it to the body's
// place), for the clock's time in seconds since 1970; leaves lighting on and texturing off
void draw_earth_image(double seconds);
// Draws a mesh's triangles as they lie in the current frame, with the day picture under their
// day shades and the night picture added under their night ones (three floats a vertex each,
// as earth_shades gives them): the Earth's drawing, for the globe and the map alike. The night
// picture goes over night_indices' triangles where given (those with any night at all), else
// over all; one_level samples the nearest level of the pictures instead of blending two (for a
// drawing about as large as the pictures). Lighting is left as it is and texturing off.
void draw_shaded_mesh(const EarthMesh& mesh, const std::vector<float>& day, const std::vector<float>& night,
                      const std::vector<unsigned short>* night_indices = nullptr, bool one_level = false);
