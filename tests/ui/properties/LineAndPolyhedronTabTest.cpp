// The line and polyhedron tabs: the limits their rows keep, the style popups' targets, the undo
// step of a pasted style, and the hull counts of a polyhedron without a hull.
#include "ui/properties/LineEntityTab.h"

#include "PropertyHost.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "history/UndoHistory.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "ui/properties/PolyhedronEntityTab.h"
#include "ui/properties/StyleRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::addAtom;
using properties_test::PropertyHost;

// Checks the limits on lines and polyhedra, the choice of style targets, and the history left by a
// pasted line style. The limit checks call the write functions directly and read the stored
// component back under a shared lock. The paste test draws the tab on one line, then moves a style
// through the host's clipboard to another and commits there. The polyhedron test sets its types
// through centre atoms before asking for targets, and ends by drawing the tab.
class LineAndPolyhedronTabTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
    }
    // Hands back a copy, so no reference into the registry outlives the lock.
    Scene::LineDataComponent lineData(entt::entity line)
    {
        std::shared_lock hold(structure->lock);
        return structure->registry.get<Scene::LineDataComponent>(line);
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
};

TEST_F(LineAndPolyhedronTabTest, LineRowsKeepTheirLimits)
{
    const entt::entity line =
        structure->lineManager.createLine({0, 0, 0}, {0, 0, 2}, ColorRgba{1, 0, 0, 1}, 0.1f).entity;
    // Lengths stay between 0.01 and 1000: 0 becomes 0.01, 5000 becomes 1000, and 3.5 is stored
    // unchanged.
    const std::pair<double, double> lengths[] = {{0.0, 0.01}, {5000.0, 1000.0}, {3.5, 3.5}};
    for (const auto& [typed, stored] : lengths) {
        writeLineLength(*structure, line, typed);
        // The typed value is added to the message, since several cases share this line.
        EXPECT_NEAR(lineData(line).length, stored, 1e-9) << typed;
    }
    // Fragments stay between 1 and 255, so 0 becomes 1 and 300 becomes 255, while 4 is kept.
    const std::pair<int, int> fragments[] = {{0, 1}, {300, 255}, {4, 4}};
    for (const auto& [typed, stored] : fragments) {
        writeLineFragments(*structure, line, typed);
        EXPECT_EQ(lineData(line).fragments, stored) << typed;
    }
    writeLineWidth(*structure, line, 20.0f);
    {
        std::shared_lock hold(structure->lock);
        // The width sits in a component of its own, so lineData() cannot serve here. The typed 20
        // is held at 10.
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::WidthComponent>(line).width, 10.0f);
    }
}

TEST_F(LineAndPolyhedronTabTest, LineStylePasteRecordsOneStepAndOtherKindsAreIgnored)
{
    const entt::entity a = structure->lineManager.createLine({0, 0, 0}, {0, 0, 2}, ColorRgba{1, 0, 0, 1}, 0.1f).entity;
    const entt::entity b = structure->lineManager.createLine({1, 0, 0}, {1, 0, 2}, ColorRgba{0, 1, 0, 1}, 0.2f).entity;
    requestPoolResort(*structure);
    LineEntityTab tab(context);
    drawTab(tab, *structure, a, true, {a, b});
    auto& style = static_cast<StyleRow&>(*tab.rowGroups[2][3]);
    EXPECT_EQ(style.popupId, "##tagLineStylePopup");
    // The source line is left out, so of the two lines only the other is a target.
    EXPECT_EQ(lineStyleTargets(*structure, a, false), std::vector<entt::entity>{b});
    EXPECT_TRUE(lineStyleTargets(*structure, a, true).empty());

    UndoHistory& history = *structure->undoHistory;
    std::size_t steps = history.steps.size();
    // Well-formed text, but for a label's style. The paste must leave the history as it was, even
    // after a commit.
    clipboard.content = "{\"labelStyle\":{\"color\":[0,0,1,1]}}";
    style.paste(&style, *structure, b);
    tab.commit(*structure, b);
    EXPECT_EQ(history.steps.size(), steps);
    // Copying replaces the label style in the clipboard. The baseline can stay as it is, because
    // the ignored paste added no step.
    style.copy(&style, *structure, a);
    style.paste(&style, *structure, b);
    tab.commit(*structure, b);
    ASSERT_EQ(history.steps.size(), steps + 1);
    EXPECT_EQ(history.steps.back().kind, SnapshotKind::WholeStructure);
}

TEST_F(LineAndPolyhedronTabTest, PolyhedronCountsWidthAndSameTypeTargets)
{
    // Two centres share one element and the third differs, so a same-type search from the first
    // must find exactly the second.
    const entt::entity fe1 = addAtom(*structure, 26, AtomKind::SceneAtom, 0);
    const entt::entity fe2 = addAtom(*structure, 26, AtomKind::SceneAtom, 0, {5, 0, 0});
    const entt::entity si = addAtom(*structure, 14, AtomKind::SceneAtom, 0, {10, 0, 0});
    PolyhedronEntity p1 = structure->polyhedronManager.createPolyhedron();
    PolyhedronEntity p2 = structure->polyhedronManager.createPolyhedron();
    PolyhedronEntity p3 = structure->polyhedronManager.createPolyhedron();
    // This one never gets a centre atom, so it has no type to match and its same-type list is
    // empty.
    PolyhedronEntity loose = structure->polyhedronManager.createPolyhedron();
    p1.setCenterAtom(fe1);
    p2.setCenterAtom(fe2);
    p3.setCenterAtom(si);
    requestPoolResort(*structure);

    EXPECT_EQ(polyhedronHullCounts(*structure, p1.entity), (std::array<std::uint16_t, 3>{0, 0, 0}));   // no hull built
    EXPECT_EQ(polyhedronStyleTargets(*structure, p1.entity, 1), std::vector<entt::entity>{p2.entity});
    EXPECT_TRUE(polyhedronStyleTargets(*structure, loose.entity, 1).empty());   // no centre atom
    // Mode 0 ignores the centres: four polyhedra less the source leave three, the one without a
    // centre included.
    EXPECT_EQ(polyhedronStyleTargets(*structure, p1.entity, 0).size(), 3u);

    writePolyhedronLineWidth(*structure, p1.entity, 0.8f);
    {
        std::shared_lock hold(structure->lock);
        // The typed 0.8 is held at the upper limit of 0.5.
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::LineWidthComponent>(p1.entity).width, 0.5f);
    }
    PolyhedronEntityTab tab(context);
    // Draws once as a new selection and once as a continuing one. No values are compared; the rows
    // only have to cope with polyhedra that have no hull.
    for (int i = 0; i < 2; ++i)
        drawTab(tab, *structure, p1.entity, i == 0, {p1.entity, p2.entity, p3.entity, loose.entity});
}

} // namespace
