// SPDX-License-Identifier: MIT
// Update, in-process on a real X server against the tests' own HTTP server: the scene's URL is
// fetched again on a thread of its own while the loop runs on, the new sets come in with the
// clock, speed, view and chosen satellite (by its catalogue number) kept, and a failed Update
// leaves the scene as it was and says why in one line at the foot of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/window_message.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/cache_home.h"
#include "tests/support/http_server.h"
#include "view/view.h"
#include "tests/support/shell_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_message_pixels.h"
#include "tests/support/tle_generator.h"

namespace {

// the sets of the generator from place first to place last (backwards when last < first)
std::string sets_from(int first, int last)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::string text;
    for (int i = first;; i += first <= last ? 1 : -1) {
        const tle_generator::Set set = tle_generator::set_at(i, utc.tm_year % 100, utc.tm_yday + 1.0);
        text += set.name + "\n" + set.line1 + "\n" + set.line2 + "\n";
        if (i == last) break;
    }
    return text;
}

class WebUpdate : public ShellTest {
protected:
    // The suite's cache, for the whole suite: Mesa keeps its own cache under the same variable,
    // and takes it up again with every new context.
    static void SetUpTestSuite()
    {
        cache = new TempDir;
        cache_home = new ScopedCacheHome(cache->path().string());
    }
    static void TearDownTestSuite()
    {
        delete cache_home;
        delete cache;
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.started()) << server.complaint();
    }
    void TearDown() override
    {
        end_scene_update();
        forget_scene_address();
        set_window_message("", false);
        set_startup_orbit_file(nullptr);
        ShellTest::TearDown();
    }

    // starts the program on the URL of a file the server holds, as WinMain does
    void start_on(const std::string& name, const std::string& sets)
    {
        server.put(name, sets);
        url = server.url("/file/" + name);
        set_startup_orbit_file(url.c_str());
        prepare_start_state();
        open_window();
    }

    // runs the loop until the window's message begins with what is awaited
    bool loop_until_message(const std::string& start)
    {
        return testkit::wait_until([&] {
            for (int pass = 0; pass < 50; ++pass) run_loop_pass();
            return std::string(window_message()).starts_with(start);
        });
    }

    TempDir root;
    TestHttpServer server{root.path()};
    std::string url;
    static inline TempDir* cache = nullptr;
    static inline ScopedCacheHome* cache_home = nullptr;
};

TEST_F(WebUpdate, UpdateBringsTheNewSetsAndKeepsClockSpeedViewAndTheChosenSatellite)
{
    start_on("sixty.tle", sets_from(0, 59));
    ASSERT_EQ(catalogue.size(), 60u);
    run_until_tick();
    choose_catalogue_satellite(window, 40);
    const std::int32_t chosen = catalogue[40].elements.catalogue_number;
    speed = 7;
    view_orientation = Quaternion{0.5, 0.5, 0.5, 0.5};
    const std::int64_t clock_before = sim_time;

    // The new file holds fifty of the sets, backwards: the chosen one stands elsewhere now.
    server.put("sixty.tle", sets_from(59, 10));
    start_scene_update(window);
    EXPECT_TRUE(std::string(window_message()).starts_with("Updating")) << window_message();
    ASSERT_TRUE(loop_until_message("Updated")) << window_message();
    EXPECT_STREQ(window_message(), "Updated: 50 element sets, fetched just now");
    ASSERT_EQ(catalogue.size(), 50u);
    EXPECT_EQ(catalogue[0].name, tle_generator::name_at(59));
    ASSERT_GE(selected_catalogue_index(), 0);
    EXPECT_EQ(catalogue[static_cast<std::size_t>(selected_catalogue_index())].elements.catalogue_number, chosen);
    EXPECT_EQ(selected_catalogue_index(), 19);
    EXPECT_EQ(speed, 7);
    EXPECT_EQ(view_orientation.w, 0.5);
    EXPECT_GE(sim_time, clock_before) << "the clock went back";
    const std::vector<std::string> asked = server.requests("sixty.tle");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("inm=\""), std::string::npos) << "Update did not ask conditionally: " << asked[1];

    // Nothing new on the server: the scene stays, and the window says the sets are current.
    start_scene_update(window);
    ASSERT_TRUE(loop_until_message("Update:")) << window_message();
    EXPECT_STREQ(window_message(), "Update: the element sets are current (the server said so)");
    EXPECT_EQ(catalogue.size(), 50u);
}

TEST_F(WebUpdate, AFailedUpdateLeavesTheSceneAndSaysWhyAtTheFootOfTheWindow)
{
    start_on("twenty.tle", sets_from(0, 19));
    run_until_tick();
    ASSERT_EQ(catalogue.size(), 20u);
    const std::string first_name = catalogue[0].name;

    server.behave("twenty.tle", "status 503");
    start_scene_update(window);
    ASSERT_TRUE(loop_until_message("Update failed")) << window_message();
    // the copy the scene came from was fetched a moment ago
    EXPECT_EQ(std::string(window_message()).rfind("Update failed: HTTP 503 Service Unavailable; the scene stays, from the "
                                                  "copy of ", 0),
              0u)
        << window_message();
    EXPECT_EQ(catalogue.size(), 20u);
    EXPECT_EQ(catalogue[0].name, first_name);

    // drawn in orange at the bottom left, over the legend
    testkit::Image frame;
    const bool drawn = testkit::wait_until([&] {
        run_loop_pass();
        return testkit::read_window(testkit::client_window_id(window), frame) && problem_line_pixels(frame) > 200;
    });
    testkit::write_png(frame, (std::filesystem::path(VARNOLT_BINARY_DIR) / "test-screens" / "failed-update.png").string());
    EXPECT_TRUE(drawn) << "no orange line at the foot of the window (test-screens/failed-update.png)";
}

TEST_F(WebUpdate, ASceneFromAFileHasNothingToUpdate)
{
    open_window();
    start_scene_update(window);
    EXPECT_TRUE(std::string(window_message()).starts_with("Update: this scene was not read from the web"))
        << window_message();
}

TEST_F(WebUpdate, AnUpdateShowsHowFarItHasComeAndClosingStopsIt)
{
    start_on("slow.tle", sets_from(0, 19));
    run_until_tick();
    // one byte every quarter second: the transfer would take minutes
    server.put("slow.tle", sets_from(0, 39), "slow");
    start_scene_update(window);
    // how far it has come, of the whole the server said
    ASSERT_TRUE(loop_until_message("Updating: 0 KB of ")) << window_message();
    EXPECT_TRUE(std::string(window_message()).ends_with(" %)")) << window_message();
    EXPECT_TRUE(end_scene_update()) << "the fetching thread did not stop";
    EXPECT_EQ(catalogue.size(), 20u);
}

}  // namespace
