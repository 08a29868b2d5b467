// The reference axes tab: the setters' limits through the rows' edits, the colour presets and
// their Undo, and the change of coordinate system in a crystal.
#include "ui/properties/AxesEntityTab.h"

#include "PropertyHost.h"
#include "scene/KindComponents.h"
#include "scene/axes/AxesEntity.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Checks the reference axes through the free write functions and through a tab that is drawn
// without a user. Each test starts from one fresh axes entity in its own structure. The tests
// using a tab draw it as newly selected first, then change the scene, set a row's flag by hand in
// place of a user's edit, and call commit, which leaves the update request that they compare.
// Scene reads and direct setter calls take the structure's lock in short scopes.
class AxesTabTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        axes = structure->axesManager.createReferenceAxes().entity;
    }
    // Returns a copy, so the caller can compare fields after the shared lock has ended with the
    // call.
    Scene::AxesStyleComponent style()
    {
        std::shared_lock hold(structure->lock);
        return AxesEntity(structure.get(), axes).getAxesStyle();
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity axes = entt::null;
};

TEST_F(AxesTabTest, EditsKeepTheSettersLimits)
{
    // Index 1 addresses the width and index 0 the length: a width of 0.5 is stored as 0.3, a
    // length of 0 as 1.
    writeAxesSize(*structure, axes, 1, 0.5f);
    EXPECT_FLOAT_EQ(style().width, 0.3f);
    writeAxesSize(*structure, axes, 0, 0.0f);
    EXPECT_FLOAT_EQ(style().length, 1.0f);
    writeAxesScreenPosition(*structure, axes, 1.5f, 0.25f);
    EXPECT_FLOAT_EQ(style().screenX, 1.0f);
    EXPECT_FLOAT_EQ(style().screenY, 0.25f);
}

TEST_F(AxesTabTest, GrayPresetAndUndoOfTheColours)
{
    AxesEntityTab tab;
    // Must come before the colours are written: Undo returns to the values of this selecting draw.
    drawTab(tab, *structure, axes, true, {axes});
    writeAxesColors(*structure, axes, kAxesColorPresets[2].colors);
    {
        std::shared_lock hold(structure->lock);
        const auto& c = structure->registry.get<Scene::AxesColorComponent>(axes);
        for (const ColorRgba& color : c.colors)
            EXPECT_FLOAT_EQ(color.g, 0.5f);
    }
    EXPECT_STREQ(kAxesColorPresets[2].name, "Gray");
    auto& colors = static_cast<AxesColorsRow&>(*tab.rowGroups[1][2]);
    colors.modified = true;
    colors.undo(*structure, axes);
    tab.commit(*structure, axes);
    EXPECT_EQ(EntityHandle(structure.get(), axes).getUpdateRequest(), 2);
    std::shared_lock hold(structure->lock);
    const auto& c = structure->registry.get<Scene::AxesColorComponent>(axes);
    EXPECT_FLOAT_EQ(c.colors[0].r, 1.0f);   // the RGB default of selection time
    EXPECT_FLOAT_EQ(c.colors[0].g, 0.0f);
}

TEST_F(AxesTabTest, ReciprocalSystemInACrystal)
{
    scenetest::setCell(*structure, 4, 5, 6, 90, 100, 90);
    AxesEntityTab tab;
    drawTab(tab, *structure, axes, true, {axes});
    auto& system = static_cast<ByteRow&>(*tab.rowGroups[1][0]);
    {
        std::unique_lock hold(structure->lock);
        AxesEntity(structure.get(), axes).setAxesType(2);
    }
    system.edited = true;   // what choosing "Reciprocal Lattice (a*, b*, c*)" does besides the write
    tab.commit(*structure, axes);
    EXPECT_EQ(EntityHandle(structure.get(), axes).getUpdateRequest(), 1);   // the arrows are rebuilt
    {
        std::shared_lock hold(structure->lock);
        EXPECT_EQ(AxesEntity(structure.get(), axes).getAxesType(), 2);
    }
    // Nothing is compared here; the redraws only have to finish with the reciprocal system set.
    for (int i = 0; i < 2; ++i)
        drawTab(tab, *structure, axes, false, {axes});
}

} // namespace
