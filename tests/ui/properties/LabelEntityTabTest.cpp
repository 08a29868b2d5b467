// The label tab: the sizes the setters keep, the alignment shown for a pivot between entries,
// the rotation's removal and Undo, the placement rows' visibility, and the style popup's targets.
#include "ui/properties/LabelEntityTab.h"

#include "PropertyHost.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/labels/LabelEntity.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Checks the label setters' size limits, the Undo of a removed rotation, and which placement rows
// show for two labels created with different types. State reaches a row through drawTab: the draw
// flagged as a selection fixes what Undo returns to, and a further draw precedes the visibility
// checks. Changes made behind the tab's back are followed by a hand-set flag, undo and commit.
class LabelTabTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        label = structure->labelManager.createLabel(0).entity;
        other = structure->labelManager.createLabel(1).entity;
        requestPoolResort(*structure);
    }
    Scene::LabelDataComponent data()
    {
        std::shared_lock hold(structure->lock);
        return structure->registry.get<Scene::LabelDataComponent>(label);
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity label = entt::null;
    entt::entity other = entt::null;
};

TEST_F(LabelTabTest, SizesAlignmentAndRotation)
{
    {
        // The setters write to the scene, so the lock is exclusive. The registry is read directly
        // here, since a second lock on the same mutex from this thread must not be taken.
        std::unique_lock hold(structure->lock);
        LabelEntity l(structure.get(), label);
        // Sizes are held between 4 and 512 pixels: 2 is stored as 4, and 1000 as 512.
        l.setFontSizePx(2.0f);
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::LabelDataComponent>(label).fontSizePx, 4.0f);
        l.setFontSizePx(1000.0f);
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::LabelDataComponent>(label).fontSizePx, 512.0f);
        // Set before the tab is first drawn, so 45 degrees is the value that Undo has to bring
        // back.
        l.setRotation(45.0f);
    }
    // A pivot of 0.25 matches no entry exactly and is shown as position 0; 0.5 and 1 give
    // positions 1 and 2.
    EXPECT_EQ(alignmentPosition(0.25f), 0);   // "Left", the pivot kept
    EXPECT_EQ(alignmentPosition(0.5f), 1);
    EXPECT_EQ(alignmentPosition(1.0f), 2);

    LabelEntityTab tab(context);
    drawTab(tab, *structure, label, true, {label, other});
    auto& rotation = static_cast<OptionalFloatRow&>(*tab.rowGroups[1][4]);
    EXPECT_EQ(rotation.label, "Rotation");
    {
        std::unique_lock hold(structure->lock);
        structure->registry.remove<Scene::OSDRotationComponent>(label);   // what unchecking does
    }
    rotation.modified = true;
    rotation.undo(*structure, label);
    tab.commit(*structure, label);
    std::shared_lock hold(structure->lock);
    // The component was removed above, so reading 45 again shows that Undo restored it.
    EXPECT_FLOAT_EQ(LabelEntity(structure.get(), label).getRotation(), 45.0f);
}

TEST_F(LabelTabTest, PlacementRowsFollowTheTypeAndTheStyleSkipsTheSource)
{
    LabelEntityTab tab(context);
    drawTab(tab, *structure, label, true, {label, other});
    drawTab(tab, *structure, label, false, {label, other});
    // A reference into the tab, so the checks after the second label is drawn see the rows' new
    // state.
    const auto& group = tab.rowGroups[1];
    EXPECT_TRUE(group[1]->shown);    // Position (2D) of an on-screen label
    EXPECT_FALSE(group[2]->shown);   // Position (3D)
    EXPECT_FALSE(group[3]->shown);   // Offset
    EXPECT_TRUE(group[2]->selfDrawn);
    drawTab(tab, *structure, other, true, {label, other});
    drawTab(tab, *structure, other, false, {label, other});
    EXPECT_FALSE(group[1]->shown);
    EXPECT_TRUE(group[2]->shown);
    // Both labels exist, but the source is left out of its own targets, which leaves the other
    // one.
    EXPECT_EQ(labelStyleTargets(*structure, label, false), std::vector<entt::entity>{other});
    EXPECT_TRUE(labelStyleTargets(*structure, label, true).empty());
}

} // namespace
