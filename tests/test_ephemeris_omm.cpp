// The ephemeris tool on element set messages: the four encodings of the same sets give the same
// rows, and the rows place each set where python-sgp4 places it from the same message
// (tests/reference/omm_positions.csv), within a centimetre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/ephemeris_run.h"
#include "support/temp_dir.h"

namespace {

const std::string fixtures = VARNOLT_SOURCE_DIR "/tests/fixtures/omm/";
constexpr double tolerance_km = 1e-5;  // 1 cm; the tool writes millimetres

struct Reference {
    std::string file, number, minutes;
    double r[3];
};

std::vector<Reference> references()
{
    std::vector<Reference> out;
    for (const std::string& line : lines_of(read_all(VARNOLT_SOURCE_DIR "/tests/reference/omm_positions.csv"))) {
        if (line.empty() || line[0] == '#' || line.rfind("file,", 0) == 0) continue;
        const std::vector<std::string> f = fields_of(line);
        out.push_back({f[0], f[1], f[2], {std::stod(f[3]), std::stod(f[4]), std::stod(f[5])}});
    }
    return out;
}

TEST(EphemerisOmmTest, EveryEncodingGivesTheSameRowsWherePythonSgp4PlacesTheSets)
{
    TempDir dir;
    const std::vector<Reference> figures = references();
    ASSERT_EQ(figures.size(), 120u);
    std::map<std::string, std::string> rows_at;  // the rows of sets.csv at each time
    std::size_t compared = 0;
    for (const char* file : {"sets.csv", "sets.xml", "sets.json", "sets-strings.json", "sets.kvn"}) {
        for (const char* minutes : {"0.0", "47.5", "360.0", "1440.0", "4320.0", "-720.0"}) {
            const Outcome run = run_ephemeris(dir, {fixtures + file, "--since-epoch", minutes});
            ASSERT_EQ(run.status, 0) << file << ": " << run.err;
            EXPECT_EQ(run.err, "") << file;
            if (!rows_at.count(minutes)) rows_at[minutes] = run.out;
            EXPECT_EQ(run.out, rows_at[minutes]) << file << " at " << minutes << " minutes";

            const std::vector<std::string> lines = lines_of(run.out);
            ASSERT_EQ(lines.size(), 5u) << run.out;
            const std::vector<std::string> header = fields_of(lines[0]);
            const auto column = [&](const char* name) {
                return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
            };
            // the sets in file order, as the reference numbers them
            const char* const numbers[] = {"25544", "9880", "28626", "270000123"};
            for (std::size_t k = 0; k < 4; ++k) {
                const std::vector<std::string> row = fields_of(lines[k + 1]);
                for (const Reference& ref : figures) {
                    if (ref.file != file || ref.number != numbers[k] || ref.minutes != minutes) continue;
                    const double dx = std::stod(row.at(column("element_x_km"))) - ref.r[0];
                    const double dy = std::stod(row.at(column("element_y_km"))) - ref.r[1];
                    const double dz = std::stod(row.at(column("element_z_km"))) - ref.r[2];
                    // the tool rounds to the millimetre: half of it may come on top of the difference
                    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), tolerance_km) << file << " " << ref.number << " at " << minutes;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, figures.size());
}

}  // namespace
