// SPDX-License-Identifier: MIT
// The pass table on the catalogue's workers: the same passes, in the same order, as the search
// run satellite by satellite on this thread; the selected satellite alone; a search dropped
// half-way or outlived by its catalogue. No display needed; the thread sanitizer build runs
// these too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "model/maths.h"
#include "orbit/passes.h"
#include "orbit/sgp4.h"
#include "sim/catalogue_motion.h"
#include "sim/pass_table.h"
#include "tests/support/tle_generator.h"

namespace {

// Each test fills the global scene, starts a search with start_pass_table, waits for it and
// compares its rows with those find_passes gives on this thread for the same request. The
// catalogue, body_table with body_count and the current selection decide which satellites are
// searched, so they are set before the start. A row names its satellite by its place in
// pass_table_satellites, so the bodies for the comparison are pushed in that same order. The
// fixture ends the search and empties the catalogue between tests.
constexpr double degree = radians_per_degree;
constexpr double epoch_seconds = 1797768000.0;  // 2026-12-20 12:00 UTC, day 354.5 of 2026

class PassTableTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    // Runs even when an ASSERT has left the test early. The search and the motion are ended before
    // the catalogue they were started from is emptied.
    void TearDown() override
    {
        drop_pass_table();
        stop_catalogue_motion();
        replace_catalogue({});
        restore_start_state();
    }

    // Returns void because a failing ASSERT leaves its function with a plain return. The epoch
    // given to the generator is the instant of epoch_seconds, so searches start where the elements
    // are fresh.
    static void load(int count)
    {
        const TleFileResult result = read_tle_file(tle_generator::file_of(count, 26, 354.5));
        ASSERT_GT(result.count, 0);
        body_count = result.count;
    }

    // Angles are in radians and the height in km, so -0.002 is two metres below the ellipsoid.
    // Days become seconds: 0.5 ends the search 43200 s after its start.
    static PassTableRequest request(bool all, double days)
    {
        PassTableRequest r;
        r.observer = observer_at(GeodeticPoint{52.37 * degree, 4.9 * degree, -0.002});
        r.start = epoch_seconds;
        r.end = epoch_seconds + days * 86400.0;
        r.min_elevation = 10.0 * degree;
        r.all = all;
        return r;
    }

    // the passes of every satellite found one at a time on this thread, in the tool's order
    static std::vector<PassTableRow> one_by_one(const PassTableRequest& r, const std::vector<PassBody>& bodies)
    {
        std::vector<PassTableRow> rows;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            std::vector<Pass> found;
            find_passes(bodies[i], r.observer, r.start, r.end, r.min_elevation, found);
            for (const Pass& p : found) rows.push_back(PassTableRow{static_cast<std::int32_t>(i), p});
        }
        // Passes already under way at the start share r.start as their rise, so ties are ordinary
        // and the culmination settles them. Where that ties too, the stable sort keeps the order
        // of the satellites.
        std::stable_sort(rows.begin(), rows.end(), [](const PassTableRow& a, const PassTableRow& b) {
            return a.pass.rise < b.pass.rise || (a.pass.rise == b.pass.rise && a.pass.culmination < b.pass.culmination);
        });
        return rows;
    }

    // Times and angles are compared exactly, with no tolerance, since both sides search the same
    // inputs. The size is asserted first because the loop indexes both vectors.
    static void expect_same_rows(const std::vector<PassTableRow>& got, const std::vector<PassTableRow>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(got[i].satellite, want[i].satellite);
            EXPECT_EQ(got[i].pass.rise, want[i].pass.rise);
            EXPECT_EQ(got[i].pass.culmination, want[i].pass.culmination);
            EXPECT_EQ(got[i].pass.set, want[i].pass.set);
            EXPECT_EQ(got[i].pass.max_elevation, want[i].pass.max_elevation);
            EXPECT_EQ(got[i].pass.has_rise, want[i].pass.has_rise);
            EXPECT_EQ(got[i].pass.sunlit, want[i].pass.sunlit);
        }
    }
};

TEST_F(PassTableTest, AllSatellitesGiveTheSearchsPassesInTheToolsOrder)
{
    load(300);
    const PassTableRequest r = request(true, 2.0);
    ASSERT_TRUE(start_pass_table(r));
    wait_for_pass_table();
    EXPECT_TRUE(pass_table_done());
    EXPECT_EQ(pass_table_progress(), 1.0);

    // Sized once before the loop and not resized after, so each model stays at its address while
    // the bodies made from it are in use.
    std::vector<Sgp4Model> models(catalogue.size());
    std::vector<PassBody> bodies;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        ASSERT_EQ(sgp4_init(catalogue[i].elements, models[i]), Sgp4Result::Ok);
        bodies.push_back(pass_body_of_sgp4(models[i]));
    }
    const std::vector<PassTableRow> want = one_by_one(r, bodies);
    // Without this, two empty tables would count as agreement.
    EXPECT_GT(want.size(), 300u) << "a table worth the name";
    expect_same_rows(pass_table_rows(), want);
    ASSERT_EQ(pass_table_satellites().size(), catalogue.size());
    EXPECT_EQ(pass_table_satellites()[7].name, catalogue[7].name);
    EXPECT_EQ(pass_table_satellites()[19].number, "A0000");
    EXPECT_TRUE(pass_table_satellites()[19].in_catalogue);
}

TEST_F(PassTableTest, TheSelectedSatelliteAloneAndABodyOfAnOrbitFileAsTheViewerPlacesIt)
{
    load(100);
    // -1 leaves no satellite chosen, so a request with all false has only selected_body to go by.
    choose_catalogue_index(-1);
    selected_body = 0;  // the Earth: nothing to list
    EXPECT_FALSE(start_pass_table(request(false, 1.0)));
    EXPECT_FALSE(pass_table_started());

    choose_catalogue_index(64);
    ASSERT_TRUE(start_pass_table(request(false, 3.0)));
    wait_for_pass_table();
    ASSERT_EQ(pass_table_satellites().size(), 1u);
    // The single satellite is row number 0, while index keeps its place in the catalogue, 64.
    // one_by_one also numbers it 0, its vector holding one body.
    EXPECT_EQ(pass_table_satellites()[0].index, 64);
    Sgp4Model model;
    ASSERT_EQ(sgp4_init(catalogue[64].elements, model), Sgp4Result::Ok);
    expect_same_rows(pass_table_rows(), one_by_one(request(false, 3.0), {pass_body_of_sgp4(model)}));

    // an orbit file's bodies move by Kepler's equation
    replace_catalogue({});
    restore_start_state();
    body_count = load_orbit_file(VARNOLT_SOURCE_DIR "/scenes/default.txt");
    ASSERT_GT(body_count, 3);
    const PassTableRequest all = request(true, 2.0);
    ASSERT_TRUE(start_pass_table(all));
    wait_for_pass_table();
    std::vector<PassBody> bodies;
    // Body 0 is the Earth and is left out, so row satellite 0 is body 1: with a body_count of 4,
    // bodies 1 to 3 become satellites 0 to 2.
    for (int i = 1; i < body_count; ++i) bodies.push_back(pass_body_of_kepler(body_table[i]));
    expect_same_rows(pass_table_rows(), one_by_one(all, bodies));
    EXPECT_FALSE(pass_table_satellites()[0].in_catalogue);
    EXPECT_EQ(pass_table_satellites()[0].index, 1);
}

TEST_F(PassTableTest, ADroppedSearchEndsAtOnceAndOneOutlivedByItsCatalogueStillEnds)
{
    load(3000);
    ASSERT_TRUE(start_pass_table(request(true, 10.0)));
    // Comes with no wait after the start, so the workers may still have most of the 3000
    // satellites ahead of them.
    drop_pass_table();
    EXPECT_FALSE(pass_table_started());
    EXPECT_TRUE(pass_table_rows().empty());
    EXPECT_TRUE(pass_table_satellites().empty());

    // the file goes while the workers search: they search their own copies to the end
    ASSERT_TRUE(start_pass_table(request(true, 0.5)));
    // Copied out now, as catalogue[0] no longer exists once the catalogue is replaced.
    const std::string first = catalogue[0].name;
    replace_catalogue({});
    body_count = 1;
    wait_for_pass_table();
    EXPECT_TRUE(pass_table_done());
    EXPECT_FALSE(pass_table_rows().empty());
    ASSERT_EQ(pass_table_satellites().size(), 3000u);
    EXPECT_EQ(pass_table_satellites()[0].name, first);
}

}  // namespace
