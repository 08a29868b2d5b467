// The Bond Angles list in a headless GUI context: rows follow the bond-angle job, the query's
// hyphen matches the labels' dash, the selected-angles mode needs the apex atom and both bonds,
// and the copy follows the mode.
#include "ui/tools/ImGuiLayerBondAngleList.h"

#include "../GuiFrameFixture.h"
#include "ListWindowFixture.h"
#include "imgui_ext/InputQueue.h"
#include "analysis/BondAngleList.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "chemistry/BondManager.h"
#include "scene/EntityHandle.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomManager.h"

namespace {

using namespace Tolmerand::UI;

// Drives the bond-angle list over an oxygen bonded to H1, H2 and C1, whose three bonds pair into
// three angles around one apex. The setup creates the atoms and bonds, sorts the pools and then
// runs the bond-angle job by hand; the window takes its rows from that job when it is drawn. The
// tests assign the window's fields directly, draw a frame and read the rows or the copied text. A
// second fixture builds the same molecule but works through clicks and keys, and judges the result
// by what is selected in the structure.
struct ImGuiLayerBondAngleListTest : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        ASSERT_TRUE(documents.setCurrent(document, structure));
        Structure& s = *structure;
        o = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom).entity;
        h1 = s.atomManager.createAtom(1, {0.96, 0, 0}, "H1", AtomKind::SceneAtom).entity;
        h2 = s.atomManager.createAtom(1, {-0.24, 0.93, 0}, "H2", AtomKind::SceneAtom).entity;
        c = s.atomManager.createAtom(6, {0, -1.4, 0}, "C1", AtomKind::SceneAtom).entity;
        b1 = s.bondManager->createBond(o, h1, 1, BondCreationMode::Create).entity;
        b2 = s.bondManager->createBond(o, h2, 1, BondCreationMode::Create).entity;
        b3 = s.bondManager->createBond(o, c, 1, BondCreationMode::Create).entity;
        (void)sortPoolsIfRequested(s);
        // The job runs after the bonds exist and the pools are sorted, so the first drawn frame
        // already finds the three angles.
        updateBondAngleList(s.bondAngleJob);
    }
    void drawFrame() { frame([&] { window.draw(); }); }
    void selectAll(std::initializer_list<entt::entity> entities)
    {
        for (const entt::entity e : entities) {
            EntityHandle handle(structure.get(), e);
            // Toggling an entity that is already selected would deselect it, so the state is
            // checked first; a test can then add to an earlier selection or repeat an entity.
            if (!handle.isSelected())
                handle.toggleSelected();
        }
    }

    DocumentList documents;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity o{}, h1{}, h2{}, c{}, b1{}, b2{}, b3{};
    // Stays below documents, because members are initialised in the order of declaration and the
    // constructor takes documents.
    ImGuiLayerBondAngleList window{nullptr, documents, nullptr};
};

TEST_F(ImGuiLayerBondAngleListTest, RowsFollowTheJobAndTheQuery)
{
    drawFrame();
    ASSERT_EQ(window.rows.size(), 3u);
    // Typed with a plain hyphen, while the labels hold an en dash. The angle between H2 and C1
    // does not involve H1 and drops out, leaving two of three.
    window.filter = "H1-O1";
    drawFrame();
    ASSERT_EQ(window.rows.size(), 2u);   // H1–O1–H2 and H1–O1–C1, or their mirrored labels
    for (const BondAngleRow& row : window.rows)
        EXPECT_NE(row.label.find("H1\u2013O1"), std::string::npos) << row.label;
    window.filter.clear();
    drawFrame();
    EXPECT_EQ(window.rows.size(), 3u);

    // A new bond makes a new job list; the rows follow it.
    structure->bondManager->createBond(h1, h2, 1, BondCreationMode::Create);
    (void)sortPoolsIfRequested(*structure);
    updateBondAngleList(structure->bondAngleJob);
    drawFrame();
    // H1 and H2 now have two bonds each, so angles at both hydrogens can join the three at O1.
    EXPECT_GT(window.rows.size(), 3u);
}

TEST_F(ImGuiLayerBondAngleListTest, SelectedAnglesNeedTheApexAndBothBonds)
{
    window.mode = BondAngleListMode::SelectedAngles;
    selectAll({o, h1, h2});   // the three atoms alone are not enough
    drawFrame();
    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(window.copyText(TableCopyFormat::TSV), "");
    // O1 with b1 and b2 completes the angle between H1 and H2 only; the two angles with C1 also
    // need b3, which stays unselected.
    selectAll({b1, b2});
    drawFrame();
    ASSERT_EQ(window.rows.size(), 1u);
    // Either bond of the row may come first, so b1 is accepted at both ends.
    EXPECT_EQ(window.rows[0].bondAB == b1 || window.rows[0].bondBC == b1, true);
    const std::string tsv = window.copyText(TableCopyFormat::TSV);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The two line ends counted next belong to the header and the single row.
    EXPECT_EQ(tsv.rfind("angle\tvalue\n", 0), 0u);
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 2);

    window.mode = BondAngleListMode::DisplayedAngles;
    // The mode was assigned directly, so the rebuild is requested by hand. The selection is
    // unchanged, yet all three angles are listed again.
    window.needsRebuild = true;
    drawFrame();
    EXPECT_EQ(window.rows.size(), 3u);
    (void)b3;
}

TEST_F(ImGuiLayerBondAngleListTest, RowsSortByBondWithoutKeysAndResetOnAStructureSwitch)
{
    drawFrame();
    drawFrame();
    // Adding 1 to the right side turns "less than" into "not greater", because two angles may
    // share their first bond: 5 followed by 5 passes as 5 < 6, while 6 followed by 5 fails.
    for (std::size_t i = 1; i < window.rows.size(); ++i)
        EXPECT_LT(static_cast<std::uint32_t>(window.rows[i - 1].bondAB), static_cast<std::uint32_t>(window.rows[i].bondAB) + 1);
    window.filter = "O1";
    const std::shared_ptr<Structure> other = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    // The window is not told of the switch; the next draw finds another current structure, drops
    // the query and lists the new structure, which has no atoms.
    ASSERT_TRUE(documents.setCurrent(document, other));
    drawFrame();
    EXPECT_TRUE(window.filter.empty());
    EXPECT_TRUE(window.rows.empty());
}

}  // namespace

namespace {

// Rows select by multi-selection: a click selects the apex atom and both bonds of that angle only.
struct BondAngleListSelection : ListWindowFixture {
    void SetUp() override
    {
        ListWindowFixture::SetUp();
        Structure& s = *structure;
        const entt::entity o = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom).entity;
        const entt::entity h1 = s.atomManager.createAtom(1, {0.96, 0, 0}, "H1", AtomKind::SceneAtom).entity;
        const entt::entity h2 = s.atomManager.createAtom(1, {-0.24, 0.93, 0}, "H2", AtomKind::SceneAtom).entity;
        const entt::entity c = s.atomManager.createAtom(6, {0, -1.4, 0}, "C1", AtomKind::SceneAtom).entity;
        for (const entt::entity other : {h1, h2, c})
            s.bondManager->createBond(o, other, 1, BondCreationMode::Create);
        (void)sortPoolsIfRequested(s);
        updateBondAngleList(s.bondAngleJob);
    }
    // Counts from the selection state of the structure, not from the rows clicked, so an angle
    // counts as soon as its apex and both bonds are selected by whatever route. After one click
    // only two of the three bonds are selected, which completes one angle.
    int selectedRows()
    {
        int n = 0;
        for (const BondAngleRow& row : window.rows)
            n += isBondAngleSelected(*structure, row) ? 1 : 0;
        return n;
    }
    Tolmerand::UI::ImGuiLayerBondAngleList window{nullptr, documents, nullptr, &actions};
};

TEST_F(BondAngleListSelection, AClickSelectsTheApexAndBothBondsOfOneAngle)
{
    drawFrame(window);
    drawFrame(window);
    ASSERT_EQ(window.rows.size(), 3u);
    clickRow(window, 0);
    EXPECT_EQ(selectedRows(), 1);
    EXPECT_TRUE(isBondAngleSelected(*structure, window.rows[0]));
    // The rows share their apex, and two different angles already cover all three bonds, so
    // extending the selection from row 0 to row 2 makes every row count.
    clickRow(window, 2, {ImGuiExt::Key::ModShift});
    EXPECT_EQ(selectedRows(), 3);
    // Escape clears while the list has the focus.
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Escape, true);
    // Press and release get a frame each, so that the list sees the key go down before it comes
    // up.
    drawFrame(window);
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Escape, false);
    drawFrame(window);
    EXPECT_EQ(selectedRows(), 0);
    // With selection off, clicks change nothing.
    window.select = false;
    // The selection is empty after Escape, so a count of zero here means that the click added
    // nothing.
    clickRow(window, 1);
    EXPECT_EQ(selectedRows(), 0);
}

}  // namespace
