// The Structures and Options menus' model: the structure list's labels and marks, and the
// choices of model quality, SSAO and anti-aliasing with what they enqueue.
#include "ui/mainframe/MainMenuModel.h"

#include <gtest/gtest.h>

#include "MainFrameFixture.h"
#include "actions/events/AppEvents.h"
#include "documents/Document.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"

using namespace Tolmerand::UI;
using mainframe_test::Frame;

namespace {

// Checks menu choices without drawing a menu: the model functions get documents or renderer
// settings and return labels, marks or whether a choice changed something. Settings change during
// the call, while events wait in the fixture's dispatcher until deliver() runs, so counts and
// posted values are read only after it. This helper writes a structure's scene name under its
// exclusive lock, and the structure must still be alive.
void name(const std::weak_ptr<Structure>& structure, const std::string& text)
{
    const std::shared_ptr<Structure> held = structure.lock();
    std::unique_lock hold(held->lock);
    getSceneContext(*held).name = text;
}

} // namespace

TEST(MainMenuModel, StructureListNumbersDocumentsAndStructuresAndMarksTheActiveOne)
{
    Frame f;
    std::vector<std::weak_ptr<Structure>> made;
    for (int d = 0; d < 2; ++d) {
        const std::shared_ptr<Document> document = f.documents.addDocument().lock();
        ASSERT_TRUE(document);
        for (int s = 0; s < 2; ++s)
            made.push_back(addNewStructure(*document));
    }
    name(made[0], "Quartz");
    name(made[1], "");
    name(made[2], "Calcite");
    name(made[3], "Rutile");
    const std::vector<StructureMenuEntry> entries = structureMenuEntries(f.documents.allStructures(), made[2].lock());
    ASSERT_EQ(entries.size(), 4u);
    // The visible number restarts with each document, while the number after "###" runs on through
    // the whole list. Dear ImGui takes the id from the "###" part, so two structures with the same
    // name remain separate items.
    EXPECT_EQ(entries[0].text, "1.1: Quartz###SceneMenuItem0");
    EXPECT_EQ(entries[1].text, "1.2: Unnamed Structure###SceneMenuItem1");
    EXPECT_EQ(entries[2].text, "2.1: Calcite###SceneMenuItem2");
    EXPECT_EQ(entries[3].text, "2.2: Rutile###SceneMenuItem3");
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].checked, i == 2) << i;
    EXPECT_TRUE(structureMenuEntries({}, nullptr).empty());
}

TEST(MainMenuModel, SsaoLevelsSetSamplesScaleAndFeatureAndTheMarkedLevelChangesNothing)
{
    RendererSettings settings;
    // Starting at level 0 makes level 2 an unmarked choice; the marked one would return false and
    // leave the settings alone.
    settings.ssaoQuality = 0;
    settings.setFeature(RendererFeature::Ssao, false);
    ASSERT_TRUE(chooseSsaoLevel(settings, 2));   // "Medium Quality (Default)"
    EXPECT_EQ(settings.ssaoSamples, 28);
    EXPECT_FLOAT_EQ(settings.ssaoScale, 1.0f);
    EXPECT_TRUE(settings.hasFeature(RendererFeature::Ssao));
    EXPECT_FALSE(chooseSsaoLevel(settings, 2));
    ASSERT_TRUE(chooseSsaoLevel(settings, 0));   // "Off"
    EXPECT_EQ(settings.ssaoSamples, 0);
    // Off still writes a scale of its own, 0.75, besides zero samples and the cleared feature.
    EXPECT_FLOAT_EQ(settings.ssaoScale, 0.75f);
    EXPECT_FALSE(settings.hasFeature(RendererFeature::Ssao));
    settings.ssaoQuality = 7;                    // above 3 counts as 3
    EXPECT_EQ(markedSsaoLevel(settings), 3);
}

TEST(MainMenuModel, ModelQualityEnqueuesOnlyForAnUnmarkedChoice)
{
    Frame f;
    f.recorder.bind<SetModelQualityEvent>(f.dispatcher);
    f.recorder.bind<RecreateRendererEvent>(f.dispatcher);
    RendererSettings settings;
    settings.quality = 2;
    // Quality 2 is already marked. Delivering after the refused choice shows that nothing was left
    // in the queue.
    EXPECT_FALSE(chooseModelQuality(f.context, settings, 2));
    f.deliver();
    EXPECT_EQ(f.recorder.count<SetModelQualityEvent>(), 0);
    EXPECT_TRUE(chooseModelQuality(f.context, settings, 4));
    f.deliver();
    EXPECT_EQ(f.recorder.count<SetModelQualityEvent>(), 1);
    EXPECT_EQ(f.recorder.count<RecreateRendererEvent>(), 1);
}

TEST(MainMenuModel, AntiAliasingItemsFollowTheDeviceAndTheRenderer)
{
    // A device with 2 and 4 samples but not 8, the renderer at 4 samples without FXAA.
    const std::vector<AntiAliasingItem> items = antiAliasingItems(4, false, true, true, false);
    ASSERT_EQ(items.size(), 8u);
    for (const AntiAliasingItem& item : items) {
        // Only the items with 8 samples are greyed out. The mark needs both the sample count and
        // the FXAA state to match, so one item alone has it.
        EXPECT_EQ(item.enabled, item.samples != 8) << item.label;
        EXPECT_EQ(item.marked, std::string(item.label) == "MSAA x4") << item.label;
    }

    Frame f;
    std::vector<std::uint32_t> posted;
    // The fixture's recorder only counts events; this sink keeps the sample counts and their
    // order.
    struct Sink {
        std::vector<std::uint32_t>* out;
        void on(SetMsaaSamplesEvent& e) { out->push_back(e.samples); }
    } sink{&posted};
    f.dispatcher.sink<SetMsaaSamplesEvent>().connect<&Sink::on>(sink);
    RendererSettings settings;
    settings.setFeature(RendererFeature::Fxaa, false);
    chooseAntiAliasing(f.context, settings, items[1]);   // "FXAA" while "MSAA x4" is active
    EXPECT_TRUE(settings.hasFeature(RendererFeature::Fxaa));
    chooseAntiAliasing(f.context, settings, items[6]);   // "MSAA x4" again
    EXPECT_FALSE(settings.hasFeature(RendererFeature::Fxaa));
    f.deliver();
    // FXAA alone asks for 1 sample and "MSAA x4" for 4. Both requests wait in the queue until
    // deliver(), while the FXAA feature had already switched at each choice.
    EXPECT_EQ(posted, (std::vector<std::uint32_t>{1, 4}));
}
