#include <gtest/gtest.h>

#include "base/Notifications.h"
#include "chemistry/MoleculeList.h"
#include "common/AddressSpaceLimit.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/PoolResortCommands.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "crystal/PeriodicFixture.h"
#include "io/import/FormatReader.h"
#include "io/import/PowderCellReader.h"
#include "io/import/ReaderTestSupport.h"
#include "io/import/driver/PostImportCommand.h"
#include "io/import/driver/UniqueLabelsCommand.h"
#include "scene/atoms/AtomManager.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

struct Fixture
{
    StructureList list;
    StructurePtr structure{createStructure(list.creationRecord, "", StructureCreationFlags::None)};

    void atom(uint8_t element, AtomKind kind = AtomKind::SceneAtom)
    {
        structure->atomManager.createAtom(element, {0, 0, 0}, "X", kind);
    }
    std::vector<std::string> sceneAtomNames()
    {
        sortPoolsIfRequested(*structure);
        std::vector<std::string> out;
        for (entt::entity e : structure->entityLists.copyOf(&EntityLists::allAtoms))
            out.push_back(EntityHandle(structure.get(), e).getTag());
        return out;
    }
};

TEST(UniqueLabelsCommand, OneCounterOverAllElements)
{
    Fixture f;
    for (const uint8_t element : {8, 14, 8, 0, 120})
        f.atom(element);
    f.atom(8, AtomKind::AsymmetricUnitAtom);
    sortPoolsIfRequested(*f.structure);
    EXPECT_TRUE(UniqueLabelsCommand().execute(*f.structure));
    EXPECT_EQ(f.sceneAtomNames(), (std::vector<std::string>{"O1", "Si2", "O3", "Q4", "Q5"}));
    const auto sites = f.structure->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(EntityHandle(f.structure.get(), sites[0]).getTag(), "X");
}

TEST(UniqueLabelsCommand, ThousandAtomsEndWithThousand)
{
    Fixture f;
    for (int i = 0; i < 1000; ++i)
        f.atom(static_cast<uint8_t>(1 + i % 100));
    sortPoolsIfRequested(*f.structure);
    EXPECT_TRUE(UniqueLabelsCommand().execute(*f.structure));
    const auto names = f.sceneAtomNames();
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.back(), "Fm1000");
}

TEST(PostImportCommand, ClearsTheDisplayAndAnswersByMode)
{
    for (const int32_t mode : {0, 7, -1}) {
        Fixture f;
        f.atom(8);
        f.atom(14);
        f.atom(8, AtomKind::AsymmetricUnitAtom);
        sortPoolsIfRequested(*f.structure);
        EXPECT_EQ(PostImportCommand(mode).execute(*f.structure), mode == 0) << mode;
        EXPECT_TRUE(f.sceneAtomNames().empty()) << mode;
        EXPECT_EQ(f.structure->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), 1u);
    }
    Fixture empty;
    EXPECT_TRUE(PostImportCommand(3).execute(*empty.structure));
}

// A cubic P 1 cell with one site at the origin, expanded to its unit cell.
std::size_t displayedAtomsAfter(int32_t mode)
{
    ReaderRun<PowderCellReader> run("CELL 4 4 4 90 90 90\nNa1  11 0 0 0\nRGNR 1\n");
    EXPECT_TRUE(run.ok());
    Structure& s = run.at();
    EXPECT_TRUE(ExpandAsymmetricUnitCommand().execute(s));
    EXPECT_TRUE(PostImportCommand(mode).execute(s));
    sortPoolsIfRequested(s);
    return s.entityLists.copyOf(&EntityLists::allAtoms).size();
}

// A first view whose atoms would not fit in memory is not filled (before, the fill ended the
// program by SIGABRT); the structure keeps its sites and the user is told.
TEST(PostImportCommand, AFirstViewBeyondTheMemoryOpensWithoutItsAtomsAndSaysSo)
{
    std::string text = "CELL 40 40 40 90 90 90\n";
    for (int i = 0; i < 1200; ++i)
        text += "Na" + std::to_string(i + 1) + " 11 " + std::to_string((i % 10) / 10.0) + " "
                + std::to_string((i / 10 % 10) / 10.0) + " " + std::to_string((i / 100) / 12.0) + "\n";
    ReaderRun<PowderCellReader> run(text + "RGNR 1\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    Structure& s = run.at();
    ASSERT_TRUE(ExpandAsymmetricUnitCommand().execute(s));
    clearNotifications();
    bool answered = false;
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{32} << 20);   // 2×2×2 cells need ~48 MB
        ASSERT_TRUE(limit.active());
        answered = PostImportCommand(5).execute(s);
    }
    EXPECT_TRUE(answered);
    sortPoolsIfRequested(s);
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::allAtoms).empty());
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), 1200u);
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Warning);
    clearNotifications();
}

TEST(PostImportCommand, FillsTheRangeOfItsMode)
{
    EXPECT_EQ(displayedAtomsAfter(0), 0u);
    EXPECT_EQ(displayedAtomsAfter(1), 1u);  // the site once, no copies on the far faces
    EXPECT_EQ(displayedAtomsAfter(3), 8u);  // all eight corners
    EXPECT_EQ(displayedAtomsAfter(5), 27u); // 2×2×2 cells, far faces at 2 included
}

// A supercell first view obeys the fill's maximum: past 12,500 cell atoms the 2 × 2 × 2 cells would
// pass 100,000 atoms, and the unit cell is shown instead.
TEST(PostImportCommand, ASupercellPastTheFillMaximumShowsTheUnitCell)
{
    struct Case { int32_t mode; std::size_t cellAtoms; bool tooLarge; };
    for (const Case c : {Case{5, 12500, false}, Case{5, 12501, true}, Case{6, 200000, true}, Case{3, 200000, false},
                         Case{4, 200000, false}, Case{5, 0, false}})
        EXPECT_EQ(initialSupercellTooLarge(c.mode, c.cellAtoms), c.tooLarge) << c.mode << " " << c.cellAtoms;

    // 24 × 24 × 24 sites of a 48 Å P 1 cell: 13,824 cell atoms, none on the far faces.
    Fixture f;
    Structure& s = *f.structure;
    periodictest::setCell(s, 1, 48, 48, 48);
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j)
            for (int k = 0; k < 24; ++k)
                periodictest::addAtom(s, 6, {(i + 0.5) / 24, (j + 0.5) / 24, (k + 0.5) / 24});
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(ExpandAsymmetricUnitCommand().execute(s));
    EXPECT_TRUE(PostImportCommand(5).execute(s));
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAtoms).size(), 13824u);
}

// A C–O pair (1.1 Å) cut by the cell face x = 0 in a 10 Å P 1 cell.
std::size_t displayedAfterCompletion(int32_t mode)
{
    ReaderRun<PowderCellReader> run("CELL 10 10 10 90 90 90\nC1   6 0.05 0.5 0.5\nO1   8 0.94 0.5 0.5\nRGNR 1\n");
    EXPECT_TRUE(run.ok());
    Structure& s = run.at();
    EXPECT_TRUE(ExpandAsymmetricUnitCommand().execute(s));
    buildPeriodicConnectivity(s.periodicConnectivity, getBondDeterminationSettings(s));
    s.moleculeList->detectMolecules();
    EXPECT_TRUE(PostImportCommand(mode).execute(s));
    sortPoolsIfRequested(s);
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::selectedAtoms).empty()) << mode;
    return s.entityLists.copyOf(&EntityLists::allAtoms).size();
}

TEST(PostImportCommand, CompletesFragmentsInItsModes)
{
    struct Case {
        int32_t mode;
        std::size_t atoms;
    };
    // Each drawn atom of the pair gets its partner beyond the face; in the supercell the inner
    // images already have theirs.
    for (const Case c : {Case{1, 2}, Case{2, 4}, Case{3, 2}, Case{4, 4}, Case{5, 16}, Case{6, 24}})
        EXPECT_EQ(displayedAfterCompletion(c.mode), c.atoms) << c.mode;
}

}  // namespace
