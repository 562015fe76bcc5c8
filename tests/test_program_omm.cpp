// SPDX-License-Identifier: MIT
// The viewer on a catalogue published as an element set message: several thousand sets as CSV,
// opened from the command line and through File, and the satellites numbered past the TLE's
// five columns found by their nine digits, which the facts text shows whole.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/scene.h"
#include "model/set_writer.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "render/resources.h"
#include "tests/support/program_test.h"
#include "tests/support/tle_generator.h"

namespace {

constexpr int set_count = 4000;

// A catalogue of today's generated sets as a message's CSV, two of them numbered with nine
// digits: one among the first thirty (a body, with its sphere and name) and one far beyond
// (a point only).
std::string message_catalogue()
{
    restore_start_state();
    read_tle_file(tle_generator::file_of_today(set_count));
    std::vector<CatalogueSatellite> sets = catalogue;
    restore_start_state();
    sets[3].elements.catalogue_number = 270000123;
    set_catalogue_name(sets[3], "\xC4\x8C" "ESK\xC3\x9D \xCE\xA3" "AT 1");  // drawn as far as the font has letters
    sets[2500].elements.catalogue_number = 270004567;
    set_catalogue_name(sets[2500], "NINE-DIGIT 2");
    const SetWriting writing{SetFormat::OmmCsv, 0};
    std::string text = set_file_head(writing);
    std::string why;
    for (std::size_t k = 0; k < sets.size(); ++k) write_set(writing, sets[k], static_cast<std::int64_t>(k), text, why);
    return text + set_file_tail(writing);
}

// points in their classes' colours below the menu strip: the catalogue is drawn
bool points_drawn(const Image& frame)
{
    int seen = 0;
    for (int y = 25; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const testkit::Pixel p = frame.at(x, y);
            for (const auto& c : orbit_class_colours) seen += p.r == c[0] && p.g == c[1] && p.b == c[2];
        }
    return seen > 2000;
}

// The first line of the facts text, read back glyph by glyph from the frame: each cell is the
// glyph whose bits it shows, a stray point over a few of them allowed. Empty when none reads.
std::string first_facts_line(const Image& frame)
{
    constexpr int advance = 10;
    const auto lit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return false;
        const testkit::Pixel p = frame.at(x, y);
        return p.r + p.g + p.b > 90;
    };
    const auto glyph_at = [&](int left, int top) -> char {
        int best = 0, fewest = 5;
        for (int code = 32; code <= 126; ++code) {
            int wrong = 0;
            for (int row = 0; row < 12 && wrong < fewest; ++row)
                for (int column = 0; column < 8; ++column)
                    wrong += lit(left + column, top + 11 - row) != ((glyph_table[code - 32][row] & (0x80 >> column)) != 0);
            if (wrong < fewest) {
                fewest = wrong;
                best = code;
            }
        }
        return static_cast<char>(best);
    };
    // the line's cells start 8 pixels in, some 25 + 36 pixels below the frame's top
    for (int top = 25 + 20; top < 25 + 40; ++top)
        for (int left = 4; left < 14; ++left) {
            if (glyph_at(left, top) == 0 || glyph_at(left, top) == ' ') continue;
            std::string text;
            for (int i = 0; i < 60; ++i) {
                const char c = glyph_at(left + i * advance, top);
                if (c == 0) break;
                text += c;
            }
            if (text.find("catalogue") != std::string::npos) return text;
        }
    return "";
}

TEST_F(ProgramTest, AMessageCatalogueOpensAndItsNineDigitNumbersAreFoundAndShownWhole)
{
    const std::string file = dir.write("gp.csv", message_catalogue());
    start("", {file});
    ASSERT_TRUE(testkit::wait_until([&] { return points_drawn(shot()); })) << "the catalogue is not drawn";
    EXPECT_EQ(read_text_file(err_path), "");
    shot("omm-csv-start");

    for (const char* number : {"270000123", "270004567"}) {
        const XWindow find = type_in_find(number);
        ASSERT_NE(find, 0u) << "no Find dialog ready for the keyboard";
        testkit::key_in(find, "Escape");
        ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Find"); }));
        std::string said;
        EXPECT_TRUE(testkit::wait_until([&] {
            said = first_facts_line(shot());
            return said.find(std::string("catalogue ") + number) != std::string::npos;
        })) << "the facts say \"" << said << "\"";
        shot(std::string("omm-csv-found-") + number);
    }
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    // Through File too: the chooser takes the .csv, and the content tells what it is.
    start(still_scene);
    ASSERT_NE(choose_file("gp.csv"), 0u) << "the chooser did not take the name";
    EXPECT_TRUE(testkit::wait_until([&] { return points_drawn(shot()); })) << "the catalogue is not drawn";
    EXPECT_FALSE(testkit::window_shown(orbit_file_error_caption));
    shot("omm-csv-file");
}

}  // namespace
