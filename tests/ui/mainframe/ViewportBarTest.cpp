// The bar below the viewport's image and its popups, headless: a structure without a cell is
// offered no fill, growing or crystal directions and shows no space group; the Fm-3m cell shows
// "SG:" and "Cell:" where they fit and drops them where they do not; the supercells, colour
// filters, rotation references, the rotation rows and "Stop Rotation" do what their items say.
#include "ui/mainframe/ViewportBar.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "MenuLabels.h"
#include "ViewportFixture.h"
#include "actions/events/BuildCommandsEvents.h"
#include "actions/events/CameraEvents.h"
#include "actions/events/ResultEvents.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/SceneRotation.h"
#include "scene/contexts/SceneRotationComponent.h"
#include "history/UndoHistory.h"
#include "ui/mainframe/Icons.h"

using namespace Tolmerand::UI;
using dialog_test::Payloads;
using viewport_test::ViewportFrame;

namespace {

std::string barLabel(const char* icon, const char* id) { return fmt::format("{:s}##{:s}", icon, id); }

bool enabled(const std::vector<MenuItem>& items, const char* label)
{
    const MenuItem* item = findMenuItem(items, label);
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr && item->enabled;
}

} // namespace

TEST(ViewportBar, WithoutACellNothingPeriodicIsOfferedAndWithFm3mTheSpaceGroupIsShown)
{
    struct Case {
        const char* what;
        bool fm3m;
        std::size_t references;
        const char* spaceGroup;
    };
    for (const Case& c : {Case{"no cell", false, 2, ""}, Case{"Fm-3m", true, 3, "F m -3 m (No. 225)"}}) {
        ViewportFrame f;
        Payloads<GrowStructureEvent> grows;
        grows.bind(f.dispatcher);
        if (c.fm3m)
            f.setFm3m();
        const ViewportBarInfo info = readViewportBar(*f.structure);
        EXPECT_EQ(info.periodic, c.fm3m) << c.what;
        EXPECT_EQ(info.spaceGroup, c.spaceGroup) << c.what;
        EXPECT_EQ(rotationReferenceLabels(info.periodic).size(), c.references) << c.what;
        EXPECT_EQ(fillPopupItems(f.context, *f.entry).empty(), !c.fm3m) << c.what;
        const std::vector<MenuItem> view = viewPopupItems(f.context, *f.entry);
        EXPECT_EQ(enabled(view, "… along a"), c.fm3m) << c.what;
        EXPECT_EQ(enabled(view, "… along −c"), c.fm3m) << c.what;
        EXPECT_TRUE(enabled(view, "… along −z")) << c.what;

        // The Expand button posts only with the cell (hovering finds it either way).
        f.frame();
        f.frame();
        ImVec2 at;
        ASSERT_TRUE(f.hoverBarItem(barLabel(Icon::kPlusCircle, "ViewportBarExpand").c_str(), at)) << c.what;
        f.clickAt(at);
        f.deliver();
        ASSERT_EQ(grows.received.size(), c.fm3m ? 1u : 0u) << c.what;
        if (c.fm3m) {
            EXPECT_EQ(grows.received[0].name, "Grow Structure");
            EXPECT_EQ(grows.received[0].adjustView, 1);
            EXPECT_TRUE(grows.received[0].atoms.empty());
        }
    }
}

// The space group and cell stand at the bar's right end in a wide window; in a narrower one the
// cell text is shortened with "…", then only the space group is left, and with no room at all
// nothing, never running into the buttons.
TEST(ViewportBar, TheSpaceGroupAndCellTextIsShortenedBeforeItIsDropped)
{
    ViewportFrame f(1280.0f);
    f.setFm3m();
    f.frame();
    const ViewportBarInfo info = readViewportBar(*f.structure);
    ASSERT_FALSE(info.cell.empty());
    const float full = barInfoWidth(info);
    const float cell = ImGui::CalcTextSize(info.cell.c_str()).x;
    const std::string ellipsis = "\u2026";
    const auto endsShortened = [&](const std::string& text) {
        return text.size() > ellipsis.size() && text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    };
    struct Case {
        const char* what;
        float available;
        bool group, cellWhole, cellShortened;
    };
    for (const Case& c : {Case{"room for all", full + 1.0f, true, true, false},
                          Case{"the cell cut", full - cell * 0.5f, true, false, true},
                          Case{"the space group alone", full - cell, true, false, false},
                          Case{"no room", 4.0f, false, false, false}}) {
        const BarInfoText text = fitBarInfo(info, c.available);
        EXPECT_EQ(!text.spaceGroup.empty(), c.group) << c.what;
        EXPECT_EQ(text.cell == info.cell, c.cellWhole) << c.what;
        EXPECT_EQ(endsShortened(text.cell), c.cellShortened) << c.what << ": " << text.cell;
        EXPECT_LE(text.width, c.available) << c.what;
    }

    // Drawn in a narrow window, the text stays right of the six buttons.
    for (const float width : {1280.0f, 560.0f}) {
        ViewportFrame narrow(width);
        narrow.setFm3m();
        ImGui::GetIO().MousePos = ImVec2(-100, -100);
        narrow.frame();
        narrow.frame();
        ImGuiWindow* w = narrow.imguiWindow();
        ASSERT_NE(w, nullptr);
        const ImGuiStyle& style = ImGui::GetStyle();
        const float buttonsEnd =
            w->Pos.x + style.ItemSpacing.x + 6.0f * (1.5f * narrow.window->toolButtonSize.x + style.ItemSpacing.x);
        int right = 0;
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (v.pos.y > w->Pos.y + w->Size.y - 30.0f && v.pos.x > buttonsEnd + 10.0f) {
                ++right;
                EXPECT_LE(v.pos.x, w->Pos.x + w->Size.x + 3.0f) << width;   // a glyph quad may pass its advance
            }
        EXPECT_GT(right, 60) << "text at the bar's right end at " << width << " px";
    }
}

TEST(ViewportBar, SupercellsAreLabelledWithTheMultiplicationSignAndFillTheirRange)
{
    EXPECT_EQ(supercellLabel(2, 1, 1), "2 \u00D7 1 \u00D7 1 Supercell");
    ViewportFrame f;
    f.setFm3m();
    Payloads<FillCellRangeEvent> fills;
    fills.bind(f.dispatcher);
    const std::vector<MenuItem> items = fillPopupItems(f.context, *f.entry);
    const MenuItem* group = findMenuItem(items, "N \u00D7 1 \u00D7 1 Supercell");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(menuLabels(group->children),
              (std::vector<std::string>{"2 × 1 × 1 Supercell", "3 × 1 × 1 Supercell", "4 × 1 × 1 Supercell"}));
    struct Case {
        const char* label;
        std::array<float, 6> range;
        std::uint8_t recentre;
    };
    for (const Case& c : {Case{"2 × 1 × 1 Supercell", {0, 0, 0, 2, 1, 1}, 1}, Case{"1 × 3 × 3 Supercell", {0, 0, 0, 1, 3, 3}, 1},
                          Case{"4 × 4 × 4 Supercell", {0, 0, 0, 4, 4, 4}, 1}, Case{"Fill Unit Cell", {0, 0, 0, 1, 1, 1}, 0}}) {
        const MenuItem* item = findMenuItem(items, c.label);
        ASSERT_NE(item, nullptr) << c.label;
        item->action();
        f.deliver();
        ASSERT_FALSE(fills.received.empty()) << c.label;
        EXPECT_EQ(fills.received.back().range, c.range) << c.label;
        EXPECT_EQ(fills.received.back().addBonds, 1) << c.label;
        EXPECT_EQ(fills.received.back().adjustView, c.recentre) << c.label;
    }
}

// Re-choosing the current deficiency filter records nothing; "Negative Colors" toggles against
// Normal Vision and records each time.
TEST(ViewportBar, ColorFiltersRecordACameraStepOnlyWhenTheyChangeAndNegativeToggles)
{
    ViewportFrame f;
    Payloads<RecordUndoStepEvent> steps;
    steps.bind(f.dispatcher);
    const entt::entity camera = getActiveCamera(*f.structure);
    ASSERT_NE(camera, entt::null);
    const auto choose = [&](const char* label) {
        const std::vector<MenuItem> items = perceptionPopupItems(f.context, *f.entry);
        const MenuItem* item = findMenuItem(items, label);
        ASSERT_NE(item, nullptr) << label;
        item->action();
        f.deliver();
    };
    struct Step {
        const char* label;
        int filter;
        std::size_t steps;
    };
    for (const Step& s : {Step{"Normal Vision", 0, 0}, Step{"Protanopia Simulation", 3, 1}, Step{"Protanopia Simulation", 3, 1},
                          Step{"Negative Colors", 16, 2}, Step{"Negative Colors", 0, 3}}) {
        choose(s.label);
        EXPECT_EQ(CameraEntity(f.structure.get(), camera).getColorFilter(), s.filter) << s.label;
        EXPECT_EQ(steps.received.size(), s.steps) << s.label;
    }
    for (const RecordUndoStepEvent& step : steps.received) {
        EXPECT_EQ(step.kind, static_cast<std::uint16_t>(SnapshotKind::Cameras));
        EXPECT_EQ(step.advance, 1);
    }
    const std::vector<MenuItem> items = perceptionPopupItems(f.context, *f.entry);
    EXPECT_TRUE(findMenuItem(items, "Normal Vision")->checked);
    EXPECT_EQ(findMenuItem(items, "ACES Tone Map (Narkowicz 2015)")->tooltip, "Simulates an ACES filmic tone mapping.");
}

TEST(ViewportBar, RotationReferencesStayWithinTheOffersAndStopRotationResetsTheRecord)
{
    struct Case {
        int index;
        bool periodic;
        std::uint8_t stored;
    };
    for (const Case& c : {Case{3, true, 2}, Case{2, true, 2}, Case{2, false, 1}, Case{-1, false, 0}, Case{1, false, 1}})
        EXPECT_EQ(clampRotationReference(c.index, c.periodic), c.stored) << c.index << " " << c.periodic;
    Scene::SceneRotationComponent rotation;
    rotation.speed[0] = 30.0f;
    rotation.speed[1] = -15.0f;
    rotation.enabled[1] = true;
    rotation.enabled[2] = false;
    rotation.axes = 2;
    rotation.paused = true;
    stopRotation(rotation);
    // The record's defaults: a later speed on any row turns at once, without its switch first.
    EXPECT_EQ(rotation.speed[0] + rotation.speed[1] + rotation.speed[2], 0.0f);
    EXPECT_TRUE(rotation.enabled[0]);
    EXPECT_TRUE(rotation.enabled[1]);
    EXPECT_TRUE(rotation.enabled[2]);
    EXPECT_EQ(rotation.axes, 0);
    EXPECT_FALSE(rotation.paused);
}

namespace {

// Where a structure point lands on the screen: normalised device x (times the aspect, so that
// both directions share one scale) and y.
std::array<float, 2> onScreen(const CameraEntity& camera, const std::array<float, 3>& p)
{
    std::array<float, 2> out{0.0f, 0.0f};
    camera.withLockedData([&](const Scene::CameraData& c) {
        const float* m = c.modelViewProjection;
        const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        out[0] = c.aspect * (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]) / w;
        out[1] = (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]) / w;
    });
    return out;
}

} // namespace

// Each row of the rotation popup turns the view about the axis it names, with camera axes: the
// X row about the screen's horizontal axis (a point right of the centre stays where it is, one
// above it moves towards the centre), the Y row about the vertical one, the Z row in the screen
// plane (both keep their distance from the centre).
TEST(ViewportBar, RotationRowsTurnAboutTheAxesTheyName)
{
    ViewportFrame f;
    const CameraEntity camera(f.structure.get(), getActiveCamera(*f.structure));
    // Points 2 Å from the rotation centre along x and y; screen positions relative to the centre's.
    const std::array<float, 3> c = camera.queryVector3([](const Scene::CameraData& d) {
        return std::array<float, 3>{d.rotationCenter[0], d.rotationCenter[1], d.rotationCenter[2]};
    });
    const std::array<float, 3> right{c[0] + 2.0f, c[1], c[2]}, up{c[0], c[1] + 2.0f, c[2]};
    const auto relative = [&](const std::array<float, 3>& p) {
        const std::array<float, 2> a = onScreen(camera, p), o = onScreen(camera, c);
        return std::array<float, 2>{a[0] - o[0], a[1] - o[1]};
    };
    for (int row = 0; row < 3; ++row) {
        camera.setRotation(Mat3f{});
        const std::array<float, 2> r0 = relative(right), u0 = relative(up);
        ASSERT_GT(r0[0], 0.05f) << "+x lies right of the centre";
        ASSERT_LT(u0[1], -0.05f) << "+y lies above the centre (clip y points down)";
        {
            std::unique_lock hold(f.structure->lock);
            Scene::SceneRotationComponent& rotation = getSceneRotation(*f.structure);
            rotation = Scene::SceneRotationComponent{};
            rotation.speed[rotationAxisOfRow(row)] = 60.0f;   // one degree a step
        }
        for (int step = 0; step < 40; ++step)
            stepSceneRotation(f.structure);
        const std::array<float, 2> r1 = relative(right), u1 = relative(up);
        const auto length = [](const std::array<float, 2>& v) { return std::hypot(v[0], v[1]); };
        switch (row) {
        case 0:
            EXPECT_NEAR(r1[0], r0[0], 1e-4f) << "X-rotation";
            EXPECT_NEAR(r1[1], r0[1], 1e-4f) << "X-rotation";
            EXPECT_LT(length(u1), 0.9f * length(u0)) << "X-rotation";
            break;
        case 1:
            EXPECT_NEAR(u1[0], u0[0], 1e-4f) << "Y-rotation";
            EXPECT_NEAR(u1[1], u0[1], 1e-4f) << "Y-rotation";
            EXPECT_LT(length(r1), 0.9f * length(r0)) << "Y-rotation";
            break;
        default:
            EXPECT_NEAR(length(r1), length(r0), 1e-3f) << "Z-rotation";
            EXPECT_NEAR(length(u1), length(u0), 1e-3f) << "Z-rotation";
            EXPECT_GT(std::abs(r1[1] - r0[1]), 0.05f) << "Z-rotation";
        }
    }
}

// The crystal directions turn the active camera by the cell's rotation, the Cartesian ones by
// their fixed rows; the perspective item switches away from the current projection.
TEST(ViewportBar, ViewItemsPostTheirRotationsAndTheOppositeProjection)
{
    ViewportFrame f;
    f.setFm3m();
    Payloads<ViewAlongAxisEvent> views;
    Payloads<SetProjectionEvent> projections;
    views.bind(f.dispatcher);
    projections.bind(f.dispatcher);
    const std::vector<MenuItem> items = viewPopupItems(f.context, *f.entry);
    findMenuItem(items, "… along −x")->action();
    findMenuItem(items, "… along c")->action();
    findMenuItem(items, "Perspective")->action();
    f.deliver();
    ASSERT_EQ(views.received.size(), 2u);
    const float minusX[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(views.received[0].rotation[i], minusX[i]) << i;
    EXPECT_EQ(views.received[0].camera, kNullCameraEntity);
    // Along c of a cubic cell the view is the identity.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(views.received[1].rotation[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
    ASSERT_EQ(projections.received.size(), 1u);
    EXPECT_EQ(projections.received[0].type, 1u);   // the new camera is orthographic
    EXPECT_FALSE(findMenuItem(items, "Perspective")->checked);
    EXPECT_EQ(findMenuItem(items, "Perspective")->shortcut, "F3");
}
