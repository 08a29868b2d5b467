// Prefix-and-corruption sweep over one small valid fixture per format: every input must end with
// success or a message, without a crash, a hang or a giant allocation. A sample runs by default;
// QUORVIN_FULL_SWEEP=1 runs every prefix and every position (meant for sanitizer builds).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "io/import/volumetric/BinaryPltReader.h"
#include "io/import/volumetric/Orca3dReader.h"
#include "io/import/volumetric/PltReader.h"
#include "io/import/PowderCellReader.h"
#include "io/import/ShelxReader.h"
#include "io/import/TurbomoleReader.h"
#include "io/import/VaspReader.h"
#include "io/import/XyzReader.h"
#include "ReaderTestSupport.h"
#include "scene/KindComponents.h"

namespace {

// Only the first character counts: "1" and "10" turn the full sweep on, while "0", an empty value
// or an unset variable leave the sample.
bool fullSweep()
{
    const char* v = std::getenv("QUORVIN_FULL_SWEEP");
    return v != nullptr && v[0] == '1';
}

// Pieces that steer the grammars, and values that stress counts and numbers.
const std::string kPieces[] = {"\n", " ", "\t", "\r", "=", "!", "$", "/", "-", "+", ".", "0", "9", "99999",
    "4294967295", "1e308", "nan", "inf", "\xff", std::string(1, '\0'), "\x1a", "$end\n", "END\n", "RGNR 231\n",
    "\xff\xff\xff\x7f"};

// Totals over the variants of one fixture, added up by readOnce and checked at the end of the
// sweep test.
struct Sweep
{
    std::size_t runs = 0;
    std::size_t successes = 0;
};

// Takes a new list and reader for each variant, so nothing left by one damaged text can affect the
// next. A failed read must not hand back structures.
template <class Reader>
void readOnce(const std::string& text, const char* path, Sweep& sweep)
{
    StructureList list;
    Reader reader;
    std::istringstream in(text);
    ImportResult result = reader.read(in, list, path, {});
    ++sweep.runs;
    if (result.present()) {
        ++sweep.successes;
    } else {
        EXPECT_TRUE(result.structures().empty());
    }
}

template <class Reader>
Sweep sweepFixture(const std::string& relative, const char* path)
{
    const std::string original = readFixture(relative);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_FALSE(original.empty()) << relative;
    Sweep sweep;
    const bool full = fullSweep();
    // A fixture of 1000 bytes gives a step of 25 and 41 prefixes, from length 0 to 1000. The lower
    // limit of 1 matters below 40 bytes, where the division gives 0 and the loop would never
    // advance.
    const std::size_t step = full ? 1 : std::max<std::size_t>(1, original.size() / 40);
    for (std::size_t n = 0; n <= original.size(); n += step)
        readOnce<Reader>(original.substr(0, n), path, sweep);
    // The fixed seed makes a failing variant repeatable. Adding, removing or reordering a draw
    // below changes the mutations that follow it.
    std::mt19937 rng(11);
    const std::size_t positions = original.size();
    const std::size_t mutations = full ? positions * 6 : 150;
    for (std::size_t m = 0; m < mutations; ++m) {
        std::string text = original;
        // In a full sweep m = 0 to 5 all damage byte 0, m = 6 to 11 byte 1, and so on, six random
        // edits for each position. Both forms stay below the text's size, as insert, replace and
        // erase throw for a position beyond the end.
        const std::size_t at = full ? m / 6 : rng() % positions;
        const std::string& piece = kPieces[rng() % std::size(kPieces)];
        switch (rng() % 3) {
        case 0:
            text.insert(at, piece);
            break;
        case 1:
            // Overwrites as many bytes as the piece has, fewer near the end: "99999" at position
            // 98 of 100 bytes replaces two and leaves 103.
            text.replace(at, std::min(piece.size(), text.size() - at), piece);
            break;
        default:
            // Removes one to eight bytes; erase stops at the end of the text by itself.
            text.erase(at, 1 + rng() % 8);
            break;
        }
        readOnce<Reader>(text, path, sweep);
    }
    return sweep;
}

TEST(ReaderSweep, EveryFormatAnswersEveryVariant)
{
    // The full fixture must read; its variants may succeed or fail.
    const Sweep sweeps[] = {
        sweepFixture<ShelxReader>("shelx/thpp.ins", "thpp.ins"),
        sweepFixture<XyzReader>("xyz/water.xyz", "water.xyz"),
        sweepFixture<TurbomoleReader>("turbomole/water.coord", "coord"),
        sweepFixture<VaspReader>("vasp/small_CHGCAR", "CHGCAR"),
        sweepFixture<PowderCellReader>("powdercell/si_diamond.cel", "si.cel"),
        sweepFixture<Orca3dReader>("grids/small.3d", "small.3d"),
        sweepFixture<PltReader>("grids/small.plt", "small.plt"),
        sweepFixture<BinaryPltReader>("grids/small_binary.plt", "small.plt"),
    };
    for (const Sweep& s : sweeps) {
        EXPECT_GT(s.runs, 40u);
        // Any variant that reads counts here, a mutated one included.
        EXPECT_GT(s.successes, 0u);
    }
}

TEST(ReaderSweep, FixturesAndTheirMalformedTwins)
{
    struct Case
    {
        // Held through the base class, so readers of different types fit in one table.
        std::unique_ptr<FormatReader> reader;
        const char* good;
        const char* bad;
        const char* error;
    };
    Case cases[] = {
        {std::make_unique<ShelxReader>(), "shelx/thpp.ins", "shelx/malformed_before_cell.res",
            "Error while parsing atom instructions: CELL data has not been read."},
        {std::make_unique<XyzReader>(), "xyz/water.xyz", "xyz/malformed_short.xyz", "Error while reading the atom coordinates."},
        {std::make_unique<TurbomoleReader>(), "turbomole/water.coord", "turbomole/malformed_nogroup.coord",
            "No data group found."},
        {std::make_unique<VaspReader>(), "vasp/small_CHGCAR", "vasp/malformed_species_POSCAR", "Unknown species: Fe_pv"},
        {std::make_unique<PowderCellReader>(), "powdercell/si_diamond.cel", "powdercell/malformed_element.cel",
            "Error while parsing atom data."},
        {std::make_unique<BinaryPltReader>(), "grids/small_binary.plt", "grids/short_binary.plt",
            "Error while parsing the binary PLT file: data points are missing."},
    };
    // The same reader object takes the good file and then the bad one. The first error must be
    // that of the bad file, so a message left over from the good read would also fail the test.
    for (Case& c : cases) {
        StructureList list;
        std::istringstream good(readFixture(c.good));
        EXPECT_TRUE(c.reader->read(good, list, c.good, {}).present()) << c.good;
        std::istringstream bad(readFixture(c.bad));
        EXPECT_FALSE(c.reader->read(bad, list, c.bad, {}).present()) << c.bad;
        // Must be fatal, since front() on an empty list is undefined.
        ASSERT_FALSE(c.reader->errors().empty()) << c.bad;
        EXPECT_EQ(c.reader->errors().front(), c.error) << c.bad;
    }
}

TEST(ReaderSweep, GridFixturesGiveTheSameGrid)
{
    std::vector<double> reference;
    // Gives an empty vector when the read fails or no surface grid is found, which the size checks
    // below then report. The values are copied out, as the list and the result end with the call.
    const auto valuesOf = [](FormatReader& reader, const char* file) {
        StructureList list;
        std::istringstream in(readFixture(file));
        ImportResult r = reader.read(in, list, file, {});
        std::vector<double> values;
        if (r.present()) {
            auto& reg = r.structures()[0]->registry;
            for (auto e : reg.view<Scene::SurfaceVolumetricDataComponent>())
                values = reg.get<Scene::SurfaceVolumetricDataComponent>(e).values;
        }
        return values;
    };
    PltReader text;
    BinaryPltReader binary;
    const auto a = valuesOf(text, "grids/small.plt");
    const auto b = valuesOf(binary, "grids/small_binary.plt");
    // Both sizes are settled before the loop indexes the two vectors together.
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(b.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6);
}

}  // namespace
