// The Application's start-up windows: each of the 20 made once by its own class, listed at once
// in the fixed order with its kind and draw order, before the first window pass.
#include "app/Application.h"

#include <gtest/gtest.h>

#include "actions/ApplicationFixture.h"
#include "ui/core/ImGuiLayerKind.h"
#include "ui/core/ProgressPopup.h"
#include "ui/inspector/ImGuiLayerInspector.h"
#include "ui/mainframe/ImGuiLayerDockspace.h"

using namespace Tolmerand::UI;

namespace {

class ApplicationWindows : public ApplicationFixture {};

} // namespace

TEST_F(ApplicationWindows, ListsTheTwentyStartUpWindowsOnceInTheirOrder)
{
    ImGuiLayerStack& layers = app->userInterface.layers;
    EXPECT_EQ(layers.size(), 20u) << "one window per start-up kind, none made twice";
    struct Row {
        ImGuiLayerKind kind;
        int drawOrder;
    };
    const Row rows[] = {{ImGuiLayerKind::MainFrame, 5},        {ImGuiLayerKind::MainMenu, 10},
                        {ImGuiLayerKind::ToolBar, 15},         {ImGuiLayerKind::ImportingFiles, 997},
                        {ImGuiLayerKind::LoadingFiles, 998},   {ImGuiLayerKind::SavingFiles, 994},
                        {ImGuiLayerKind::Calculating, 995},
                        {ImGuiLayerKind::Dockspace, 20},       {ImGuiLayerKind::Navigator, 97},
                        {ImGuiLayerKind::Previews, 145},       {ImGuiLayerKind::Inspector, 49},
                        {ImGuiLayerKind::Metadata, 151},       {ImGuiLayerKind::AtomList, 96},
                        {ImGuiLayerKind::BondList, 101},       {ImGuiLayerKind::BondAngleList, 104},
                        {ImGuiLayerKind::BVS, 210},            {ImGuiLayerKind::CShM, 211},
                        {ImGuiLayerKind::CHN, 212},            {ImGuiLayerKind::VSA, 213},
                        {ImGuiLayerKind::StartupFocus, 31337}};
    std::uint64_t serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(kindNumber(row.kind));
        const ImGuiLayer* window = layers.firstOfKind(kindNumber(row.kind));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->drawOrder, row.drawOrder);
        EXPECT_TRUE(window->visible);
        EXPECT_FALSE(window->closeRequested);
        EXPECT_TRUE(layers.contains(window)) << "listed at once, not pending";
        EXPECT_EQ(window->serial, ++serial) << "made in the fixed order";
    }
    // The real windows, not placeholders: the popups count jobs, the Inspector is found by its
    // class, and the dock space keeps its layout in the interface's layout file.
    for (const std::uint32_t popup : {5u, 6u, 8u, 101u})
        EXPECT_NE(findProgressPopup(layers, popup), nullptr) << popup;
    EXPECT_TRUE(findProgressPopup(layers, 101u)->cancel) << "the calculation popup stops its jobs";
    EXPECT_NE(ImGuiLayerInspector::firstIn(layers), nullptr);
    auto* dockspace = static_cast<ImGuiLayerDockspace*>(layers.firstOfKind(kindNumber(ImGuiLayerKind::Dockspace)));
    EXPECT_EQ(dockspace->layoutFile, app->userInterface.iniPath);
}
