// Tool dialogs and the window list, drawn frame by frame in a Dear ImGui context without
// a renderer: callbacks, closing, the pending list and the size rule.
#include "ui/ToolDialog.h"

#include "app/dialogs/ReleaseNotesDialog.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

using namespace Tolmerand::UI;

namespace {

// Drives tool dialogs through an ImGuiLayerStack and checks the order of their callbacks, how many
// windows the stack holds and what size they take. Each Gui owns one ImGui context, and its
// frame() lets the stack draw its windows between NewFrame and Render. The callback tests bind a
// dialog before handing it over, then keep a raw pointer to set trigger flags between two frames.
// Where a test uses both, the Gui is declared before the stack, so the dialogs are destroyed while
// the context still exists.
class Gui
{
public:
    Gui()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        // With no ini name ImGui neither loads nor saves window settings, so no run inherits
        // positions or sizes from an earlier one.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels makes ImGui build its font atlas, which has to exist before
        // NewFrame when no renderer backend sets it up; the pixels themselves go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Gui() { ImGui::DestroyContext(context_); }

    void frame(ImGuiLayerStack& layers)
    {
        ImGui::NewFrame();
        layers.drawLayers();
        ImGui::Render();
    }

private:
    ImGuiContext* context_;
};

struct Calls
{
    std::vector<std::string> log;
    // The callbacks capture this object's address, so it must stay in place for as long as the
    // dialog may call them.
    void bind(ToolDialog& dialog)
    {
        dialog.onInit = [this] { log.push_back("init"); };
        dialog.onContent = [this] { log.push_back("content"); };
        dialog.onOk = [this] { log.push_back("ok"); };
        dialog.onCancel = [this] { log.push_back("cancel"); };
        dialog.onThird = [this] { log.push_back("third"); };
        dialog.onClose = [this] { log.push_back("close"); };
    }
};

} // namespace

TEST(ToolDialog, TitleAndDefaults)
{
    ImGuiLayerStack layers;
    ToolDialog dialog(&layers, 26);
    EXPECT_EQ(dialog.windowName, "Dialog###DialogId");
    dialog.setTitle("Determine Bonds", "###DetermineBonds");
    // ImGui derives the window's identity from the part after "###", so the visible title can
    // change without the window losing its state.
    EXPECT_EQ(dialog.windowName, "Determine Bonds###DetermineBonds");
    EXPECT_EQ(dialog.drawOrder, 100);
    EXPECT_TRUE(dialog.visible);
    EXPECT_EQ(dialog.okText, "\xEF\x81\x98 OK");
    EXPECT_FLOAT_EQ(dialog.size.x, 575.0f);
    EXPECT_FLOAT_EQ(dialog.size.y, 350.0f);
}

TEST(ToolDialog, TriggersCloseInTheirFrameAndRunTheirCallbacks)
{
    struct Case
    {
        const char* name;
        void (*arm)(ToolDialog&);
        std::vector<std::string> lastFrame;  // calls of the frame that armed the trigger
        bool closes;
    };
    const Case cases[] = {
        {"ok", [](ToolDialog& d) { d.triggerOk = true; }, {"content", "ok", "close"}, true},
        {"cancel", [](ToolDialog& d) { d.triggerCancel = true; }, {"content", "cancel", "close"}, true},
        {"third stays open", [](ToolDialog& d) { d.showThird = true; d.triggerThird = true; }, {"content", "third"}, false},
        {"done from content", [](ToolDialog& d) { d.done = true; }, {"content", "close"}, true},
    };
    for (const Case& c : cases) {
        Gui gui;
        ImGuiLayerStack layers;
        Calls calls;
        auto owned = std::make_unique<ToolDialog>(&layers, 1);
        ToolDialog* dialog = owned.get();
        calls.bind(*dialog);
        layers.addPendingLayer(std::move(owned));
        gui.frame(layers);
        EXPECT_EQ(calls.log, (std::vector<std::string>{"init", "content"})) << c.name;
        calls.log.clear();
        c.arm(*dialog);
        gui.frame(layers);
        // Content runs before the trigger is answered, so "ok" logs content, ok, close within one
        // frame. Setting done gives close alone, with neither ok nor cancel.
        EXPECT_EQ(calls.log, c.lastFrame) << c.name;
        EXPECT_EQ(layers.size(), c.closes ? 0u : 1u) << c.name;
        // Only a dialog that stayed open may be read here, since the stack has dropped the closed
        // ones and the raw pointer would dangle. The flag back at false shows that one trigger
        // gives one call.
        if (!c.closes) {
            EXPECT_FALSE(dialog->triggerThird) << c.name;
        }
    }
}

TEST(ToolDialog, SkipFramesDelaysInitAndDrawing)
{
    Gui gui;
    ImGuiLayerStack layers;
    Calls calls;
    auto owned = std::make_unique<ToolDialog>(&layers, 1);
    owned->skipFrames = 2;
    calls.bind(*owned);
    layers.addPendingLayer(std::move(owned));
    gui.frame(layers);
    gui.frame(layers);
    EXPECT_TRUE(calls.log.empty());
    gui.frame(layers);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"init", "content"}));
}

TEST(ToolDialog, WindowsOpenedWhileDrawingJoinTheNextFrame)
{
    Gui gui;
    ImGuiLayerStack layers;
    int childContent = 0;
    auto opener = std::make_unique<ToolDialog>(&layers, 1);
    ToolDialog* first = opener.get();
    first->onContent = [&] {
        // Only the opener is held in the first frame, so it adds one child; from then on size() is
        // 2 and no second child follows.
        if (layers.size() == 1) {
            auto child = std::make_unique<ToolDialog>(&layers, 2);
            child->setTitle("Child", "###Child");
            child->onContent = [&] { ++childContent; };
            layers.addPendingLayer(std::move(child));
        }
    };
    layers.addPendingLayer(std::move(opener));
    gui.frame(layers);
    EXPECT_EQ(childContent, 0);
    // The count includes the child that is still pending, although its content has not run yet.
    EXPECT_EQ(layers.size(), 2u);
    gui.frame(layers);
    EXPECT_EQ(childContent, 1);
    EXPECT_TRUE(layers.holds(first));
}

TEST(ToolDialog, SizeRule)
{
    Gui gui;
    ImGui::NewFrame();
    // Read inside a frame because NewFrame sets the current font. With a font size of 13, h is 21
    // and the height without rows is 37 * 2.25 + 1 + 33 = 117.25.
    const float f = ImGui::GetFontSize();
    const float h = f + 8.0f;
    const ImVec2 none = toolDialogSize(false, 650.0f, 0.0f);
    EXPECT_FLOAT_EQ(none.x, 650.0f);
    EXPECT_FLOAT_EQ(none.y, (h + 16.0f) * 2.25f + 1.0f + (f + 20.0f));
    const ImVec2 rows = toolDialogSize(false, 500.0f, 12.5f);
    // Gaps number one less than rows, also for fractions: at h = 21, 12.5 rows add 262.5 and 11.5
    // gaps of 16 add 184.
    EXPECT_FLOAT_EQ(rows.y, none.y + 12.5f * h + 11.5f * 16.0f);
    uiScale().user = 2.0f;
    const ImVec2 scaled = toolDialogSize(true, 430.0f, 1.0f);
    // Put back before the checks, as the scale is state that outlives this call and would change
    // sizes computed later.
    uiScale().user = 0.0f;
    EXPECT_FLOAT_EQ(scaled.x, 860.0f);
    // The user scale doubles the width and the font part of a row, but not the 8 and 16 of spacing
    // nor the f + 20 term. At f = 13 this is 50 * 2.25 + 1 + 33 + 34 = 180.5; a single row adds no
    // gap.
    EXPECT_FLOAT_EQ(scaled.y, (2.0f * f + 8.0f + 16.0f) * 2.25f + 1.0f + (f + 20.0f) + 2.0f * f + 8.0f);
    ImGui::Render();
}

TEST(ReleaseNotesDialog, OpensOneDialogPerAnswerAndClosesOnItsButton)
{
    Gui gui;
    ImGuiLayerStack layers;
    const ReleaseNotes notes{"v2026.11.1", "2027.1.1", "(2027-01-31)", "Faster.", "https://quorvin.example/get"};
    ReleaseNotesDialog* dialog = openReleaseNotesDialog(layers, notes);
    // The same notes again still open a second dialog: an open one is not reused.
    openReleaseNotesDialog(layers, notes);
    EXPECT_EQ(layers.size(), 2u);
    EXPECT_EQ(dialog->windowName, "Quorvin Update Available###ShowRelease");
    EXPECT_EQ(dialog->okText, "\xEF\x80\x8D Close");
    EXPECT_FALSE(dialog->showCancel);
    gui.frame(layers);
    // The expected size depends on the current font, so it is computed in a frame of its own that
    // draws no dialog.
    ImGui::NewFrame();
    const ImVec2 base = toolDialogSize(false, 650.0f, 0.0f);
    ImGui::Render();
    EXPECT_FLOAT_EQ(dialog->size.x, 650.0f);
    EXPECT_FLOAT_EQ(dialog->size.y, base.y + 200.0f);
    dialog->triggerOk = true;
    gui.frame(layers);
    EXPECT_EQ(layers.size(), 1u);
}
