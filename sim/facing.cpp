// SPDX-License-Identifier: MIT
// The selected satellite faced: its direction from the Earth's centre toward the camera, the
// Earth's axis up the screen.
#include "sim/facing.h"

#include <cmath>

#include "model/scene.h"
#include "orbit/kepler.h"
#include "sim/satellites.h"
#include "view/view.h"

namespace {

// the selected satellite's direction from the centre body, scene frame; false without a place
bool selected_direction(Vector3& toward)
{
    SelectedSatellite s;
    if (!describe_selected_satellite(s) || !s.placed) return false;
    const Vector3& centre = body_count > 0 ? body_table[0].position : Vector3{};
    toward = Vector3{s.position.x - centre.x, s.position.y - centre.y, s.position.z - centre.z};
    return std::isfinite(toward.x) && std::isfinite(toward.y) && std::isfinite(toward.z);
}

// the Earth's axis as the scene tilts it
Vector3 earth_axis()
{
    return turned_by_obliquity(Vector3{0.0, 0.0, 1.0});
}

}  // namespace

bool face_selected_satellite()
{
    Vector3 toward;
    if (!selected_direction(toward)) return false;
    face_direction(toward, earth_axis());
    return facing_direction();
}

void keep_facing_selected_satellite()
{
    Vector3 toward;
    if (facing_direction() && selected_direction(toward)) follow_direction(toward, earth_axis());
}
