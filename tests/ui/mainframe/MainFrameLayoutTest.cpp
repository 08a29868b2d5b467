// The frame windows' geometry: sidebar width by scale, the file tab bar's height, the dock
// space below and right of both, and the default layout's node rectangles.
#include "ui/mainframe/ImGuiLayerDockspace.h"
#include "ui/mainframe/ImGuiLayerMainFrame.h"
#include "ui/mainframe/ImGuiLayerToolBar.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <QString>        // the logged text
#include <QtGlobal>       // qInstallMessageHandler
#include <unistd.h>       // getpid

#include <algorithm>    // sort, adjacent_find
#include <cmath>        // abs
#include <filesystem>   // the layout files
#include <fstream>      // writing them
#include <iterator>     // reading them
#include <optional>     // a case without a file
#include <sstream>      // the saved layout's lines
#include <string_view>  // strip names

#include "MainFrameFixture.h"
#include "imgui_ext/DockLayout.h"

using namespace Tolmerand::UI;
using mainframe_test::Frame;
using mainframe_test::Gui;

TEST(MainFrameLayout, SidebarAndTabStripSizes)
{
    EXPECT_FLOAT_EQ(sidebarGeometry(1.5f).width, 54.0f);
    EXPECT_FLOAT_EQ(sidebarGeometry(1.5f).button.y, 54.0f);
    EXPECT_FLOAT_EQ(sidebarGeometry(1.0f).width, 36.0f);
    EXPECT_FLOAT_EQ(toolBarHeight(16.0f, 3.0f), 30.0f);
}

TEST(MainFrameLayout, DockSpaceStartsRightOfTheSidebarAndBelowTheTabStrip)
{
    Gui gui;
    Frame f;
    dockLayout().clear();
    f.layers.addPendingLayer(std::make_unique<ImGuiLayerDockspace>(&f.layers, f.context));
    f.context.sidebarSize[0] = 36;
    f.context.toolBarSize[1] = 30;
    gui.frame(f.layers);
    const ImGuiWindow* window = ImGui::FindWindowByName("DockspaceWindow");
    ASSERT_NE(window, nullptr);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    EXPECT_FLOAT_EQ(window->Pos.x, viewport->WorkPos.x + 36);
    EXPECT_FLOAT_EQ(window->Pos.y, viewport->WorkPos.y + 30);
    EXPECT_FLOAT_EQ(window->Size.x, viewport->WorkSize.x - 36);
    EXPECT_FLOAT_EQ(window->Size.y, viewport->WorkSize.y - 30);
    EXPECT_TRUE(dockLayout().hasLayout(f.context.dockSpaceId));
    dockLayout().clear();
}

namespace {

std::vector<std::string> warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text.toStdString());
}

} // namespace

// "UI.ini" comes from the user: a damaged or cut section gets the default layout and a warning in
// the log, a missing file or section the default layout without one, and a changed layout saved
// earlier is kept as it is.
TEST(MainFrameLayout, TheLayoutFileGivesTheSavedLayoutOrTheDefaultOne)
{
    const ImGuiID dockSpaceId = [] {
        Gui gui;
        ImGui::NewFrame();
        const ImGuiID id = ImGui::GetID("Dockspace");   // at the top level, as the window computes it
        ImGui::EndFrame();
        return id;
    }();
    const std::string saved = [&] {
        buildDefaultDockLayout(dockSpaceId, ImVec2(1000, 800));
        DockLayout layout = dockLayout();
        dockLayout().clear();
        (void)layout.moveSplitter(0, 500);
        return "[QuorvinDock][Dockspace]\n" + layout.settingsText();
    }();
    struct Case {
        const char* what;
        std::optional<std::string> file;   // none: no file at all
        bool warned;
        bool keptSaved;
    };
    const std::string nodesOnly = saved.substr(0, saved.find("Window="));
    const std::vector<Case> cases = {
        {"no file", std::nullopt, false, false},
        {"an empty file", "", false, false},
        {"other sections only", "[Window][Debug##Default]\nPos=60,60\nSize=400,400\n", false, false},
        {"the saved layout", saved, false, true},
        {"garbage in the section", "[QuorvinDock][Dockspace]\nNode=0,\x01\xff\nWindow=9,###A\n", true, false},
        {"a section cut after its first node", saved.substr(0, saved.find("Node=1")), true, false},
        {"nodes without the central one", [&] {
             std::string t = nodesOnly;
             for (std::size_t at = t.find(",1\n"); at != std::string::npos; at = t.find(",1\n"))
                 t.replace(at, 3, ",0\n");
             return t;
         }(), true, false},
        {"an endless line", "[QuorvinDock][Dockspace]\nNode=0," + std::string(200000, '9') + "\n", true, false},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quorvin-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "UI.ini";
        std::filesystem::remove(file);
        if (c.file) {
            std::ofstream out(file, std::ios::binary);
            out << *c.file;
        }
        warnings.clear();
        dockLayout().clear();
        {
            Gui gui;
            Frame f;
            auto dockspace = std::make_unique<ImGuiLayerDockspace>(&f.layers, f.context);
            dockspace->layoutFile = file.string();
            f.layers.addPendingLayer(std::move(dockspace));
            gui.frame(f.layers);
            gui.frame(f.layers);
            const DockLayout& layout = dockLayout();
            ASSERT_TRUE(layout.hasLayout(f.context.dockSpaceId)) << c.what;
            const int navigator = layout.nodeOfWindow("###Navigator");
            EXPECT_NE(navigator, layout.centralNode()) << c.what << ": the default or the saved layout";
            EXPECT_EQ(layout.nodeOfWindow("###BVS"), layout.nodeOfWindow("###CShM")) << c.what;
            const float ratio = layout.nodes()[0].ratio;
            EXPECT_EQ(std::abs(ratio - 0.225f) > 0.01f, c.keptSaved) << c.what << ": ratio " << ratio;
            // What the interface writes back (it saves the GUI's settings text): a sound section
            // from now on.
            const std::string written = ImGui::SaveIniSettingsToMemory();
            EXPECT_NE(written.find("[QuorvinDock][Dockspace]\nNode=0,"), std::string::npos) << c.what;
        }
        EXPECT_EQ(!warnings.empty(), c.warned) << c.what << ": " << (warnings.empty() ? "" : warnings.front());
    }
    qInstallMessageHandler(previous);
    dockLayout().clear();
    std::filesystem::remove_all(dir);
}

TEST(MainFrameLayout, DefaultLayoutSplitsAndTable)
{
    buildDefaultDockLayout(77, ImVec2(1000, 800));
    DockLayout layout = dockLayout();
    dockLayout().clear();
    layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
    const auto rect = [&](const char* id) {
        const DockNode& node = layout.nodes()[layout.nodeOfWindow(id)];
        return std::make_pair(node.pos, node.size);
    };
    const auto [luPos, luSize] = rect("###Navigator");
    const auto [ldPos, ldSize] = rect("###Inspector");
    const auto [ruPos, ruSize] = rect("###Atoms");
    const auto [rdPos, rdSize] = rect("###BVS");
    const auto [bPos, bSize] = rect("###Console");
    // Each split leaves the splitter's width between its two parts.
    const float gap = DockLayout::kSplitterWidth;
    EXPECT_NEAR(luSize.x, 0.225f * 1000, gap);            // 22.5 % of the width
    EXPECT_NEAR(ldSize.y, 0.55f * 800, gap);              // 55 % of the column below
    EXPECT_FLOAT_EQ(ldPos.y, luSize.y + gap);
    EXPECT_NEAR(ruSize.x, 0.30f * 775, gap);              // 30 % of the rest
    EXPECT_FLOAT_EQ(ruPos.x + ruSize.x, 1000);
    EXPECT_NEAR(rdSize.y, 0.40f * 800, gap);
    EXPECT_NEAR(bSize.y, 0.333f * 800, gap);
    EXPECT_FLOAT_EQ(bPos.x, luSize.x + gap);
    EXPECT_EQ(layout.nodeOfWindow("###Previews"), layout.nodeOfWindow("###Navigator"));
    EXPECT_EQ(layout.nodeOfWindow("###Metadata"), layout.nodeOfWindow("###Inspector"));
    for (const char* id : {"###Bonds", "###BondAngles"})
        EXPECT_EQ(layout.nodeOfWindow(id), layout.nodeOfWindow("###Atoms")) << id;
    for (const char* id : {"###CShM", "###CHN", "###VSA"})
        EXPECT_EQ(layout.nodeOfWindow(id), layout.nodeOfWindow("###BVS")) << id;
    // Windows outside the table, such as the scene viewports, go to the central node.
    const int central = layout.centralNode();
    EXPECT_EQ(layout.nodeOfWindow("###SceneViewport1"), central);
    const DockNode& c = layout.nodes()[central];
    EXPECT_FLOAT_EQ(c.pos.x, bPos.x);
    EXPECT_FLOAT_EQ(c.pos.x + c.size.x + gap, ruPos.x);
    EXPECT_FLOAT_EQ(c.pos.y + c.size.y + gap, bPos.y);
}

// Each leaf draws its own tab strip at its own place: two nodes of the default layout once had
// one id, so the central node's viewport tabs were drawn in the strip of the analysis windows.
// A layout saved by such a version, with the ids repeated, must draw its strips apart as well.
TEST(MainFrameLayout, EveryNodeDrawsItsOwnTabStrip)
{
    buildDefaultDockLayout(77, ImVec2(1000, 800));
    DockLayout built = dockLayout();
    dockLayout().clear();
    std::vector<std::uint32_t> ids;
    for (const DockNode& node : built.nodes())
        ids.push_back(node.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two nodes share an id";

    DockLayout saved;
    {
        std::string text = built.settingsText();
        // Give the central node the id of the analysis windows' node, as older layouts have it.
        const std::uint32_t rdId = built.nodes()[built.nodeOfWindow("###BVS")].id;
        const std::uint32_t centralId = built.nodes()[built.centralNode()].id;
        const auto listed = [](std::uint32_t id) {  // appended: "," + std::string warns in GCC 12 at -O3
            std::string entry = ",";
            entry += std::to_string(id);
            entry += ',';
            return entry;
        };
        const std::string from = listed(centralId);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), listed(rdId));
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            saved.readSettingsLine(line);
        saved.finishSettingsRead();
        ASSERT_TRUE(saved.loadedFromSettings());
    }

    for (DockLayout* layout : {&built, &saved}) {
        Gui gui;
        layout->layout(ImVec2(0, 0), ImVec2(1000, 800));
        const std::vector<const char*> names = {"BVS###BVS", "Quartz###SceneViewport1"};
        for (int i = 0; i < 3; ++i) {
            ImGui::NewFrame();
            layout->beginFrame();
            layout->drawTabStrips();
            for (const char* name : names) {
                (void)layout->beginDockable(name, nullptr, 0);
                layout->endDockable();
            }
            ImGui::Render();
        }
        // The tab bars drawn in the last frame, by their top left corners.
        std::vector<std::pair<float, float>> strips;
        for (int k = 0; k < GImGui->TabBars.GetMapSize(); ++k)
            if (const ImGuiTabBar* bar = GImGui->TabBars.TryGetMapData(k); bar != nullptr && bar->CurrFrameVisible == GImGui->FrameCount)
                strips.emplace_back(bar->BarRect.Min.x - 4, bar->BarRect.Min.y - 2);
        std::sort(strips.begin(), strips.end());
        const DockNode& rd = layout->nodes()[layout->nodeOfWindow("###BVS")];
        const DockNode& central = layout->nodes()[layout->centralNode()];
        std::vector<std::pair<float, float>> expected = {{rd.pos.x, rd.pos.y}, {central.pos.x, central.pos.y}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(strips, expected) << (layout == &built ? "built" : "saved");
    }
}
