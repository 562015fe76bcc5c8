// SPDX-License-Identifier: MIT
// A file of element set messages in the viewer's scene: its bodies move as the message gives
// their sets, a set that no pair of element lines can hold (a nine-digit number, an epoch to the
// microsecond) among them, and the facts give its name in UTF-8 and its number whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/selected_satellite.h"
#include "model/start_state.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "sim/placement.h"
#include "sim/satellites.h"
#include "sim/sim.h"

namespace {

class OmmSceneTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
};

TEST_F(OmmSceneTest, EveryBodyMovesAsItsMessageGivesItAndIsDescribedByItsWholeNumber)
{
    const SceneFileReport report = load_scene_file(VARNOLT_SOURCE_DIR "/tests/fixtures/omm/sets.json");
    ASSERT_EQ(report.count, 5);
    body_count = report.count;
    sim_time = 1781872918;  // 2026-06-19T12:41:58Z, the last set's epoch less its 0.123457 s
    sim_tm = utc_calendar(sim_time);
    reset_motion_state();
    for (int i = 1; i < body_count; ++i) {
        const CatalogueSatellite* satellite = catalogue_satellite_of_body(i);
        ASSERT_NE(satellite, nullptr) << i;
        const Sgp4Model* model = sgp4_model_of(i);
        ASSERT_NE(model, nullptr) << "body " << i << " has no model";
        // the model is the record's, epoch and all, not the rounder one of any element lines
        EXPECT_EQ(model->epoch_days_since_1970, satellite->elements.epoch_days_since_1970) << i;
        Sgp4Model expected{};
        ASSERT_EQ(sgp4_init(satellite->elements, expected), Sgp4Result::Ok);
        Vector3 r, v;
        ASSERT_EQ(sgp4_propagate(expected, sgp4_minutes_at(expected, static_cast<double>(sim_time)), r, v), Sgp4Result::Ok);
        const Vector3 scene = turned_by_obliquity(r);
        // (the reset keeps the place at the clock in gravity_position, and goes on a second)
        EXPECT_EQ(std::memcmp(&body_table[i].gravity_position, &scene, sizeof scene), 0) << i;
    }
    EXPECT_STREQ(body_table[4].element_lines[0], "");  // no lines hold it

    selected_body = 4;
    SelectedSatellite s;
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_STREQ(s.catalogue, "270000123");
    EXPECT_STREQ(s.name, "\xC4\x8C" "ESK\xC3\x9D \"\xCE\xA3" "AT\", \xE8\xA1\x9B\xE6\x98\x9F");
    EXPECT_TRUE(s.placed);
    // a fifth of a second from its epoch, 7.5 km/s: within 1.5 km of where it was then
    EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y, s.velocity.z), 7.5, 0.1);
    selected_body = 2;
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_STREQ(s.catalogue, "9880");

    // a body of an orbit file that comes after is its own, not the catalogue's stale record
    const std::string orbit_file = VARNOLT_SOURCE_DIR "/tests/fixtures/worked_example.txt";
    body_count = load_scene_file(orbit_file.c_str()).count;
    EXPECT_EQ(catalogue_satellite_of_body(1), nullptr);
}

}  // namespace
