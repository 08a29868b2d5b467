// The styles tab: the combo tables' orders, the probability slider's per cent, the presets'
// check mark, and what the apply kinds do to labels and surfaces.
#include "ui/inspector/tabs/StylePanelEntityTab.h"

#include "ui/properties/PropertyHost.h"
#include "scene/Components.h"
#include "scene/contexts/SceneContext.h"
#include "scene/contexts/StructureContexts.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Covers the styles tab from its lookup tables to the update requests its rows cause. The tables
// turn a combo position into a stored value and back. A changed row sets its edited flag, commit
// consumes the flag and applies the change, and the apply leaves requests on labels or surfaces.
// The fixture tests set those flags by hand instead of moving widgets, and find rows by section
// and row index.
TEST(StyleTables, OrdersAndUnknownValues)
{
    // Stored values by combo position: the second entry stores 5, so looking up 5 must give
    // position 1. Reordering the entries must not change the stored values.
    const int background[6] = {0, 5, 1, 3, 2, 4};
    const int vector[6] = {1, 3, 2, 4, 0, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kBackgroundTypes[i].value, background[i]);
        EXPECT_EQ(kVectorTypes[i].value, vector[i]);
        EXPECT_EQ(styleChoicePosition(kBackgroundTypes, background[i]), i);
    }
    EXPECT_STREQ(kBackgroundTypes[1].name, "Spherical Gradient");
    EXPECT_STREQ(kVectorTypes[4].name, "No Arrowhead");
    EXPECT_EQ(styleChoicePosition(kBackgroundTypes, 9), 0);   // shown as the first entry
    EXPECT_EQ(styleChoicePosition(kVectorTypes, -1), 0);
}

TEST(StyleTables, ProbabilityPercentAndPresetMatch)
{
    EXPECT_FLOAT_EQ(probabilityFromPercent(50.0f), 0.5f);
    EXPECT_FLOAT_EQ(probabilityFromPercent(1.0f), 0.01f);
    EXPECT_FLOAT_EQ(probabilityFromPercent(99.9f), 0.999f);
    // Per cent is divided by 100 and the result kept at 0.01 or more, so 0 and 1 per cent give the
    // same probability.
    EXPECT_FLOAT_EQ(probabilityFromPercent(0.0f), 0.01f);
    const ColorRgba c{0.25f, 0.5f, 0.75f, 1.0f};
    // The limit on the squared colour distance lies between these two cases, so rounding noise
    // still matches a preset but a small real change does not.
    EXPECT_TRUE(sameColor(c, ColorRgba{0.25f + 5e-5f, 0.5f, 0.75f, 1.0f}));   // squared 2.5e-9
    EXPECT_FALSE(sameColor(c, ColorRgba{0.25f + 2e-4f, 0.5f, 0.75f, 1.0f}));  // squared 4e-8
}

class StyleTabTest : public PropertyHost {};

TEST_F(StyleTabTest, LabelsApplyReplacesAndSurfacesAddBits)
{
    std::shared_ptr<Document> document = addDocument();
    std::shared_ptr<Structure> structure = addStructure(*document);
    const entt::entity label = structure->labelManager.createLabel(0).entity;
    const entt::entity surface = structure->surfaceManager.createSurface().entity;
    {
        std::unique_lock hold(structure->lock);
        // The pending 6 shares no bit with 1, so merging would give 7; the surface's 2 merged with
        // 1 gives 3.
        EntityHandle(structure.get(), label).requestUpdate(6);
        EntityHandle(structure.get(), surface).requestUpdate(2);
    }
    requestPoolResort(*structure);
    applyStyleChange(*structure, StyleApply::Labels);
    EXPECT_EQ(EntityHandle(structure.get(), label).getUpdateRequest(), 1);   // replaced, not merged
    applyStyleChange(*structure, StyleApply::SurfacesRebuild);
    EXPECT_EQ(EntityHandle(structure.get(), surface).getUpdateRequest(), 3);  // bit 1 added

    StylePanelEntityTab tab;
    // The tests reach rows by fixed indices, so a changed section or row count is a sign that
    // those indices need checking too.
    EXPECT_EQ(tab.sections.size(), 8u);
    std::size_t rows = 0;
    for (const auto& group : tab.rowGroups)
        rows += group.size();
    EXPECT_EQ(rows, 29u);
    // Drawn while the atom factor still has its default of 1.0, the value that the Undo below has
    // to bring back.
    drawTab(tab, *structure, entt::null, true);
    // Undo of the atom factor restores it; the apply refreshes the atoms in the same frame.
    auto& atoms = static_cast<FloatRow&>(*tab.rowGroups[1][0]);
    {
        std::unique_lock hold(structure->lock);
        getSceneContext(*structure).atomScale = 1.7f;
    }
    // Set by hand because the new factor was written straight to the scene context and not through
    // the row's widget.
    atoms.modified = true;
    atoms.undo(*structure, entt::null);
    tab.commit(*structure, entt::null);
    // Taken only after undo and commit, which run with no lock held by the test.
    std::shared_lock hold(structure->lock);
    EXPECT_FLOAT_EQ(getSceneContext(*structure).atomScale, 1.0f);
}

// Commits one row at a time and checks that the label and the surface receive that row's request
// and nothing more.
TEST_F(StyleTabTest, EachRowsCommitAsksForItsOwnUpdate)
{
    std::shared_ptr<Document> document = addDocument();
    std::shared_ptr<Structure> structure = addStructure(*document);
    const entt::entity label = structure->labelManager.createLabel(0).entity;
    const entt::entity surface = structure->surfaceManager.createSurface().entity;
    requestPoolResort(*structure);
    StylePanelEntityTab tab;
    drawTab(tab, *structure, entt::null, true);
    struct Case {
        std::size_t section;
        std::size_t row;
        const char* label;
        std::int32_t labelRequest;
        std::int32_t surfaceRequest;
    };
    // Only the label row touches the label, with 1. Of the surface rows, the iso-value asks for 1,
    // and opacity and colours for 2. The four rows expecting 0 twice must leave both entities
    // alone.
    const Case cases[] = {
        {1, 3, "Labels", 1, 0},   {6, 0, "Iso-Value", 0, 1}, {6, 1, "Opacity", 0, 2},
        {6, 2, "Colors", 0, 2},   {5, 0, "Edge Color", 0, 0}, {1, 2, "Boxes", 0, 0},
        {3, 2, "Line Width", 0, 0}, {7, 2, "Radius", 0, 0},
    };
    for (const Case& c : cases) {
        {
            std::unique_lock hold(structure->lock);
            // Removing the component makes the request read 0 again; otherwise bits from the
            // previous case would still be there. EnTT's remove accepts an entity that lacks the
            // component.
            structure->registry.remove<Scene::UpdateRequestComponent>(label);
            structure->registry.remove<Scene::UpdateRequestComponent>(surface);
        }
        PropertyRow& row = *tab.rowGroups[c.section][c.row];
        // Catches indices that no longer point at the intended row before its result is judged.
        ASSERT_EQ(row.label, c.label);
        // Stands for the user's edit; commit must clear it, or the same change would be applied
        // again in the next frame.
        row.edited = true;
        tab.commit(*structure, entt::null);
        EXPECT_FALSE(row.edited) << c.label;
        EXPECT_EQ(EntityHandle(structure.get(), label).getUpdateRequest(), c.labelRequest) << c.label;
        EXPECT_EQ(EntityHandle(structure.get(), surface).getUpdateRequest(), c.surfaceRequest) << c.label;
    }
}

} // namespace
