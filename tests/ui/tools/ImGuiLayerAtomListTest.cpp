// The Atoms list in a headless GUI context: its settings group read with clamps, the cells under
// the options and cell validity, the asymmetric-unit shift shown but not sorted by, the copies of
// the rows as listed, and the rows selecting atoms by multi-selection in the displayed mode.
#include "ui/tools/ImGuiLayerAtomList.h"

#include "ListWindowFixture.h"
#include "../../scene/SceneFixture.h"
#include "actions/events/AppEvents.h"
#include "actions/events/CameraEvents.h"
#include "common/TextLines.h"
#include "scene/Components.h"
#include "scene/EntityHandle.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomManager.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

#include <cstring>

namespace {

using namespace Tolmerand::UI;

// Drives the atom list window through whole frames and checks its rows, cells, copied texts and
// the events its rows queue. A test creates atoms in the fixture's structure, adds components with
// put(), draws so that the window collects its rows, and then looks at the window or clicks in it.
// read() builds a row directly in the window's current mode, to compare cells without relying on
// the drawn list. Both helpers lock the structure themselves, so the caller must not hold the
// lock.
struct ImGuiLayerAtomListTest : ListWindowFixture {
    entt::entity atom(const char* name, std::array<double, 3> xyz, AtomKind kind = AtomKind::SceneAtom)
    {
        return structure->atomManager.createAtom(8, xyz, name, kind).entity;
    }
    template <class C>
    void put(entt::entity e, C c)
    {
        std::unique_lock hold(structure->lock);
        structure->registry.emplace_or_replace<C>(e, c);
    }
    AtomListRow read(entt::entity e, bool cartesian)
    {
        AtomListRow row;
        std::shared_lock hold(structure->lock);
        EXPECT_TRUE(readAtomListRow(*structure, e, window.mode, cartesian, row));
        return row;
    }
    // Joins the tags in the order of the window's rows, so one string comparison checks both the
    // content and the sorting of the last frame.
    std::string labels()
    {
        std::string out;
        for (const entt::entity e : window.rows)
            out += EntityHandle(structure.get(), e).getTag() + " ";
        return out;
    }

    // No settings store is passed, so the options do not depend on what the settings test leaves
    // in the shared store.
    ImGuiLayerAtomList window{nullptr, documents, nullptr, &actions};
};

TEST_F(ImGuiLayerAtomListTest, SettingsAreReadWithTheirClamps)
{
    struct Case {
        int precision, mode;
        int expectedPrecision, expectedMode;
    };
    // Precision is held to 1 to 8 and mode to 0 to 3: 0 and -4 become 1, 12 becomes 8, mode 7
    // becomes 3 and -1 becomes 0. The last case is within range and passes unchanged.
    for (const Case c : {Case{0, 7, 1, 3}, Case{12, -1, 8, 0}, Case{-4, 2, 1, 2}, Case{5, 3, 5, 3}}) {
        setSettingInt(settings(), "AtomList", "Precision", c.precision);
        setSettingInt(settings(), "AtomList", "Mode", c.mode);
        const ImGuiLayerAtomList read(nullptr, documents, &settings());
        EXPECT_EQ(read.precision, c.expectedPrecision) << c.precision;
        EXPECT_EQ(read.mode, c.expectedMode) << c.mode;
        EXPECT_EQ(read.drawOrder, 96);
        EXPECT_TRUE(read.visible);
    }
    // Still reads the last case from the store, so saving is expected to write mode 3 back.
    ImGuiLayerAtomList written(nullptr, documents, &settings());
    written.showSOF = false;
    written.saveSettings();
    // The fallbacks, true here and -9 below, differ from the expected values, so a key that was
    // not written would fail the check.
    EXPECT_FALSE(getSettingBool(settings(), "AtomList", "ShowSOF", true));
    EXPECT_EQ(getSettingInt(settings(), "AtomList", "Mode", -9), 3);
}

TEST_F(ImGuiLayerAtomListTest, CellsFollowTheFractionOptionAndTheCoordinateKind)
{
    scenetest::setCell(*structure, 4, 5, 6, 90, 90, 90);
    const entt::entity a = atom("O1", {2.0, 0.617, 1.5});
    // Agrees with the Cartesian position in this cell: 2.0 / 4 = 0.5, 0.617 / 5 = 0.1234 and 1.5 /
    // 6 = 0.25. The middle value is there because it has no simple fraction and prints as a
    // decimal in both settings.
    put(a, Scene::FractionalCoordinateComponent{0.5, 0.1234, 0.25});
    window.showCartesian = false;
    struct Case {
        bool fractions, cartesianOption;
        std::array<std::string, 3> cells;
    };
    const Case cases[] = {
        {true, false, {"1/2", "0.123", "1/4"}},
        {false, false, {"0.500", "0.123", "0.250"}},
        {true, true, {"2.000", "0.617", "1.500"}},   // Cartesian values are always decimal
    };
    for (const Case& c : cases) {
        window.showFractions = c.fractions;
        window.showCartesian = c.cartesianOption;
        const bool cartesian = window.showsCartesian(*structure);
        EXPECT_EQ(cartesian, c.cartesianOption);
        EXPECT_EQ(window.coordinateCells(read(a, cartesian), cartesian), c.cells);
    }

    // Without a valid cell the titles say Å with the option off, and so do the values and the copy.
    Scene::UnitCellContext* cell = getUnitCellContext(*structure);
    // Space group code 0 makes the cell count as invalid, which forces Cartesian coordinates
    // whatever the option says.
    cell->spaceGroupData.code = 0;
    window.showCartesian = false;
    ASSERT_TRUE(window.showsCartesian(*structure));
    // The copy is made from the window's rows, so a frame has to collect them first.
    drawFrame(window);
    EXPECT_EQ(window.coordinateCells(read(a, true), true)[0], "2.000");
    const std::string text = window.copyText(TableCopyFormat::Text);
    EXPECT_NE(text.find("X / \u00C5"), std::string::npos);
    EXPECT_NE(text.find("2.000"), std::string::npos);
}

TEST_F(ImGuiLayerAtomListTest, AsymmetricUnitRowsShowTheShiftButSortByTheStoredPosition)
{
    scenetest::setCell(*structure, 4, 5, 6, 90, 90, 90);
    const entt::entity shifted = atom("O1", {1.0, 2.5, 3.0}, AtomKind::AsymmetricUnitAtom);
    const entt::entity plain = atom("O2", {1.6, 2.5, 3.0}, AtomKind::AsymmetricUnitAtom);
    put(shifted, Scene::FractionalCoordinateComponent{0.25, 0.5, 0.5});
    // Moves the shown x of O1 to 1.25, past the 0.4 of O2, so sorting by the shown value would
    // give the opposite order.
    put(shifted, Scene::CellShiftComponent{1, 0, 0});
    put(plain, Scene::FractionalCoordinateComponent{0.4, 0.5, 0.5});
    window.mode = kAsymmetricUnitMode;
    window.showCartesian = false;
    drawFrame(window);
    ASSERT_EQ(window.rows.size(), 2u);
    EXPECT_EQ(window.coordinateCells(read(shifted, false), false), (std::array<std::string, 3>{"5/4", "1/2", "1/2"}));

    for (const bool ascending : {true, false}) {
        sortBy(kAtomXColumn, ascending);
        drawFrame(window);
        drawFrame(window);
        // Shown as 5/4 and 2/5, the rows still sort by the stored 0.25 and 0.4.
        EXPECT_EQ(labels(), ascending ? "O1 O2 " : "O2 O1 ");
    }
}

TEST_F(ImGuiLayerAtomListTest, CopiesListTheRowsWithTheirOptionalColumns)
{
    scenetest::setCell(*structure, 4, 5, 6, 90, 90, 90);
    const entt::entity a = atom("O1", {1.0, 1.0, 1.0});
    const entt::entity b = atom("O2", {2.0, 2.0, 2.0});
    // These fractions do not appear in the copies below: the Cartesian option is left as the
    // window starts, and the texts show 1.000 and 2.000.
    put(a, Scene::FractionalCoordinateComponent{0.25, 0.2, 1.0 / 6.0});
    put(b, Scene::FractionalCoordinateComponent{0.5, 0.4, 1.0 / 3.0});
    window.showWyckoff = false;
    drawFrame(window);
    ASSERT_EQ(window.rows.size(), 2u);
    // No atom carries an occupancy: no sof column even with "Show SOF" on.
    EXPECT_EQ(window.copyText(TableCopyFormat::TSV), "atom\tx\ty\tz\nO1\t1.000\t1.000\t1.000\nO2\t2.000\t2.000\t2.000\n");

    put(b, Scene::OccupancyComponent{0.5f});
    // No frame is drawn after the component is added, so the copy has to look at the atoms as they
    // are now. O1 has no occupancy and is written as 1.000 once the column exists.
    EXPECT_EQ(window.copyText(TableCopyFormat::TSV),
              "atom\tx\ty\tz\tsof\nO1\t1.000\t1.000\t1.000\t1.000\nO2\t2.000\t2.000\t2.000\t0.500\n");
    const std::vector<std::string> text = testtext::lines(window.copyText(TableCopyFormat::Text));
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[3].substr(text[3].size() - 5), "     ");   // O1 has no occupancy
    EXPECT_EQ(text[4].substr(text[4].size() - 7), "  0.500");

    // A query that matches nothing leaves no rows and every copy empty.
    window.filter = "Zr";
    // The filter takes effect when the rows are collected, so it needs a frame before the copies
    // are checked.
    drawFrame(window);
    EXPECT_TRUE(window.rows.empty());
    for (const TableCopyFormat f : {TableCopyFormat::Text, TableCopyFormat::TSV, TableCopyFormat::CSV, TableCopyFormat::LaTeX,
                                    TableCopyFormat::LaTeXBooktabs, TableCopyFormat::XyzFile})
        EXPECT_EQ(window.copyText(f), "") << static_cast<int>(f);
}

TEST_F(ImGuiLayerAtomListTest, DisplayedRowsSelectByMultiSelectionAndInspect)
{
    for (const char* name : {"O1", "O2", "O3", "O4"})
        atom(name, {0, 0, 0});
    drawFrame(window);
    drawFrame(window);
    ASSERT_EQ(window.rows.size(), 4u);
    const auto selectedLabels = [&] {
        std::string out;
        for (const entt::entity e : window.rows)
            if (EntityHandle(structure.get(), e).isSelected())
                out += EntityHandle(structure.get(), e).getTag() + " ";
        return out;
    };
    // A plain click selects its row alone and becomes the start of the range that the Shift click
    // then extends to row 3.
    clickRow(window, 1);
    EXPECT_EQ(selectedLabels(), "O2 ");
    EXPECT_EQ(dispatcher.size<InspectEntityEvent>(), 1u);
    clickRow(window, 3, {ImGuiExt::Key::ModShift});
    EXPECT_EQ(selectedLabels(), "O2 O3 O4 ");
    // Ctrl toggles a single row: O3 leaves the selection and its neighbours stay.
    clickRow(window, 2, {ImGuiExt::Key::ModCtrl});
    EXPECT_EQ(selectedLabels(), "O2 O4 ");

    // With selection off, clicks only inspect.
    window.selectOnClick = false;
    clickRow(window, 0);
    EXPECT_EQ(selectedLabels(), "O2 O4 ");
    // The events stay queued, so the count runs on: three selecting clicks and this one make four.
    EXPECT_EQ(dispatcher.size<InspectEntityEvent>(), 4u);

    // A middle click turns the view to the atom and neither inspects nor selects.
    ImGuiExt::AddMouseButtonEvent(2, true);
    drawFrame(window);
    ImGuiExt::AddMouseButtonEvent(2, false);
    drawFrame(window);
    EXPECT_EQ(dispatcher.size<FocusObjectEvent>(), 1u);
    EXPECT_EQ(dispatcher.size<InspectEntityEvent>(), 4u);
    EXPECT_EQ(selectedLabels(), "O2 O4 ");
}

}  // namespace
