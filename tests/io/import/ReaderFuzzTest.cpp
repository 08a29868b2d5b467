// Truncated and mutated versions of a real CIF and of a cube file: the readers must answer
// (success or failure) without crashing, hanging or allocating without bound. Bounded loop
// counts and a fixed seed keep the run short and repeatable.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "io/import/cif/CifReader.h"
#include "io/import/volumetric/CubeReader.h"
#include "io/import/XyzReader.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "../../common/ResidentMemory.h"

namespace {

std::string fixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Reader>
void readOnce(const std::string& text)
{
    StructureList list;
    Reader reader;
    std::istringstream in(text);
    ImportResult result = reader.read(in, list, "fuzz", {});
    if (!result.present()) {
        EXPECT_TRUE(result.structures().empty());
    }
}

// Insertions favour the characters that steer the grammars.
const std::string kPieces[] = {"\n", " ", "'", "\"", ";", "\n;", "_", "(", ")", "loop_\n", "data_x\n", "-", "9",
    "99999999", "1e308", "?", ".", "\r", "\t", "#", "_cell.", "_atom_site_label\n", "\0", "\xff"};

template <class Reader>
void fuzz(const std::string& original, unsigned seed)
{
    // Truncations at evenly spread lengths.
    const std::size_t steps = 150;
    for (std::size_t i = 0; i <= steps; ++i)
        readOnce<Reader>(original.substr(0, original.size() * i / steps));

    std::mt19937 rng(seed);
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0:
                text.erase(at, 1 + rng() % 16);
                break;
            case 1:
                text.insert(at, kPieces[rng() % std::size(kPieces)]);
                break;
            case 2:
                text[at] = static_cast<char>(rng() % 256);
                break;
            default: {
                // Duplicate a slice, which repeats loops, blocks and text fields.
                const std::size_t length = std::min<std::size_t>(text.size() - at, 1 + rng() % 200);
                text.insert(rng() % text.size(), text.substr(at, length));
                break;
            }
            }
        }
        readOnce<Reader>(text);
    }
}

TEST(ReaderFuzz, CifSurvivesDamage)
{
    fuzz<CifReader>(fixture("cif/caffeine.cif"), 1234);
    fuzz<CifReader>(fixture("cif/NaCl.cif"), 99);
}

TEST(ReaderFuzz, CubeSurvivesDamage)
{
    fuzz<CubeReader>(fixture("cube/water_density.cube"), 4321);
}

}  // namespace

namespace {

// Every data block gets a structure while it is read; blocks without atom sites are dropped as
// soon as the next block opens, so a file of many empty blocks cannot pile them up (each
// structure costs hundreds of kilobytes, a block six bytes).
TEST(ReaderFuzz, ManyEmptyBlocksDoNotPileUp)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "data_\n";
    text += "data_last\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_space_group_IT_number 1\n"
            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n";
    const long before = residentKilobytes();
    StructureList list;
    CifReader reader;
    std::istringstream in(text);
    ImportResult result = reader.read(in, list, "many.cif", {});
    ASSERT_TRUE(result.present());
    EXPECT_EQ(result.structures().size(), 1u);
    EXPECT_LT(residentKilobytes() - before, 200 * 1024);
}

// Every XYZ frame becomes a structure, so a file of tiny frames (three bytes for one of no atoms)
// would ask for hundreds of kilobytes per three bytes; the frames beyond the reader's bound are
// ignored with a warning.
TEST(ReaderFuzz, ManyTinyFramesDoNotPileUp)
{
    const struct
    {
        int frames;
        const char* warning;
    } cases[] = {
        {1000, nullptr},
        {20000, "The file has more than 1000 frames; the frames after them have been ignored."},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < c.frames; ++i)
            text += "0\n\n";
        const long before = residentKilobytes();
        StructureList list;
        XyzReader reader;
        std::istringstream in(text);
        ImportResult result = reader.read(in, list, "many.xyz", {});
        ASSERT_TRUE(result.present()) << c.frames;
        EXPECT_EQ(result.structures().size(), 1000u) << c.frames;
        EXPECT_LT(residentKilobytes() - before, 400 * 1024) << c.frames;
        if (c.warning == nullptr) {
            EXPECT_TRUE(reader.warnings().empty()) << c.frames;
        } else {
            ASSERT_EQ(reader.warnings().size(), 1u) << c.frames;
            EXPECT_EQ(reader.warnings().front(), c.warning);
        }
    }
}

}  // namespace
