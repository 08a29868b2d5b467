// The BVS window in a headless GUI context: the order of the two ions, the parameter-table
// look-up with its wildcards, the empty table, the settings' clamps and a centre without bonds.
#include "ui/tools/ImGuiLayerBVS.h"

#include "AnalysisWindowFixture.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"
#include "settings/atomic/BvsParameterRegistry.h"

namespace {

using namespace Tolmerand::UI;

constexpr std::uint8_t kH = 1, kC = 6, kO = 8, kFe = 26;

struct ImGuiLayerBVSTest : AnalysisWindowFixture {
    void SetUp() override
    {
        AnalysisWindowFixture::SetUp();
        bvsParameterRegistry().clear();
        window.structure = structure;
    }
    void TearDown() override
    {
        bvsParameterRegistry().clear();
        AnalysisWindowFixture::TearDown();
    }
    void drawFrame() { frame([&] { window.draw(); }); }
    void addParameter(std::uint8_t z1, std::int8_t v1, std::uint8_t z2, std::int8_t v2, float r0)
    {
        bvsParameterRegistry().merge({{bvsKey(z1, v1, z2, v2), BvsParameter{r0, 0.37f, "", true}}});
    }

    ImGuiLayerBVS window{nullptr, documents, nullptr};
};

TEST(BvsIonOrder, HydrogenIsAlwaysSecondOtherwiseTheLessElectronegativeFirst)
{
    struct Case {
        std::uint8_t centre;
        std::int8_t centreValence;
        std::uint8_t partner;
        std::int8_t partnerValence;
        std::uint8_t first;
        std::int8_t firstValence;
    };
    const Case cases[] = {
        {kO, -2, kH, 1, kO, -2},    // the centre before its hydrogen
        {kH, 1, kO, -2, kO, -2},    // a hydrogen centre goes second
        {kFe, 3, kO, -2, kFe, 3},   // the metal is less electronegative
        {kO, -2, kFe, 3, kFe, 3},
        {kC, 4, kC, -4, kC, 4},     // equal values: the centre first
    };
    for (const Case& c : cases) {
        const BvsIonPair pair = orderBvsIons(c.centre, c.centreValence, c.partner, c.partnerValence);
        EXPECT_EQ(pair.firstElement, c.first) << int(c.centre) << "-" << int(c.partner);
        EXPECT_EQ(pair.firstValence, c.firstValence) << int(c.centre) << "-" << int(c.partner);
    }
}

TEST_F(ImGuiLayerBVSTest, AnOHBondFindsTheSameParameterFromEitherEnd)
{
    const entt::entity o = atom(kO, {0, 0, 0}, "O1", -2);
    const entt::entity h = atom(kH, {0.97, 0, 0}, "H1", 1);
    bond(o, h);
    addParameter(kO, -2, kH, 1, 0.882f);
    window.r0Method = BvsR0Method::Parameters;
    for (const entt::entity centre : {o, h}) {
        window.atom = centre;
        window.recompute(*structure);
        ASSERT_EQ(window.rows.size(), 2u);
        EXPECT_FLOAT_EQ(window.rows[0].r0, 0.882f);
        EXPECT_NEAR(window.rows[1].s, std::exp((0.882 - 0.97) / 0.37), 1e-4);   // the sum
        EXPECT_FALSE(window.missingParameters);
    }
}

TEST_F(ImGuiLayerBVSTest, TableLookupTriesTheExactPairThenEachWildcard)
{
    const entt::entity fe = atom(kFe, {0, 0, 0}, "Fe1", 3);
    const entt::entity o = atom(kO, {2.0, 0, 0}, "O1", -2);
    bond(fe, o);
    window.atom = fe;
    window.r0Method = BvsR0Method::Parameters;
    struct Key {
        std::int8_t feValence, oValence;
        float r0;
    };
    const Key exact{3, -2, 1.10f}, anyFe{9, -2, 1.20f}, anyO{3, 9, 1.30f}, any{9, 9, 1.40f};
    struct Case {
        std::vector<Key> table;
        float expected;
    };
    const Case cases[] = {
        {{exact, anyFe, anyO, any}, 1.10f},
        {{anyFe, anyO, any}, 1.20f},
        {{anyO, any}, 1.30f},
        {{any}, 1.40f},
        {{any, anyO}, 1.30f},
    };
    for (const Case& c : cases) {
        bvsParameterRegistry().clear();
        for (const Key& k : c.table)
            addParameter(kFe, k.feValence, kO, k.oValence, k.r0);
        window.recompute(*structure);
        ASSERT_EQ(window.rows.size(), 2u);
        EXPECT_FLOAT_EQ(window.rows[0].r0, c.expected) << c.table.size();
    }
}

TEST_F(ImGuiLayerBVSTest, AnEmptyTableLeavesOnlyTheLengthsAndWarnsOfMissingParameters)
{
    const entt::entity fe = atom(kFe, {0, 0, 0}, "Fe1", 3);
    bond(fe, atom(kO, {2.0, 0, 0}, "O1", -2));
    bond(fe, atom(kO, {-2.0, 0, 0}, "O2", -2));
    window.atom = fe;
    window.r0Method = BvsR0Method::Parameters;
    drawFrame();
    ASSERT_EQ(window.rows.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(window.rows[i].r, 2.0f);
        EXPECT_EQ(window.rows[i].r0, 0.0f);
        EXPECT_EQ(window.rows[i].b, 0.0f);
        EXPECT_EQ(window.rows[i].s, 0.0f);
    }
    EXPECT_EQ(window.rows[2].label, "Sum");
    EXPECT_TRUE(window.missingParameters);
    EXPECT_FALSE(window.missingOxidationStates);
    EXPECT_EQ(bvsParameterRegistry().size(), 0u);   // the error icon's condition

    // A partner without an oxidation state takes precedence over the missing parameters.
    bond(fe, atom(kO, {0, 2.0, 0}, "O3"));
    window.recompute(*structure);
    EXPECT_TRUE(window.missingOxidationStates);
    // The estimate of Brese and O'Keeffe needs no oxidation state.
    window.r0Method = BvsR0Method::OKeeffe;
    window.recompute(*structure);
    EXPECT_FALSE(window.missingOxidationStates);
    EXPECT_GT(window.rows[0].s, 0.0f);
}

TEST_F(ImGuiLayerBVSTest, ACentreWithoutBondsListsNothing)
{
    window.atom = atom(kFe, {0, 0, 0}, "Fe1", 3);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(window.bondIds.empty());   // recomputed in every frame
    EXPECT_LE(window.rows.size(), 1u);     // the table lists rows only beside a bond
}

TEST(ImGuiLayerBVSSettings, MethodAndBAreClampedOnReadingAndBIsStoredRounded)
{
    SettingsStore store;
    DocumentList documents;
    struct Case {
        std::int32_t method;
        double b;
        BvsR0Method expectedMethod;
        double expectedB;
    };
    const Case cases[] = {
        {-3, 0.0, BvsR0Method::Brown, 0.01},
        {7, 10.0, BvsR0Method::Parameters, 5.0},
        {1, 0.5, BvsR0Method::OKeeffe, 0.5},
    };
    for (const Case& c : cases) {
        setSettingInt(store, "BVS", "Method", c.method);
        setSettingDouble(store, "BVS", "B", c.b);
        const ImGuiLayerBVS window(nullptr, documents, &store);
        EXPECT_EQ(window.r0Method, c.expectedMethod) << c.method;
        EXPECT_DOUBLE_EQ(window.parameterB, c.expectedB) << c.b;
    }
    ImGuiLayerBVS window(nullptr, documents, &store);
    window.parameterB = 0.123456;
    window.saveSettings();
    EXPECT_DOUBLE_EQ(getSettingDouble(store, "BVS", "B", 0.0), 0.1235);
}

}  // namespace

// The window follows the user: a new bond of the centre (a fill, an expanded sphere) is in the
// sum at the next frame without another click, and another active structure (the user switched
// tabs) replaces the shown one and its atom.
TEST_F(ImGuiLayerBVSTest, NewBondsRecomputeAndAnotherActiveStructureReplacesTheShownOne)
{
    const entt::entity fe = atom(kFe, {0, 0, 0}, "Fe1", 3);
    const entt::entity o1 = atom(kO, {2.0, 0, 0}, "O1", -2);
    const entt::entity o2 = atom(kO, {0, 2.0, 0}, "O2", -2);
    bond(fe, o1);
    sortPoolsIfRequested(*structure);
    window.retarget(structure, fe);
    drawFrame();
    ASSERT_EQ(window.rows.size(), 2u);   // one bond and the sum
    const float one = window.rows.back().s;
    bond(fe, o2);
    sortPoolsIfRequested(*structure);
    drawFrame();
    ASSERT_EQ(window.rows.size(), 3u);
    EXPECT_NEAR(window.rows.back().s, 2.0f * one, 1e-5f);

    const std::shared_ptr<Structure> second = activateAnotherDocument();
    drawFrame();
    EXPECT_EQ(window.structure.lock(), second);
    EXPECT_EQ(window.atom, entt::entity{entt::null});
    EXPECT_TRUE(window.rows.empty());
    // Back on the first tab, the window shows the first structure again, with no atom chosen.
    ASSERT_TRUE(documents.setCurrent(document, structure));
    drawFrame();
    EXPECT_EQ(window.structure.lock(), structure);
}

// An octahedral centre in a panel as narrow as the docked default: seven rows scroll, and the
// scroll bar must not clip "2.009 (1.814)" in the lengths column.
TEST_F(ImGuiLayerBVSTest, TheLengthsColumnShowsItsWholeTextInANarrowScrollingPanel)
{
    const entt::entity ti = atom(22, {0, 0, 0}, "Ti1", 4);
    const std::array<double, 3> places[] = {{2.009, 0, 0}, {-2.009, 0, 0}, {0, 2.009, 0},
                                            {0, -2.009, 0}, {0, 0, 1.75}, {0, 0, -2.29}};
    for (const std::array<double, 3>& p : places)
        bond(ti, atom(kO, p, "O", -2));
    window.atom = ti;
    for (const float width : {300.0f, 240.0f}) {
        for (int i = 0; i < 3; ++i)
            frame([] {}, [&] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImVec2(width, 240));
                window.draw();
            });
        ASSERT_EQ(window.rows.size(), 7u);
        ImGuiTable* table = nullptr;
        for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i)
            if (ImGuiTable* t = GImGui->Tables.TryGetMapData(i); t && t->ColumnsCount == 4)
                table = t;
        ASSERT_NE(table, nullptr);
        EXPECT_GT(table->InnerWindow->ScrollMax.y, 0.0f) << width;   // the scroll bar is there
        const ImGuiTableColumn& lengths = table->Columns[1];
        EXPECT_LE(lengths.ContentMaxXUnfrozen, lengths.ClipRect.Max.x + 0.5f) << width;
    }
}
