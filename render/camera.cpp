// SPDX-License-Identifier: MIT
// The camera and projection, and what the matrices in force tell of where things land.
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "model/maths.h"
#include "model/scene.h"
#include "render/gl_check.h"

namespace {

constexpr double field_of_view = 20.0;  // degrees, vertical
constexpr double near_plane = 10.0;     // kilometres from the eye
constexpr double far_plane = 6000000.0; // kilometres from the eye

}  // namespace

void begin_client_pixels(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end_client_pixels()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void set_projection(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // a minimised window has no height
    const double aspect = height == 0 ? 1.0 : static_cast<double>(width) / static_cast<double>(height);
    gluPerspective(field_of_view, aspect, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // world +z with its part along the line of sight removed
    const double dx = view_centre.x - view_eye.x;
    const double dy = view_centre.y - view_eye.y;
    const double dz = view_centre.z - view_eye.z;
    double ux = -dx * dz;
    double uy = -dy * dz;
    double uz = dx * dx + dy * dy;
    const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (length > 0.0 && std::isfinite(length)) {
        ux /= length;
        uy /= length;
        uz /= length;
    } else {
        // looking straight up or down, +z has no part across the line of sight
        ux = 0.0;
        uy = 1.0;
        uz = 0.0;
    }
    gluLookAt(view_eye.x, view_eye.y, view_eye.z, view_centre.x, view_centre.y, view_centre.z,
              ux, uy, uz);
    check_gl_errors("set_projection");
}

bool view_distance_is_usable(double distance_km)
{
    return distance_km > near_plane && distance_km < far_plane;
}

double pixels_per_kilometre(double distance_from_eye)
{
    const double height = client_rect.bottom - client_rect.top;
    const double half_angle = radians(field_of_view * 0.5);
    return height / (2.0 * distance_from_eye * std::tan(half_angle));
}

// Normals are turned by the inverse transpose of the modelview, so the normal that ends up
// facing the viewer is the transpose's third column, the matrix's third row.
void face_the_viewer(const double m[16], float normal[3])
{
    normal[0] = static_cast<float>(m[2]);
    normal[1] = static_cast<float>(m[6]);
    normal[2] = static_cast<float>(m[10]);
}

// For a modelview of a rotation times a uniform scale s after a rigid look-at, the inverse is
// the transpose over s squared.
bool eye_in_scene(const double m[16], Vector3& eye)
{
    const double s2 = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    if (!(s2 > 0.0) || !std::isfinite(s2)) return false;
    // -A^T t / s^2, A the upper 3 x 3 block (column-major) and t the translation
    eye = Vector3{-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]) / s2,
                  -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]) / s2,
                  -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]) / s2};
    return true;
}

double scene_frame_scale(const double m[16])
{
    return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
}

bool project_point(const double modelview[16], const double projection[16], const int viewport[4],
                   const Vector3& p, WindowPoint& out)
{
    double eye[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = modelview[r] * p.x + modelview[4 + r] * p.y + modelview[8 + r] * p.z + modelview[12 + r];
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    if (!(clip[3] > 0.0)) return false;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    if (!(std::fabs(nx) <= 1.0 && std::fabs(ny) <= 1.0 && std::fabs(nz) <= 1.0)) return false;
    out.x = viewport[0] + (nx + 1.0) * 0.5 * viewport[2];
    out.y = viewport[1] + (ny + 1.0) * 0.5 * viewport[3];
    out.w = clip[3];
    return true;
}
