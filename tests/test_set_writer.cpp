// SPDX-License-Identifier: MIT
// Writing element sets out: the TLE lines as they are published, each message form read back to
// the same records to the bit, and what a TLE cannot hold refused with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/omm_file.h"
#include "model/scene.h"
#include "model/set_writer.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "model/tle_lines.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string fixtures = VARNOLT_SOURCE_DIR "/tests/fixtures/omm/";
constexpr std::int64_t creation = 1830240000000000;  // 2027-12-31T08:00:00 UTC

std::vector<CatalogueSatellite> fixture_sets()
{
    return read_omm_text(read_text_file(fixtures + "sets.kvn")).satellites;
}

std::string written(SetFormat format, const std::vector<CatalogueSatellite>& sets, std::vector<std::string>& notes)
{
    const SetWriting writing{format, creation};
    std::string text = set_file_head(writing);
    std::int64_t index = 0;
    for (const CatalogueSatellite& s : sets) {
        std::string why;
        if (write_set(writing, s, index, text, why)) {
            ++index;
        } else {
            notes.push_back(std::string(s.name) + ": " + why);
        }
    }
    return text + set_file_tail(writing);
}

class SetWriterTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
};

TEST_F(SetWriterTest, ATleFileIsWrittenAsPublishedAndASetPastItsColumnsIsLeftOut)
{
    std::vector<std::string> notes;
    const std::string tle = written(SetFormat::Tle, fixture_sets(), notes);
    // the published lines, checksums and all, from the sets as a message gave them
    EXPECT_EQ(tle, read_text_file(fixtures + "sets.tle"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("catalogue number 270000123 is past Z9999 (339999)"), std::string::npos) << notes[0];

    // numbers from 100000 to 339999 in the Alpha-5 form, and one epoch to the microsecond to the
    // nearest 864 microseconds that the TLE's eight decimals of a day hold
    CatalogueSatellite s = fixture_sets()[3];
    s.elements.catalogue_number = 100001;
    std::string line1, line2, why;
    ASSERT_TRUE(write_tle_lines(s.elements, line1, line2, why)) << why;
    EXPECT_EQ(line1.substr(0, 8), "1 A0001U");
    EXPECT_EQ(line1.substr(9, 8), "26123ABC");
    EXPECT_EQ(line1.substr(18, 14), "26170.52914495");
    EXPECT_EQ(line1.substr(44, 8), " 05430-9");  // 5.43e-11, below the field's usual powers
    TleRecord back;
    TleProblem problem;
    ASSERT_TRUE(read_tle_lines(line1, line2, back, problem)) << problem.text;
    EXPECT_EQ(back.catalogue_number, 100001);
    EXPECT_LE(std::llabs(back.epoch_microseconds - s.elements.epoch_microseconds), 432);
    EXPECT_EQ(back.nddot, 5.43e-11);
}

TEST_F(SetWriterTest, AnInternationalDesignatorReadsAsAMessageWritesIt)
{
    // columns 10 - 17 of line 1: the launch year's two digits (57 - 99 the last century), the
    // launch and the piece; anything else is no designator
    const struct {
        const char* columns;
        const char* object_id;
    } cases[] = {
        {"98067A  ", "1998-067A"}, {"56001B  ", "2056-001B"}, {"57001ZZZ", "1957-001ZZZ"}, {"00123ABC", "2000-123ABC"},
        {"        ", ""},          {"9806 A  ", ""},          {"98067   ", ""},            {"98067a  ", ""},
    };
    const std::string line2 = "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106";
    for (const auto& c : cases) {
        std::string line1 = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993";
        line1.replace(9, 8, c.columns);
        line1.back() = static_cast<char>('0' + tle_checksum(line1));
        TleRecord record;
        TleProblem problem;
        ASSERT_TRUE(read_tle_lines(line1, line2, record, problem)) << problem.text;
        EXPECT_STREQ(record.object_id, c.object_id) << c.columns;
    }
}

TEST_F(SetWriterTest, WhatATleCannotHoldIsRefusedWithItsReason)
{
    const TleRecord base = fixture_sets()[0].elements;
    struct Case {
        void (*change)(TleRecord&);
        const char* reason;
    };
    const Case cases[] = {
        {[](TleRecord& r) { r.catalogue_number = 340000; }, "past Z9999"},
        {[](TleRecord& r) { r.epoch_microseconds = 2814134400000000; }, "epoch outside the years 1957 - 2056"},  // 2059
        {[](TleRecord& r) { r.epoch_microseconds = -410313600000000; }, "epoch outside the years 1957 - 2056"},  // 1956-12-31
        {[](TleRecord& r) { r.mean_motion = 100.0; }, "MEAN_MOTION does not fit"},
        {[](TleRecord& r) { r.eccentricity = 0.99999999; }, "ECCENTRICITY outside"},
        {[](TleRecord& r) { r.raan = -1000.0; }, "RA_OF_ASC_NODE does not fit"},
        {[](TleRecord& r) { r.bstar = 2e9; }, "BSTAR too large"},
        {[](TleRecord& r) { r.ndot = -1.0; }, "MEAN_MOTION_DOT too large"},
    };
    for (const Case& c : cases) {
        TleRecord r = base;
        c.change(r);
        std::string line1, line2, why;
        EXPECT_FALSE(write_tle_lines(r, line1, line2, why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST_F(SetWriterTest, EachMessageFormReadsBackToTheSameRecords)
{
    std::vector<CatalogueSatellite> sets = fixture_sets();
    ASSERT_EQ(sets.size(), 4u);
    // a set named by its number, without a designator, with values of every digit a double has
    // and a zero with its sign; and one whose long name is cut where it leaves a space
    CatalogueSatellite bare = sets[0];
    set_catalogue_name(bare, "25544");
    std::memset(bare.elements.object_id, 0, sizeof bare.elements.object_id);
    bare.elements.classification = 'U';
    bare.elements.mean_motion = 15.540056381234567;
    bare.elements.bstar = -1.234567890123e-7;
    bare.elements.arg_perigee = 1.0 / 3.0;
    bare.elements.nddot = -0.0;
    sets.push_back(bare);
    CatalogueSatellite cut = sets[1];
    set_catalogue_name(cut, "A NAME OF THIRTY-ONE CHARACTERS AND MORE");
    EXPECT_STREQ(cut.name, "A NAME OF THIRTY-ONE CHARACTERS");
    sets.push_back(cut);
    for (const SetFormat format : {SetFormat::OmmCsv, SetFormat::OmmXml, SetFormat::OmmJson, SetFormat::OmmKvn}) {
        std::vector<std::string> notes;
        const std::string text = written(format, sets, notes);
        EXPECT_TRUE(notes.empty()) << set_format_name(format);
        const OmmSets back = read_omm_text(text);
        EXPECT_EQ(back.problems, 0) << set_format_name(format) << ": " << (back.skipped.empty() ? "" : back.skipped[0]);
        ASSERT_EQ(back.satellites.size(), sets.size()) << set_format_name(format) << "\n" << text;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            EXPECT_EQ(std::memcmp(&back.satellites[k].elements, &sets[k].elements, sizeof(TleRecord)), 0)
                << set_format_name(format) << " " << sets[k].name;
            EXPECT_STREQ(back.satellites[k].name, sets[k].name) << set_format_name(format);
        }
        // the header of each message says when it was made
        if (format == SetFormat::OmmXml || format == SetFormat::OmmKvn)
            EXPECT_NE(text.find("2027-12-31T08:00:00.000000"), std::string::npos) << set_format_name(format);
    }
}

TEST_F(SetWriterTest, FormatsAreNamedAsTheCommandLineWritesThem)
{
    for (const SetFormat format : {SetFormat::Tle, SetFormat::OmmCsv, SetFormat::OmmXml, SetFormat::OmmJson, SetFormat::OmmKvn}) {
        SetFormat named = SetFormat::Tle;
        EXPECT_TRUE(set_format_named(set_format_name(format), named));
        EXPECT_EQ(named, format);
    }
    SetFormat unused;
    for (const char* name : {"", "TLE", "omm", "csv", "omm-csv "}) EXPECT_FALSE(set_format_named(name, unused)) << name;
    EXPECT_STREQ(set_format_name(SetFormat::OmmKvn), "omm-kvn");
}

}  // namespace
