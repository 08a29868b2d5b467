// The VSA window in a headless GUI context: the settings' clamps on reading and their round
// trip, the unblocked rays of a lone atom added as lines with one undo step, and the window
// following new atoms and the active structure.
#include "ui/tools/ImGuiLayerVSA.h"

#include "AnalysisWindowFixture.h"
#include "scene/EntityHandle.h"
#include "scene/lines/LineEntity.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

namespace {

using namespace Tolmerand::UI;

struct ImGuiLayerVSATest : AnalysisWindowFixture {
    void drawFrame()
    {
        (void)sortPoolsIfRequested(*structure);
        frame([&] { window.draw(); });
    }

    ImGuiLayerVSA window{nullptr, actions, nullptr};
};

TEST_F(ImGuiLayerVSATest, SettingsAreClampedOnReadingAndReadBackByANewWindow)
{
    SettingsStore store;
    struct Case {
        std::int32_t gridSize;
        float maxDistance;
        std::uint32_t expectedGrid;
        float expectedDistance;
    };
    const Case cases[] = {
        {20, 0.0f, 15, 1.0f},
        {-1, 250.0f, 15, 100.0f},   // negative as unsigned: above 15
        {3, 7.5f, 3, 7.5f},
    };
    for (const Case& c : cases) {
        setSettingInt(store, "VSA", "GridSize", c.gridSize);
        setSettingFloat(store, "VSA", "MaxDistance", c.maxDistance);
        const ImGuiLayerVSA read(nullptr, actions, &store);
        EXPECT_EQ(read.vsa.gridSize, c.expectedGrid) << c.gridSize;
        EXPECT_EQ(read.vsa.maxDistance, c.expectedDistance) << c.maxDistance;
    }
    ImGuiLayerVSA written(nullptr, actions, &store);
    written.vsa.gridSize = 4;
    written.vsa.maxDistance = 12.5f;
    written.vsa.covalentRadii = true;
    written.saveSettings();
    const ImGuiLayerVSA reread(nullptr, actions, &store);
    EXPECT_EQ(reread.vsa.gridSize, 4u);
    EXPECT_EQ(reread.vsa.maxDistance, 12.5f);
    EXPECT_TRUE(reread.vsa.covalentRadii);
}

TEST_F(ImGuiLayerVSATest, ALoneAtomAddsEveryRayInTheFirstColourWithOneUndoStep)
{
    window.vsa.structure = structure;
    window.vsa.gridSize = 0;   // 21 rays
    window.vsa.maxDistance = 3.0f;
    window.vsa.atom = atom(26, {1, 2, 3}, "Fe1");
    drawFrame();
    ASSERT_EQ(window.vsa.rayCount, 21u);
    ASSERT_EQ(window.vsa.clusters.size(), 1u);
    EXPECT_EQ(window.vsa.visiblePercent, 100.0f);

    EXPECT_EQ(window.addUnblockedRays(*structure), 21u);
    deliver();
    EXPECT_EQ(undoSteps, 1);
    (void)sortPoolsIfRequested(*structure);
    const std::vector<entt::entity> lines = structure->entityLists.copyOf(&EntityLists::allLines);
    ASSERT_EQ(lines.size(), 21u);
    for (const entt::entity e : lines) {
        const LineEntity line(structure.get(), e);
        EXPECT_EQ(line.getNoteView(), "Ray Cluster 1 (Fe1)");
        EXPECT_TRUE(line.isLightingEnabled());
    }
    EXPECT_EQ(rayClusterColor(0).r, 0.957f);
    EXPECT_EQ(rayClusterColor(12).g, rayClusterColor(0).g);

    // Pointed at no atom, the button's action adds nothing and records nothing.
    window.retarget(structure, entt::null);
    EXPECT_EQ(window.addUnblockedRays(*structure), 0u);
    deliver();
    EXPECT_EQ(undoSteps, 1);
}

// The window follows the user: an atom added beside the shown one blocks more of its rays at the
// next frame without another click, and another active structure (the user switched tabs)
// replaces the shown one and its atom.
TEST_F(ImGuiLayerVSATest, ANewNeighbourBlocksRaysAndAnotherActiveStructureReplacesTheShownOne)
{
    window.vsa.structure = structure;
    window.vsa.gridSize = 0;
    window.vsa.maxDistance = 3.0f;
    window.vsa.atom = atom(26, {0, 0, 0}, "Fe1");
    (void)atom(8, {1.9, 0, 0}, "O1");
    drawFrame();
    const float oneNeighbour = window.vsa.visiblePercent;
    ASSERT_LT(oneNeighbour, 100.0f);
    ASSERT_GT(oneNeighbour, 0.0f);

    (void)atom(8, {-1.9, 0, 0}, "O2");
    drawFrame();
    EXPECT_LT(window.vsa.visiblePercent, oneNeighbour) << "the new neighbour blocks no ray";

    const std::shared_ptr<Structure> second = activateAnotherDocument();
    drawFrame();
    EXPECT_EQ(window.vsa.structure.lock(), second);
    EXPECT_EQ(window.vsa.atom, entt::entity{entt::null});
    ASSERT_TRUE(documents.setCurrent(document, structure));
    drawFrame();
    EXPECT_EQ(window.vsa.structure.lock(), structure);
}

}  // namespace
