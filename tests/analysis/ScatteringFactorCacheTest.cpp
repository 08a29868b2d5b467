// The compiled form-factor table against its data file and the physics of its rows, and the
// cache's lookup rules for ions, missing ions and missing elements.
#include "analysis/FormFactorTable.h"
#include "analysis/ScatteringFactorCache.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DataRow {
    std::string key;
    int element = 0;
    int charge = 0;
    double coefficients[9] = {};
};

template<typename T>
bool parse(const std::string& text, T& out)
{
    const char* begin = text.data();
    // from_chars takes no leading '+'; the data file writes cation charges with one.
    if (!text.empty() && text[0] == '+')
        ++begin;
    const auto result = std::from_chars(begin, text.data() + text.size(), out);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

std::vector<DataRow> readDataFile()
{
    std::vector<DataRow> rows;
    std::ifstream file(QUORVIN_SOURCE_DIR "/data/analysis/xray-form-factors.tsv");
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line.rfind("key\t", 0), 0u) << "header line";
    int lineNumber = 1;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');)
            fields.push_back(field);
        DataRow row;
        bool ok = fields.size() == 12 && parse(fields[1], row.element) && parse(fields[2], row.charge);
        for (int k = 0; ok && k < 9; ++k)
            ok = parse(fields[3 + k], row.coefficients[k]);
        EXPECT_TRUE(ok) << "line " << lineNumber << ": " << line;
        if (!ok)
            continue;
        row.key = fields[0];
        rows.push_back(row);
    }
    return rows;
}

double forwardScattering(const double (&c)[9])
{
    return c[0] + c[2] + c[4] + c[6] + c[8];
}

} // namespace

TEST(FormFactorTable, MatchesDataFileExactlyAndCountsTheElectrons)
{
    const std::vector<DataRow> rows = readDataFile();
    ASSERT_EQ(rows.size(), kFormFactorRowCount) << "data/analysis/xray-form-factors.tsv could not be read in full";
    std::set<int> keys;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const FormFactorRow& compiled = kFormFactorRows[r];
        SCOPED_TRACE(rows[r].key);
        ASSERT_EQ(compiled.element, rows[r].element);
        ASSERT_EQ(compiled.charge, rows[r].charge);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(compiled.coefficients[k], rows[r].coefficients[k]) << "coefficient " << k;
        EXPECT_TRUE(keys.insert(scatteringFactorKey(compiled.element, compiled.charge)).second) << "key twice";
        // f(0) is the number of electrons; the valence-state rows are neutral atoms keyed as +1.
        const bool valence = rows[r].key == "Cval" || rows[r].key == "Sival";
        const double electrons = rows[r].element - (valence ? 0 : rows[r].charge);
        EXPECT_NEAR(forwardScattering(compiled.coefficients), electrons, 0.1);
    }
    EXPECT_EQ(kFormFactorRows[0].element, 1);
    EXPECT_EQ(kFormFactorRows[kFormFactorRowCount - 1].element, 98);
}

TEST(ScatteringFactorCache, LookupFallsBackFromIonToAtomToNothing)
{
    struct Case {
        int element, charge;
        int element_out, charge_out;
        double a1;   // first prefactor of the row expected, 0 for none
    };
    const Case cases[] = {
        {6, 0, 6, 0, 2.31},        // C
        {6, 1, 6, 1, 2.26069},     // valence C under +1
        {1, -1, 1, -1, 0.897661},  // H1−
        {11, 1, 11, 1, 3.2565},    // Na1+
        {11, 2, 11, 0, 4.7626},    // no Na2+: the neutral atom, reported as charge 0
        {8, -100, 8, 0, 3.0485},   // far below −10: the clamped key does not exist either
        {99, 0, 0, 0, 0.0},        // beyond the table
        {0, 0, 0, 0, 0.0},         // dummy atom
        {99, 3, 0, 0, 0.0},
    };
    const ScatteringFactorCache& cache = scatteringFactorCache();
    EXPECT_EQ(cache.map.size(), kFormFactorRowCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Z " << c.element << " charge " << c.charge);
        const FormFactorCoefficients f =
            cache.lookup(static_cast<std::uint8_t>(c.element), static_cast<std::int8_t>(c.charge));
        EXPECT_EQ(f.element, c.element_out);
        EXPECT_EQ(f.charge, c.charge_out);
        EXPECT_EQ(f.a[0], c.a1);
    }
    EXPECT_EQ(scatteringFactorKey(26, 3), 2603);
    EXPECT_EQ(scatteringFactorKey(26, 40), 2610);
    EXPECT_EQ(scatteringFactorKey(17, -1), 1699);
}
