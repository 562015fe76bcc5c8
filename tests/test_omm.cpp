// SPDX-License-Identifier: MIT
// The Orbit Mean-Elements Message in its four encodings: telling each apart by its content,
// reading the same sets to the same records (and to the TLE's records, to the bit, where a TLE
// holds the set), naming what does not read with its place and keyword, streaming a file in
// blocks of any size, and what a load of a large file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/omm_file.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/set_writer.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "orbit/sgp4.h"
#include "tests/support/allocation_count.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

// The source directory comes from the build as a string literal joined to the rest, so the tests
// find their files from any working directory. The closing slash lets a bare file name be
// appended.
const std::string fixtures = VARNOLT_SOURCE_DIR "/tests/fixtures/omm/";
// the same four sets in each encoding: three published ones (a low orbit, a Molniya orbit of 12
// hours, a geostationary one) and a nine-digit number with a UTF-8 name and an epoch to the
// microsecond that no TLE can write
const char* const encodings[] = {"sets.csv", "sets.xml", "sets.json", "sets-strings.json", "sets.kvn"};
// The literal is broken after some escapes because a hex escape takes in every hex digit that
// follows: "\x8C" directly before "ESK" would read as \x8CE. The quotes and the comma inside the
// name are characters that CSV and JSON must quote or escape.
const char* const utf8_name = "\xC4\x8C" "ESK\xC3\x9D \"\xCE\xA3" "AT\", \xE8\xA1\x9B\xE6\x98\x9F";

std::string fixture(const char* name)
{
    return read_text_file(fixtures + name);
}

// Reads a text that is expected to be whole and good: one skipped set fails the calling test. The
// chunk is the block size in which the reader gets the bytes, so the same text can be cut at
// different places.
std::vector<CatalogueSatellite> sets_of(const std::string& text, std::size_t chunk = 65536)
{
    OmmSets sets;
    // The encoding is told from the first 65536 bytes whatever the chunk, so small blocks try the
    // reader alone and not the telling of the encoding.
    read_omm(omm_encoding_of(text.substr(0, 65536)), bytes_of_text(text, chunk), sets);
    EXPECT_EQ(sets.problems, 0) << (sets.skipped.empty() ? "" : sets.skipped.front());
    return sets.satellites;
}

// the same record to the bit, and the same name and class
void expect_same(const CatalogueSatellite& a, const CatalogueSatellite& b, const std::string& what)
{
    // Comparing bytes is stricter than comparing fields: it tells 0.0 from -0.0 and takes in
    // whatever follows a terminator in the text fields, so both readers must fill the whole record
    // alike.
    EXPECT_EQ(std::memcmp(&a.elements, &b.elements, sizeof a.elements), 0) << what << ": " << a.name;
    EXPECT_STREQ(a.name, b.name) << what;
    EXPECT_EQ(a.orbit_class, b.orbit_class) << what;
}

class OmmTest : public ::testing::Test {
protected:
    // Loading a file changes the global catalogue and body table, so each test starts from the
    // start state and leaves it behind for the next.
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
    TempDir dir;
};

TEST_F(OmmTest, EachEncodingIsToldByItsContentAndNothingElseIsTakenForOne)
{
    struct Case {
        std::string text;
        OmmEncoding encoding;
    };
    // Several cases are near misses. "[ISS]" opens like a JSON array but is a satellite's name,
    // "EPOCH" alone is one keyword and no header row, CCSDS_OMM_VERSION only begins with the KVN
    // keyword, and the html page is markup with another root element. The CSV case with a byte
    // order mark must still be known by its header row.
    const Case cases[] = {
        {fixture("sets.csv"), OmmEncoding::Csv},
        {fixture("sets.xml"), OmmEncoding::Xml},
        {fixture("sets.json"), OmmEncoding::Json},
        {fixture("sets-strings.json"), OmmEncoding::Json},
        {fixture("sets.kvn"), OmmEncoding::Kvn},
        {"\xEF\xBB\xBF" "NORAD_CAT_ID,\"EPOCH\",MEAN_MOTION\n1,2,3\n", OmmEncoding::Csv},
        {"<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"></omm>", OmmEncoding::Xml},
        {"<?xml version=\"1.0\"?>\n<!-- a -->\n<ndm:ndm xmlns:ndm=\"urn:x\"/>", OmmEncoding::Xml},
        {"<!DOCTYPE ndm [<!ENTITY a \"b\">]><ndm/>", OmmEncoding::Xml},
        {"  []", OmmEncoding::Json},
        {"{\"OBJECT_NAME\": \"X\"}", OmmEncoding::Json},
        {"COMMENT first\n\nCCSDS_OMM_VERS = 3.0\n", OmmEncoding::Kvn},
        // what the other readers read stays theirs
        {fixture("sets.tle"), OmmEncoding::None},
        {read_text_file(VARNOLT_SOURCE_DIR "/tests/fixtures/worked_example.txt"), OmmEncoding::None},
        {"<html><body>No GP data found</body></html>", OmmEncoding::None},
        {"[ISS]\n1 25544U\n", OmmEncoding::None},
        {"EPOCH\n", OmmEncoding::None},
        {"CCSDS_OMM_VERSION 2.0\n", OmmEncoding::None},
        {"", OmmEncoding::None},
    };
    for (const Case& c : cases) EXPECT_EQ(omm_encoding_of(c.text), c.encoding) << c.text.substr(0, 60);
}

TEST_F(OmmTest, EveryEncodingGivesTheSameRecordsInBlocksOfAnySize)
{
    // The CSV read in one large block is the reference for all the others. The loop below takes in
    // sets.csv again, so that its small blocks are held to it too.
    const std::vector<CatalogueSatellite> csv = sets_of(fixture("sets.csv"));
    ASSERT_EQ(csv.size(), 4u);
    for (const char* name : encodings) {
        const std::string text = fixture(name);
        // a block of one byte cuts every number, name and tag; 7 and 4096 cut them elsewhere
        for (const std::size_t chunk : {std::size_t{65536}, std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            const std::vector<CatalogueSatellite> sets = sets_of(text, chunk);
            // This has to stop the test on a difference, since the loop after it indexes csv by
            // the positions of sets.
            ASSERT_EQ(sets.size(), csv.size()) << name << " in blocks of " << chunk;
            for (std::size_t k = 0; k < sets.size(); ++k)
                expect_same(sets[k], csv[k], std::string(name) + " in blocks of " + std::to_string(chunk));
        }
    }
    const TleRecord& last = csv[3].elements;
    // Nine digits do not fit the five columns of a TLE, so the number and its text are checked
    // apart: neither may be cut short.
    EXPECT_EQ(last.catalogue_number, 270000123);
    EXPECT_STREQ(last.catalogue_text, "270000123");
    EXPECT_STREQ(csv[3].name, utf8_name);
    EXPECT_STREQ(last.object_id, "2026-123ABC");
    // 2026-06-19T12:41:58.123457: day 20623 since 1970, to the microsecond
    EXPECT_EQ(last.epoch_microseconds, 20623LL * 86400000000LL + ((12 * 60 + 41) * 60 + 58) * 1000000LL + 123457);
    EXPECT_EQ(last.element_set_number, 12);
    EXPECT_EQ(last.revolution_number, 3081);
    EXPECT_EQ(last.nddot, 5.43e-11);
    EXPECT_EQ(csv[1].orbit_class, OrbitClass::HighlyEccentric);
    EXPECT_EQ(csv[2].orbit_class, OrbitClass::Geostationary);
}

TEST_F(OmmTest, ASetThatATleHoldsGivesTheTlesRecordAndModelToTheBit)
{
    // The result carries only counts; the records themselves go to the global catalogue, from
    // which the next lines copy them.
    const TleFileResult tle = read_tle_file(fixture("sets.tle"));
    ASSERT_EQ(tle.satellites, 3);
    const std::vector<CatalogueSatellite> from_tle = catalogue;
    for (const char* name : encodings) {
        const std::vector<CatalogueSatellite> sets = sets_of(fixture(name));
        // The message files hold a fourth set that the TLE file lacks, so only the first three are
        // compared, position by position.
        ASSERT_GE(sets.size(), 3u) << name;
        for (std::size_t k = 0; k < 3; ++k) {
            const TleRecord& a = from_tle[k].elements;
            const TleRecord& b = sets[k].elements;
            const std::string what = std::string(name) + " " + from_tle[k].name;
            // the TLE writes the number in five columns ("09880"): the rest is the same record
            EXPECT_EQ(a.catalogue_number, b.catalogue_number) << what;
            // This relies on the order of the members in TleRecord: element_set_number, then
            // catalogue_text, then classification. The two comparisons together cover everything
            // from element_set_number to the end except catalogue_text. A member added before
            // element_set_number, or between catalogue_text and classification, would not be
            // compared here.
            EXPECT_EQ(std::memcmp(&a.element_set_number, &b.element_set_number,
                                  offsetof(TleRecord, catalogue_text) - offsetof(TleRecord, element_set_number)),
                      0)
                << what;
            EXPECT_EQ(std::memcmp(&a.classification, &b.classification, sizeof(TleRecord) - offsetof(TleRecord, classification)),
                      0)
                << what;
            EXPECT_STREQ(from_tle[k].name, sets[k].name) << what;
            // Each record gets a model of its own, so equal positions show that the two records
            // lead to the same model and not that one model was used twice.
            Sgp4Model model_a{}, model_b{};
            ASSERT_EQ(sgp4_init(a, model_a), Sgp4Result::Ok) << what;
            ASSERT_EQ(sgp4_init(b, model_b), Sgp4Result::Ok) << what;
            // Minutes from the set's epoch: the epoch itself, about one turn of the low orbit, a
            // day, about seven days, and two days back. The far times on both sides matter for the
            // 12-hour and geostationary orbits, whose resonance terms are integrated away from the
            // epoch.
            for (const double minutes : {0.0, 90.0, 1440.0, 10000.0, -3000.0}) {
                Vector3 ra, va, rb, vb;
                ASSERT_EQ(sgp4_propagate(model_a, minutes, ra, va), Sgp4Result::Ok);
                ASSERT_EQ(sgp4_propagate(model_b, minutes, rb, vb), Sgp4Result::Ok);
                EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0) << what << " at " << minutes;
                EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0) << what << " at " << minutes;
            }
        }
    }
}

TEST_F(OmmTest, BadSetsAreNamedWithTheirPlaceAndKeywordAndTheOthersKept)
{
    const std::string csv_header =
        "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
        "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n";
    const std::string good_row =
        "GOOD,1998-067A,2018-07-03T19:25:57.304128,15.54,.0003,51.6,295.8,262.6,204.2,0,U,25544,999,1,.3E-4,0,0\n";
    const std::string kvn_set =
        "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = GOOD\nEPOCH = 2018-07-03T19:25:57.304128\nMEAN_MOTION = 15.54\n"
        "ECCENTRICITY = .0003\nINCLINATION = 51.6\nRA_OF_ASC_NODE = 295.8\nARG_OF_PERICENTER = 262.6\n"
        "MEAN_ANOMALY = 204.2\nNORAD_CAT_ID = 25544\nBSTAR = 0\n";
    const std::string xml_set =
        "<omm><body><segment><metadata><OBJECT_NAME>GOOD</OBJECT_NAME><REF_FRAME>TEME</REF_FRAME></metadata>"
        "<data><meanElements><EPOCH>2018-07-03T19:25:57.304128</EPOCH><MEAN_MOTION>15.54</MEAN_MOTION>"
        "<ECCENTRICITY>.0003</ECCENTRICITY><INCLINATION>51.6</INCLINATION><RA_OF_ASC_NODE>295.8</RA_OF_ASC_NODE>"
        "<ARG_OF_PERICENTER>262.6</ARG_OF_PERICENTER><MEAN_ANOMALY>204.2</MEAN_ANOMALY></meanElements>"
        "<tleParameters><NORAD_CAT_ID>25544</NORAD_CAT_ID><BSTAR>0</BSTAR></tleParameters></data></segment></body>"
        "</omm>\n";
    const std::string json_set =
        "{\"OBJECT_NAME\":\"GOOD\",\"EPOCH\":\"2018-07-03T19:25:57.304128\",\"MEAN_MOTION\":15.54,"
        "\"ECCENTRICITY\":0.0003,\"INCLINATION\":51.6,\"RA_OF_ASC_NODE\":295.8,\"ARG_OF_PERICENTER\":262.6,"
        "\"MEAN_ANOMALY\":204.2,\"NORAD_CAT_ID\":25544,\"BSTAR\":0}";
    // Changes the first occurrence only. If the text sought is absent, find gives npos and replace
    // throws std::out_of_range, so a case cannot silently run on unchanged text.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // The text to read, the number of sets that must survive, and the exact messages in the order
    // of the file.
    struct Case {
        std::string text;
        std::size_t kept;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {csv_header + good_row + replaced(good_row, "2018-07-03T19:25:57.304128", "") +
             replaced(good_row, ",15.54,", ",\"15,5\",") + replaced(good_row, ",U,25544,", ",U,1000000000,") +
             "\r\n" + good_row.substr(0, 40) + "\n" + good_row + "\"NEVER,CLOSED\n",
         2,
         {"line 3: GOOD: missing EPOCH; skipped", "line 4: GOOD: malformed MEAN_MOTION \"15,5\"; skipped",
          "line 5: GOOD: NORAD_CAT_ID \"1000000000\" outside 1 - 999999999; skipped",
          "line 7: GOOD: 3 fields where the header row has 17; skipped",
          "line 9: NEVER,CLOSED: a quoted field that is never closed; skipped"}},
        {kvn_set + kvn_set + "MEAN_MOTION = 15.6 [rev/day]\n" + replaced(kvn_set, "BSTAR = 0", "BSTAR = 0 [1/ER") +
             replaced(kvn_set, "BSTAR = 0", "BSTAR = x") + "OBJECT NAME IS THIS\n" + kvn_set,
         2,
         {"line 12: GOOD: MEAN_MOTION given twice; skipped", "line 24: GOOD: malformed BSTAR \"0 [1/ER\"; skipped",
          "line 35: GOOD: line 46 is neither KEYWORD = value nor a COMMENT; skipped"}},
        {"<ndm>" + xml_set + replaced(xml_set, "<EPOCH>2018-07-03T19:25:57.304128</EPOCH>", "") +
             replaced(xml_set, "<REF_FRAME>TEME", "<MEAN_ELEMENT_THEORY>SGP4-XP</MEAN_ELEMENT_THEORY><REF_FRAME>GCRF") +
             replaced(xml_set, "<EPOCH>2018-07-03T19:25:57.304128", "<EPOCH>2018-02-30T00:00:00") + "<opm/>\n" + xml_set +
             "<omm><broken></omm>" + xml_set + "</ndm>",
         2,
         {"line 2: GOOD: missing EPOCH; skipped",
          "line 3: GOOD: MEAN_ELEMENT_THEORY is SGP4-XP, not SGP4: SGP4 would misplace elements of another "
          "theory; REF_FRAME is GCRF, not TEME; skipped",
          "line 4: GOOD: malformed EPOCH \"2018-02-30T00:00:00\"; skipped", "line 5: opm, which is no omm; skipped",
          "line 7: mismatched tag; the rest of the file is not read"}},
        {"[" + json_set + ",\n" + replaced(json_set, "\"NORAD_CAT_ID\":25544", "\"NORAD_CAT_ID\":\"25544X\"") + ",\n" +
             replaced(json_set, ",\"BSTAR\":0", "") + ",\n7,\n" + json_set + ",\n{\"EPOCH\": tru}," + json_set + "]",
         2,
         {"line 2: GOOD: malformed NORAD_CAT_ID \"25544X\"; skipped", "line 3: GOOD: missing BSTAR; skipped",
          "line 4: a value that is no element set; skipped",
          "JSON parse error at line 6, column 14: syntax error while parsing value - invalid literal; last read: "
          "'\"EPOCH\": tru}'; the rest of the file is not read"}},
    };
    for (const Case& c : cases) {
        const OmmSets sets = read_omm_text(c.text);
        EXPECT_EQ(sets.satellites.size(), c.kept) << c.text;
        // Whole messages are compared, so a change of wording, line number or order in the reader
        // must be made here as well.
        EXPECT_EQ(sets.skipped, c.named) << c.text;
        EXPECT_EQ(sets.problems, static_cast<std::int64_t>(c.named.size()));
    }

    // the first ten are named, the others counted
    std::string many = csv_header;
    for (int k = 0; k < 25; ++k) many += replaced(good_row, ",U,25544,", ",U,,");
    const OmmSets sets = read_omm_text(many + good_row);
    EXPECT_EQ(sets.satellites.size(), 1u);
    EXPECT_EQ(sets.skipped.size(), tle_problems_named);
    EXPECT_EQ(sets.skipped.front(), "line 2: GOOD: missing NORAD_CAT_ID; skipped");
    EXPECT_EQ(sets.problems, 25);
}

TEST_F(OmmTest, EveryCutOfAFileReadsWithoutHarmAndTheClosedFormsGiveNoSetThatIsNotWhole)
{
    // A download cut short, at every byte: XML and JSON close what they open, so a cut gives the
    // whole sets before it and no other; a CSV or KVN cut at the end of a line cannot be told
    // from a shorter file, and gives at most the sets of the whole.
    for (const char* name : encodings) {
        const std::string text = fixture(name);
        const std::vector<CatalogueSatellite> whole = sets_of(text);
        // Told from the whole text and not from the cut one, since a cut of a few bytes, or of
        // none, could not be recognised. The reader is thus tried on each prefix, the empty one
        // included.
        const OmmEncoding encoding = omm_encoding_of(text);
        const bool closed = encoding == OmmEncoding::Xml || encoding == OmmEncoding::Json;
        for (std::size_t n = 0; n < text.size(); ++n) {
            OmmSets sets;
            // The view refers to text without copying it, which matters as the file is read once
            // for each of its bytes.
            read_omm(encoding, bytes_of_text(std::string_view(text).substr(0, n), 61), sets);
            // This also guards the indexing of whole below: a cut must not yield more sets than
            // the full file has.
            ASSERT_LE(sets.satellites.size(), whole.size()) << name << " cut at " << n;
            // A CSV or KVN cut inside its last number can leave a shorter number that still reads,
            // so those sets are not compared with the whole ones.
            if (!closed) continue;
            for (std::size_t k = 0; k < sets.satellites.size(); ++k)
                expect_same(sets.satellites[k], whole[k], std::string(name) + " cut at " + std::to_string(n));
            // what is left out is said
            if (sets.satellites.size() < whole.size()) ASSERT_GT(sets.problems, 0) << name << " cut at " << n;
        }
    }
}

TEST_F(OmmTest, AMessageFileLoadsAsACatalogueWithItsNineDigitNumberFoundByFind)
{
    for (const char* name : encodings) {
        // Without this, the catalogue and bodies of the encoding before could satisfy the checks
        // of this one.
        restore_start_state();
        const SceneFileReport report = load_scene_file((fixtures + name).c_str());
        ASSERT_EQ(report.problem, 0) << name;
        // The flag is set for messages too: it marks a file of element sets, and report.omm tells
        // which encoding it was.
        EXPECT_TRUE(report.tle) << name;
        EXPECT_NE(report.omm, OmmEncoding::None) << name;
        EXPECT_EQ(report.satellites, 4) << name;
        // One more than the satellites, because body 0 is none of them: catalogue index k is body
        // k + 1, so the nine-digit set is index 3 in the catalogue and body 4 below.
        EXPECT_EQ(report.count, 5) << name;
        EXPECT_TRUE(report.notes.empty()) << name;
        ASSERT_EQ(catalogue.size(), 4u) << name;
        EXPECT_EQ(find_catalogue_satellite("270000123"), 3) << name;
        EXPECT_EQ(find_catalogue_satellite("\xCE\xA3" "AT"), 3) << name;  // a part of the UTF-8 name
        // The number is found without the leading zero that a TLE writes in "09880".
        EXPECT_EQ(find_catalogue_satellite("9880"), 1) << name;
        // the bodies keep the lines of the sets a TLE holds, and none of one it does not
        EXPECT_STREQ(body_table[1].element_lines[0],
                     "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993")
            << name;
        EXPECT_STREQ(body_table[4].element_lines[0], "") << name;
        // The length is bounded by name_length, so a name that fills its field without a
        // terminator is not read past the end.
        EXPECT_EQ(std::string(body_table[4].name, strnlen(body_table[4].name, name_length)), utf8_name) << name;
        // A body without element lines still moves by SGP4, so its motion must come from the
        // record and not from the lines.
        EXPECT_EQ(body_table[4].motion, Sgp4) << name;
    }
}

TEST_F(OmmTest, ALargeFileIsReadInAStreamInEveryEncoding)
{
    // a whole public catalogue, 30000 sets: as XML some 42 MB, which a tree of the whole would
    // hold several times over
    constexpr int count = 30000;
    ASSERT_EQ(read_tle_file(tle_generator::file_of(count, 26, 170.5)).satellites, count);
    // Copied before the start state is restored on the next line; the copy is then the source for
    // all four formats.
    const std::vector<CatalogueSatellite> sets = catalogue;
    restore_start_state();
    for (const SetFormat format : {SetFormat::OmmCsv, SetFormat::OmmXml, SetFormat::OmmJson, SetFormat::OmmKvn}) {
        const SetWriting writing{format, 0};
        std::string text = set_file_head(writing);
        std::string why;
        for (std::size_t k = 0; k < sets.size(); ++k) ASSERT_TRUE(write_set(writing, sets[k], static_cast<std::int64_t>(k), text, why));
        text += set_file_tail(writing);
        const std::string path = dir.write("large", text);
        const std::size_t bytes = text.size();
        // Swapping with an empty string frees the buffer, where clear() would keep it. The text
        // must be gone before the load is measured.
        std::string().swap(text);

        // The state of the round before is dropped before counting starts, so that it does not
        // blur the baseline.
        restore_start_state();
        allocation_count::start_peak();
        // What is already live, the sets copied above among it, is subtracted from the peak, which
        // leaves what the load itself adds.
        const long long before = allocation_count::live.load();
        const SceneFileReport report = load_scene_file(path.c_str());
        ASSERT_EQ(report.problem, 0) << set_format_name(format);
        EXPECT_EQ(report.satellites, count) << set_format_name(format);
        // The front is read only when the expectation fails, and then there is a note to read.
        EXPECT_TRUE(report.notes.empty()) << set_format_name(format) << ": " << report.notes.front();
        // Where allocations are not counted the figures mean nothing, so only the results of the
        // load are checked.
        if (allocation_count::counting) {
            // the sets kept (twice over while their vector grows) and a few blocks, never the file
            const long long sets_bytes = static_cast<long long>(count * sizeof(CatalogueSatellite));
            // A vector that doubles holds 16384 and 32768 records at once on its last growth to
            // 30000, about 1.6 times the sets, so three times leaves room. The 2 MiB are for the
            // blocks and the parser, whatever the size of the file.
            EXPECT_LT(allocation_count::peak.load() - before, 3 * sets_bytes + 2 * 1024 * 1024)
                << set_format_name(format) << ", a file of " << bytes << " bytes";
        }
    }
}

}  // namespace
