// The Distances window in a headless GUI context: the build frame, the axes of the first pair,
// the refit of the count axis, and a rebuild after the structure's bonds changed.
#include "ui/tools/ImGuiLayerDistances.h"

#include "../GuiFrameFixture.h"
#include "analysis/DistanceTableBuilder.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "chemistry/BondManager.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomManager.h"
#include "implot/ImPlot.h"

#include <cmath>

namespace {

using namespace Tolmerand::UI;

struct ImGuiLayerDistancesTest : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        plots = ImPlot::CreateContext();
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        window.structure = structure;
    }
    void TearDown() override
    {
        ImPlot::DestroyContext(plots);
        GuiFrameFixture::TearDown();
    }
    entt::entity atom(std::uint8_t element, std::array<double, 3> p)
    {
        return structure->atomManager.createAtom(element, p, "X", AtomKind::SceneAtom).entity;
    }
    ImPlotRect drawFrame()
    {
        frame([&] { window.draw(); });
        return ImPlot::GetPlotLimits();
    }
    bool stored()
    {
        std::vector<DistanceTableEntry> copy;
        return copyDistanceTableEntries(*structure, copy);
    }

    ImPlotContext* plots = nullptr;
    DocumentList documents;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    ImGuiLayerDistances window{nullptr, documents};
};

TEST_F(ImGuiLayerDistancesTest, FirstFrameBuildsThenTheFirstPairShowsOnFullAxes)
{
    atom(6, {0, 0, 0});
    atom(6, {1.5, 0, 0});
    EXPECT_FALSE(stored());
    drawFrame();
    EXPECT_TRUE(stored());
    const ImPlotRect r = drawFrame();
    EXPECT_EQ(r.X.Min, 0.0);
    EXPECT_NEAR(r.X.Max, 5.0, 1e-6);
    EXPECT_NEAR(r.Y.Max, 1.1, 1e-6);   // all counts 0 or 1
    EXPECT_FALSE(window.structureChanged);
}

TEST_F(ImGuiLayerDistancesTest, ChoosingAPairRefitsTheCountAxisAndEditsRebuild)
{
    // Ten carbons 1.505 Å (a bin centre) around one oxygen: C···O has a bin of 10.
    const entt::entity o = atom(8, {0, 0, 0});
    std::vector<entt::entity> carbons;
    for (int i = 0; i < 10; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / 10.0;
        carbons.push_back(atom(6, {1.505 * std::cos(t), 1.505 * std::sin(t), 0}));
    }
    drawFrame();
    drawFrame();
    window.selectedEntry = 1;   // "C···C" sorts before "C···O"
    window.refitY = true;
    ImPlotRect r = drawFrame();
    EXPECT_NEAR(window.yMax, 11.0f, 1e-5);
    EXPECT_NEAR(r.Y.Max, 11.0, 1e-5);

    ASSERT_TRUE(structure->bondManager->createBond(o, carbons[0], 1, BondCreationMode::Create).isValid());
    EXPECT_FALSE(stored());
    drawFrame();   // rebuilt in this frame
    EXPECT_TRUE(stored());
}

TEST_F(ImGuiLayerDistancesTest, NoStructureOrNoPairsDrawsNoPlot)
{
    window.structure.reset();
    frame([&] { window.draw(); });   // no active structure: the placeholder
    window.structure = structure;
    drawFrame();
    drawFrame();   // an empty table: "No data found." in every frame
    EXPECT_TRUE(stored());
    EXPECT_TRUE(window.structureChanged);
}

}  // namespace
