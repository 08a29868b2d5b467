// The CShM window in a headless GUI context: the best fit of an octahedron, the window following
// new bonds and the active structure, the context popup
// (never from the header, closed when its row vanishes), the idealised polyhedron with its undo
// step for solid, planar and linear shapes, and the settings a new window starts from.
#include "ui/tools/ImGuiLayerCShM.h"

#include "AnalysisWindowFixture.h"
#include "scene/EntityHandle.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"
#include "imgui_ext/InputQueue.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <shared_mutex>

namespace {

using namespace Tolmerand::UI;

constexpr std::uint8_t kO = 8, kCl = 17, kFe = 26, kPt = 78;

struct ImGuiLayerCShMTest : AnalysisWindowFixture {
    void SetUp() override
    {
        AnalysisWindowFixture::SetUp();
        window.environment.structure = structure;
    }
    // The window at the right half of the display, so that the test's own window is not over it.
    void drawFrame()
    {
        (void)sortPoolsIfRequested(*structure);
        frame([&] {
            ImGui::SetNextWindowPos(ImVec2(400, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 600));
            window.draw();
        });
    }
    // A centre with ligands at distance 2 Å along the given directions.
    entt::entity centre(std::uint8_t element, std::uint8_t ligand, const std::vector<std::array<double, 3>>& directions,
                        const std::string& tag)
    {
        const entt::entity c = atom(element, {0, 0, 0}, tag);
        int n = 1;
        for (const auto& d : directions)
            bond(c, atom(ligand, {2 * d[0], 2 * d[1], 2 * d[2]}, fmt::format("L{:d}", n++)));
        return c;
    }
    entt::entity octahedron()
    {
        return centre(kFe, kO, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, "Fe1");
    }
    // The y of the middle of table row `row` (0 the header), from the table's last layout.
    float rowY(int row)
    {
        ImGuiWindow* w = ImGui::FindWindowByName("CShM###CShM");
        ImGuiTable* table = w ? ImGui::TableFindByID(ImHashStr("CShMResults", 0, w->ID)) : nullptr;
        EXPECT_NE(table, nullptr);
        const float height = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().CellPadding.y;
        return table ? table->OuterRect.Min.y + height * (static_cast<float>(row) + 0.5f) : 0.0f;
    }
    void rightClick(float y)
    {
        ImGuiExt::AddMousePosEvent(500.0f, y);
        drawFrame();
        ImGuiExt::AddMouseButtonEvent(1, true);
        drawFrame();
        ImGuiExt::AddMouseButtonEvent(1, false);
        drawFrame();
    }
    // Whether the window's row popup is open (the table's own column menu does not count).
    bool popupOpen() const
    {
        ImGuiWindow* w = ImGui::FindWindowByName("CShM###CShM");
        const ImGuiID id = w ? ImHashStr("##CShMPopup", 0, w->ID) : 0;
        for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
            if (popup.PopupId == id)
                return true;
        return false;
    }

    ImGuiLayerCShM window{nullptr, actions, nullptr};
};

TEST_F(ImGuiLayerCShMTest, AnOctahedronFitsOC6BestWithItsPointGroup)
{
    window.environment.atom = octahedron();
    drawFrame();
    ASSERT_FALSE(window.environment.results.empty());
    const ShapeMeasureCalculator& best = window.environment.results.front();
    EXPECT_EQ(referenceShapeName(best.shape), "OC-6");
    EXPECT_NEAR(best.shapeMeasure, 0.0, 1e-6);
    EXPECT_EQ(referenceShapeSymmetry(best.shape), "Oh");
    EXPECT_EQ(referenceShapeTooltip(best.shape), "Octahedron");
    EXPECT_EQ(window.atomLabel, "Fe1");
}

// The window follows the user: a new bond of the shown centre (a fill, an expanded sphere) gives
// the measures of the new environment at the next frame without another click, and another
// active structure (the user switched tabs) replaces the shown one and its centre.
TEST_F(ImGuiLayerCShMTest, ANewBondRemeasuresAndAnotherActiveStructureReplacesTheShownOne)
{
    const entt::entity fe = centre(kFe, kO, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, "Fe1");
    window.environment.atom = fe;
    drawFrame();
    ASSERT_FALSE(window.environment.results.empty());
    EXPECT_EQ(window.environment.coordinationNumber, 5u);
    EXPECT_NE(referenceShapeName(window.environment.results.front().shape), "OC-6");

    bond(fe, atom(kO, {0, 0, -2}, "L6"));
    drawFrame();
    ASSERT_FALSE(window.environment.results.empty()) << "a new bond left the window empty";
    EXPECT_EQ(window.environment.coordinationNumber, 6u);
    EXPECT_EQ(referenceShapeName(window.environment.results.front().shape), "OC-6");
    EXPECT_NEAR(window.environment.results.front().shapeMeasure, 0.0, 1e-6);

    const std::shared_ptr<Structure> second = activateAnotherDocument();
    drawFrame();
    EXPECT_EQ(window.environment.structure.lock(), second);
    EXPECT_EQ(window.environment.atom, entt::entity{entt::null});
    EXPECT_TRUE(window.environment.results.empty());
    ASSERT_TRUE(documents.setCurrent(document, structure));
    drawFrame();
    EXPECT_EQ(window.environment.structure.lock(), structure);
}

TEST(CShMShapeTexts, CorrectedNamesAndThePointGroupsOfTheReferenceCoordinates)
{
    struct Case {
        std::uint8_t shape;
        const char* tooltip;
        const char* symmetry;
    };
    const Case cases[] = {
        {14, "Vacant octahedron / Johnson square pyramid (J1)", "C4v"},
        {24, "Hexagonal pyramid", "C6v"},
        {54, "Hula-hoop", "C2v"},
        {65, "Sphenocorona (J86)", "C2v"},
        {86, "Johnson elongated pentagonal bipyramid (J16)", "D5h"},
        {88, "Sphenomegacorona (J88)", "C2v"},
        {0, "Custom", "Custom"},
        {89, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(referenceShapeTooltip(ReferenceShape{c.shape}), c.tooltip) << int(c.shape);
        EXPECT_EQ(referenceShapeSymmetry(ReferenceShape{c.shape}), c.symmetry) << int(c.shape);
    }
    // Every shape 1 … 88 has exactly one point group.
    for (std::uint8_t shape = 1; shape <= kReferenceShapeCount; ++shape)
        EXPECT_FALSE(referenceShapeSymmetry(ReferenceShape{shape}).empty()) << int(shape);
}

TEST_F(ImGuiLayerCShMTest, ThePopupOpensOnlyOnADataRowAndClosesWhenItsRowVanishes)
{
    const entt::entity fe = octahedron();
    const entt::entity linear = centre(kPt, kCl, {{1, 0, 0}, {-1, 0, 0}}, "Pt1");
    window.environment.atom = fe;
    drawFrame();
    drawFrame();
    const int rows = static_cast<int>(window.environment.results.size());
    ASSERT_GE(rows, 4);

    rightClick(rowY(rows));
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(window.popupRow, rows);

    // Another centre with fewer reference shapes: the row is gone, and so is the popup.
    window.environment.atom = linear;
    drawFrame();
    ASSERT_LT(static_cast<int>(window.environment.results.size()), rows);
    drawFrame();
    EXPECT_FALSE(popupOpen());

    window.popupRow = -1;
    rightClick(rowY(0));
    EXPECT_FALSE(popupOpen()) << "the header row";
    EXPECT_EQ(window.popupRow, -1);
}

TEST_F(ImGuiLayerCShMTest, IdealizedPolyhedraOfSolidPlanarAndLinearShapes)
{
    struct Case {
        std::vector<std::array<double, 3>> directions;
        const char* shape;
        Scene::HullStatus status;
        bool planar;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, "OC-6", Scene::HullStatus::Built, false},
        {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}, "SP-4", Scene::HullStatus::Built, true},
        {{{1, 0, 0}, {-1, 0, 0}}, "L-2", Scene::HullStatus::BadVertexCount, false},
    };
    int n = 1;
    for (const Case& c : cases) {
        const std::string tag = fmt::format("M{:d}", n++);
        window.environment.atom = centre(kPt, kCl, c.directions, tag);
        drawFrame();
        ASSERT_FALSE(window.environment.results.empty()) << c.shape;
        ASSERT_EQ(referenceShapeName(window.environment.results.front().shape), c.shape);
        const int before = undoSteps;
        ASSERT_TRUE(window.addIdealizedPolyhedron(*structure, 1)) << c.shape;
        deliver();
        EXPECT_EQ(undoSteps, before + 1) << c.shape;

        (void)sortPoolsIfRequested(*structure);
        const std::vector<entt::entity> polyhedra = structure->entityLists.copyOf(&EntityLists::allPolyhedra);
        ASSERT_FALSE(polyhedra.empty());
        const entt::entity p = polyhedra.back();
        EXPECT_EQ(EntityHandle(structure.get(), p).getTag(), fmt::format("Polyhedron {:s} (idealized {:s})", tag, c.shape));
        EXPECT_EQ(PolyhedronEntity(structure.get(), p).getCenterAtom(), window.environment.atom);
        std::shared_lock hold(structure->lock);
        const auto* hull = structure->registry.try_get<Scene::PolyhedronHullComponent>(p);
        ASSERT_NE(hull, nullptr) << c.shape;
        EXPECT_EQ(hull->status, c.status) << c.shape;
        EXPECT_EQ(hull->planar != 0, c.planar) << c.shape;
    }
    // A row past the results changes nothing.
    EXPECT_FALSE(window.addIdealizedPolyhedron(*structure, 99));
}

TEST_F(ImGuiLayerCShMTest, ANewWindowReadsTheStoredChoicesButNotTheThreshold)
{
    SettingsStore store;
    ImGuiLayerCShM first(nullptr, actions, &store);
    first.environment.showSymmetry = false;
    first.environment.weakInteractions = true;
    first.environment.symmetryThreshold = 0.1f;
    first.saveSettings();

    const ImGuiLayerCShM second(nullptr, actions, &store);
    EXPECT_FALSE(second.environment.showSymmetry);
    EXPECT_TRUE(second.environment.weakInteractions);
    EXPECT_EQ(second.environment.symmetryThreshold, 0.001f);
}

}  // namespace
