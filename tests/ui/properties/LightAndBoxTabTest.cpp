// The light and box tabs: the light's kept ranges and the renderer mark after Undo; a box's own
// edge colour and radius and their removal by Undo.
#include "ui/properties/LightEntityTab.h"

#include "PropertyHost.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/boxes/BoxEntity.h"
#include "ui/properties/BoxEntityTab.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Checks that lights keep their shininess in range and that Undo restores a light's intensity and
// a box's lack of own edge settings. Both tests draw the tab before the change to be undone,
// because the row returns to the state seen at selection. They then write through the free
// functions, call the row's undo and commit the tab, and compare the scene afterwards. The light
// test goes through readLight and writeLight, while the box test reads the registry under a shared
// lock.
class LightAndBoxTabTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
};

TEST_F(LightAndBoxTabTest, LightKeepsItsRangesAndUndoMarksTheLight)
{
    const entt::entity light = structure->lightManager.createLight().entity;
    Scene::LightDataComponent data;
    ASSERT_TRUE(readLight(*structure, light, data));
    // Kept aside because data is later overwritten with the changed intensity and then with the
    // restored one.
    const float intensity = data.intensity;
    // Pairs of typed and stored shininess: 0.5 is raised to 1, 1000 is lowered to 256, and 32 lies
    // inside the range and stays.
    const std::pair<float, float> shininess[] = {{0.5f, 1.0f}, {1000.0f, 256.0f}, {32.0f, 32.0f}};
    for (const auto& [typed, stored] : shininess) {
        data.shininess = typed;
        writeLight(*structure, light, data);
        // Read into a separate object, so data keeps the typed value and the check cannot pass on
        // what was merely left in it.
        Scene::LightDataComponent back;
        ASSERT_TRUE(readLight(*structure, light, back));
        EXPECT_FLOAT_EQ(back.shininess, stored);
    }

    LightEntityTab tab;
    // Drawn after the shininess loop but before the intensity changes, so the row holds the
    // original intensity.
    drawTab(tab, *structure, light, true);
    auto& row = static_cast<FloatRow&>(*tab.rowGroups[1][2]);
    EXPECT_EQ(row.label, "Intensity");
    data.intensity = 2.5f;
    writeLight(*structure, light, data);
    row.modified = true;
    row.undo(*structure, light);
    tab.commit(*structure, light);
    ASSERT_TRUE(readLight(*structure, light, data));
    EXPECT_FLOAT_EQ(data.intensity, intensity);
    // The commit after Undo must leave an update request on the light, not just put the old number
    // back.
    EXPECT_EQ(EntityHandle(structure.get(), light).getUpdateRequest(), 1);
    for (int i = 0; i < 2; ++i)
        drawTab(tab, *structure, light, false, {light});
}

TEST_F(LightAndBoxTabTest, BoxOwnEdgeColourAndRadiusAndTheirUndo)
{
    const entt::entity box = structure->boxManager.createBox("B").entity;
    BoxEntityTab tab;
    // The box has no colour or width component at this selection, which is why Undo must later
    // remove both rather than reset their values.
    drawTab(tab, *structure, box, true, {box});
    ColorRgba shown;
    float width = 0.0f;
    {
        std::shared_lock hold(structure->lock);
        // The getters give a colour and a width even without own components. These are kept to
        // check that switching to own values starts from what was already shown.
        shown = BoxEntity(structure.get(), box).getColor();
        width = BoxEntity(structure.get(), box).getLineWidth();
        EXPECT_FALSE(structure->registry.all_of<Scene::ColorComponent>(box));
    }
    setOwnBoxColor(*structure, box, true);
    setOwnBoxRadius(*structure, box, true);
    {
        std::shared_lock hold(structure->lock);
        // Asserted because the next line reads the component, and EnTT requires it to exist for
        // get.
        ASSERT_TRUE(structure->registry.all_of<Scene::ColorComponent>(box));
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::ColorComponent>(box).color.r, shown.r);   // the default, now its own
        EXPECT_FLOAT_EQ(structure->registry.get<Scene::LineWidthComponent>(box).width, width);
    }
    auto& color = static_cast<OptionalColorRow&>(*tab.rowGroups[2][0]);
    auto& radius = static_cast<OptionalFloatRow&>(*tab.rowGroups[2][1]);
    color.undo(*structure, box);
    radius.undo(*structure, box);
    tab.commit(*structure, box);
    std::shared_lock hold(structure->lock);
    EXPECT_FALSE(structure->registry.all_of<Scene::ColorComponent>(box));   // it had none when selected
    EXPECT_FALSE(structure->registry.all_of<Scene::LineWidthComponent>(box));
}

} // namespace
