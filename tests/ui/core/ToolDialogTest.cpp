// Tool dialogs and the window list, drawn frame by frame in a Dear ImGui context without
// a renderer: callbacks, closing, the pending list and the size rule.
#include "ui/core/ToolDialog.h"

#include "app/dialogs/ReleaseNotesDialog.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace Tolmerand::UI;

namespace {

// Owns one Dear ImGui context for the length of a test. With no ini file, window positions and
// sizes cannot carry over from one test to the next.
class Gui
{
public:
    Gui()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels are not used. Asking for them builds the font atlas, which NewFrame()
        // requires when no renderer backend does it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Gui() { ImGui::DestroyContext(context_); }

    // Draws the whole window list once. Flags set on a dialog between two calls are acted on in
    // the second.
    void frame(ImGuiLayerStack& layers)
    {
        ImGui::NewFrame();
        layers.drawLayers();
        ImGui::Render();
    }

private:
    ImGuiContext* context_;
};

// Records the order in which a dialog runs its callbacks. They capture `this`, so the object must
// stay at the same address for as long as the dialog can call it.
struct Calls
{
    std::vector<std::string> log;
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
    // The name is the title followed by the id. Dear ImGui hashes only from "###" on, so a title
    // can change while the window keeps its identity.
    dialog.setTitle("Determine Bonds", "###DetermineBonds");
    EXPECT_EQ(dialog.windowName, "Determine Bonds###DetermineBonds");
    EXPECT_EQ(dialog.drawOrder, 100);
    EXPECT_TRUE(dialog.visible);
    EXPECT_EQ(dialog.okText, "\xEF\x81\x98 OK");
    EXPECT_FLOAT_EQ(dialog.size.x, 575.0f);
    EXPECT_FLOAT_EQ(dialog.size.y, 350.0f);
}

// Each case draws one quiet frame, arms a flag and draws again. The body is still drawn in the
// closing frame, then the trigger's callback runs, and onClose comes last.
TEST(ToolDialog, TriggersCloseInTheirFrameAndRunTheirCallbacks)
{
    struct Case
    {
        const char* name;
        void (*arm)(ToolDialog&);
        // `done` has no callback of its own, so its case lists onClose alone after the content.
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
        // The list takes ownership below, so this plain pointer is good only while the dialog
        // stays listed. After the second frame it is read only in the case that does not close.
        ToolDialog* dialog = owned.get();
        calls.bind(*dialog);
        layers.addPendingLayer(std::move(owned));
        gui.frame(layers);
        EXPECT_EQ(calls.log, (std::vector<std::string>{"init", "content"})) << c.name;
        calls.log.clear();
        c.arm(*dialog);
        gui.frame(layers);
        EXPECT_EQ(calls.log, c.lastFrame) << c.name;
        EXPECT_EQ(layers.size(), c.closes ? 0u : 1u) << c.name;
        if (!c.closes) {
            // The trigger has to be cleared once handled, or a dialog that stays open would run
            // onThird again in every later frame.
            EXPECT_FALSE(dialog->triggerThird) << c.name;
        }
    }
}

// With skipFrames at 2, frames one and two make no calls at all, and the third runs onInit and the
// first content together. A skipped frame therefore does not count as the initial one.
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
        // Only the opener is listed in the first frame, so exactly one child is made; from the
        // second frame on the size is 2 and the condition fails.
        if (layers.size() == 1) {
            auto child = std::make_unique<ToolDialog>(&layers, 2);
            child->setTitle("Child", "###Child");
            child->onContent = [&] { ++childContent; };
            layers.addPendingLayer(std::move(child));
        }
    };
    layers.addPendingLayer(std::move(opener));
    gui.frame(layers);
    // The child already counts in size() after the frame that added it, yet its content has not
    // run. Adding to the pending list leaves the list being drawn unchanged.
    EXPECT_EQ(childContent, 0);
    EXPECT_EQ(layers.size(), 2u);
    gui.frame(layers);
    EXPECT_EQ(childContent, 1);
    EXPECT_TRUE(layers.holds(first));
}

TEST(ToolDialog, SizeRule)
{
    Gui gui;
    // The font size is set by NewFrame(), so both the figures here and toolDialogSize() need an
    // open frame.
    ImGui::NewFrame();
    const float f = ImGui::GetFontSize();
    const float h = f + 8.0f;
    const ImVec2 none = toolDialogSize(false, 650.0f, 0.0f);
    EXPECT_FLOAT_EQ(none.x, 650.0f);
    // The height without rows: 2.25 times a row with its 16-pixel gap, one pixel, and a part of
    // font size plus 20.
    EXPECT_FLOAT_EQ(none.y, (h + 16.0f) * 2.25f + 1.0f + (f + 20.0f));
    const ImVec2 rows = toolDialogSize(false, 500.0f, 12.5f);
    // Rows add their heights plus the gaps between them, one fewer than the rows: 12.5 rows bring
    // 11.5 gaps.
    EXPECT_FLOAT_EQ(rows.y, none.y + 12.5f * h + 11.5f * 16.0f);
    uiScale().user = 2.0f;
    const ImVec2 scaled = toolDialogSize(true, 430.0f, 1.0f);
    // The scale is shared state that outlives this test, so it is put back before the checks.
    uiScale().user = 0.0f;
    EXPECT_FLOAT_EQ(scaled.x, 860.0f);
    // Scale 2 doubles the width and the font part of a row, but the 8 and 16 pixel paddings stay,
    // and so does the part of font size plus 20. The single row adds its height and no gap.
    EXPECT_FLOAT_EQ(scaled.y, (2.0f * f + 8.0f + 16.0f) * 2.25f + 1.0f + (f + 20.0f) + 2.0f * f + 8.0f);
    ImGui::Render();
}

TEST(ReleaseNotesDialog, OpensOneDialogPerAnswerAndClosesOnItsButton)
{
    Gui gui;
    ImGuiLayerStack layers;
    const ReleaseNotes notes{"v2026.11.1", "2027.1.1", "(2027-01-31)", "Faster.", "https://quorvin.example/get"};
    ReleaseNotesDialog* dialog = openReleaseNotesDialog(layers, notes);
    // A second call with the same notes lists a second dialog; it neither reuses nor replaces the
    // first.
    openReleaseNotesDialog(layers, notes);
    EXPECT_EQ(layers.size(), 2u);
    EXPECT_EQ(dialog->windowName, "Quorvin Update Available###ShowRelease");
    EXPECT_EQ(dialog->okText, "\xEF\x80\x8D Close");
    EXPECT_FALSE(dialog->showCancel);
    gui.frame(layers);
    ImGui::NewFrame();
    // The base size needs an open frame for its font size, so it is worked out in a frame of its
    // own after the dialog has been drawn and has set its size. The notes area adds 200 pixels to
    // it.
    const ImVec2 base = toolDialogSize(false, 650.0f, 0.0f);
    ImGui::Render();
    EXPECT_FLOAT_EQ(dialog->size.x, 650.0f);
    EXPECT_FLOAT_EQ(dialog->size.y, base.y + 200.0f);
    dialog->triggerOk = true;
    gui.frame(layers);
    // Confirming one dialog removes only that one, and the other stays listed.
    EXPECT_EQ(layers.size(), 1u);
}

namespace {

// A context with a 16-pixel default font and the Enter and Escape keys mapped, for the size
// rule's figures and the dialog's keys and buttons.
class KeyedGui
{
public:
    // These are indices into io.KeysDown, connected to Dear ImGui's own keys through KeyMap below.
    // They only need to be distinct and within that array.
    static constexpr int kEnter = 13;
    static constexpr int kEscape = 27;

    KeyedGui()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        ImFontConfig config;
        // The default font at 16 pixels makes a row 24 pixels high, which keeps the expected sizes
        // whole numbers.
        config.SizePixels = 16.0f;
        io.Fonts->AddFontDefault(&config);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~KeyedGui() { ImGui::DestroyContext(context_); }

    void frame(ImGuiLayerStack& layers)
    {
        ImGui::NewFrame();
        layers.drawLayers();
        ImGui::Render();
    }
    // Key down for one frame, released in the next.
    void tap(ImGuiLayerStack& layers, int key)
    {
        // A test sees the calls of both frames, so a dialog that survives the tap logs its content
        // twice.
        ImGui::GetIO().KeysDown[key] = true;
        frame(layers);
        ImGui::GetIO().KeysDown[key] = false;
        frame(layers);
    }
    // Hover, press and release each get a frame, since a button reacts to the release and must
    // have been under the pointer when pressed. A dialog closed by the click is gone when this
    // returns.
    void click(ImGuiLayerStack& layers, ImVec2 point)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = point;
        frame(layers);
        io.MouseDown[0] = true;
        frame(layers);
        io.MouseDown[0] = false;
        frame(layers);
    }

private:
    ImGuiContext* context_;
};

// A listed dialog with its calls recorded, drawn once.
ToolDialog* listedDialog(KeyedGui& gui, ImGuiLayerStack& layers, Calls& calls)
{
    auto owned = std::make_unique<ToolDialog>(&layers, 1);
    ToolDialog* dialog = owned.get();
    dialog->setTitle("Keys", "###Keys");
    calls.bind(*dialog);
    layers.addPendingLayer(std::move(owned));
    gui.frame(layers);
    // Drops onInit and the first content call, so the log starts empty for what the test does
    // next.
    calls.log.clear();
    return dialog;
}

// The button of the bottom row under the point, found by hovering across the dialog's last
// rows: answers which of the four columns (0 to 3) holds the button `label`, or −1.
int columnOf(KeyedGui& gui, ImGuiLayerStack& layers, ToolDialog& dialog, const std::string& label)
{
    ImGuiWindow* window = ImGui::FindWindowByName(dialog.windowName.c_str());
    if (window == nullptr)
        return -1;
    // The id is hashed from the label and the window's id stack, so it equals HoveredId only for a
    // button submitted directly in this window under exactly that label.
    const ImGuiID id = window->GetID(label.c_str());
    const float s = ImGui::GetStyle().ItemSpacing.x;
    const float w = (dialog.contentSize.x - 2.0f * s) / 4.0f;
    // Scans upward from the bottom edge at offsets 1, 3, up to 59 pixels, which is 30 heights with
    // four points each, or at most 120 frames. The mouse is never pressed, so the search triggers
    // no button.
    for (float y = window->Pos.y + window->Size.y - 1.0f; y > window->Pos.y + window->Size.y - 60.0f; y -= 2.0f)
        for (int column = 0; column < 4; ++column) {
            ImGui::GetIO().MousePos = ImVec2(window->Pos.x + column * (w + s) + 0.5f * w, y);
            // HoveredId is worked out anew while the widgets are submitted, so a frame has to be
            // drawn after each move of the mouse.
            gui.frame(layers);
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return column;
        }
    return -1;
}

} // namespace

TEST(ToolDialog, SizeRuleAtSixteenPixels)
{
    KeyedGui gui;
    ImGui::NewFrame();
    // Fatal, because every figure below is worked out for this font size.
    ASSERT_FLOAT_EQ(ImGui::GetFontSize(), 16.0f);
    struct Case {
        float width;
        float rows;
        ImVec2 size;
    };
    // A row is 16 + 8 = 24, so the base height is (24 + 16) * 2.25 + 1 + 36 = 127. Three rows add
    // 72 and two gaps add 32, giving 231; 6.5 rows add 156 and 5.5 gaps add 88, giving 371.
    const Case cases[] = {{400, 3, {400, 231}}, {350, 6, {350, 351}}, {430, 6.5f, {430, 371}}, {500, 12.5f, {500, 611}}};
    for (const Case& c : cases) {
        const ImVec2 size = toolDialogSize(false, c.width, c.rows);
        EXPECT_FLOAT_EQ(size.x, c.size.x) << c.rows;
        EXPECT_FLOAT_EQ(size.y, c.size.y) << c.rows;
    }
    ImGui::Render();
}

// Enter needs OK enabled and no active widget, while Escape cancels even when OK is disabled.
TEST(ToolDialog, EnterAndEscapeActOnlyWhenTheyMay)
{
    struct Case {
        const char* name;
        int key;
        bool okEnabled;
        bool holdAButton;   // a widget of the body is active
        std::vector<std::string> calls;
    };
    // A tap draws two frames. The closing cases show content twice before "ok" or "cancel", so the
    // dialog acts in the second frame, when the key is already up; acting in the first would leave
    // a single "content".
    const Case cases[] = {
        {"Enter confirms", KeyedGui::kEnter, true, false, {"content", "content", "ok", "close"}},
        {"Enter with OK disabled", KeyedGui::kEnter, false, false, {"content", "content"}},
        {"Enter while a widget is active", KeyedGui::kEnter, true, true, {"content", "content"}},
        {"Escape cancels, also with OK disabled", KeyedGui::kEscape, false, false, {"content", "content", "cancel", "close"}},
    };
    for (const Case& c : cases) {
        KeyedGui gui;
        ImGuiLayerStack layers;
        Calls calls;
        ToolDialog* dialog = listedDialog(gui, layers, calls);
        dialog->okEnabled = c.okEnabled;
        ImVec2 button;
        // Replaces the recorder's content callback, so it logs the call itself, and adds a button
        // whose corner it passes out for the mouse.
        dialog->onContent = [&] {
            calls.log.push_back("content");
            ImGui::Button("hold");
            button = ImGui::GetItemRectMin();
        };
        // One frame with the new body is needed before the button's position is known.
        gui.frame(layers);
        calls.log.clear();
        if (c.holdAButton) {
            // The mouse stays down through both frames of the tap, so the button remains the
            // active widget the whole time. It is let go only after the key has been handled.
            ImGui::GetIO().MousePos = ImVec2(button.x + 2.0f, button.y + 2.0f);
            ImGui::GetIO().MouseDown[0] = true;
            gui.frame(layers);
            gui.frame(layers);
            calls.log.clear();
        }
        gui.tap(layers, c.key);
        ImGui::GetIO().MouseDown[0] = false;
        EXPECT_EQ(calls.log, c.calls) << c.name;
    }
}

TEST(ToolDialog, TitleBarCloseRunsOnlyOnClose)
{
    KeyedGui gui;
    ImGuiLayerStack layers;
    Calls calls;
    ToolDialog* dialog = listedDialog(gui, layers, calls);
    ImGuiWindow* window = ImGui::FindWindowByName(dialog->windowName.c_str());
    ASSERT_NE(window, nullptr);
    const ImRect title = window->TitleBarRect();
    const float f = ImGui::GetFontSize();
    // The close button sits 4 pixels in from the top right corner and is one font size wide, so
    // its centre is 12 pixels from both edges at a font size of 16.
    gui.click(layers, ImVec2(title.Max.x - 4.0f - 0.5f * f, title.Min.y + 4.0f + 0.5f * f));
    // "close" is the last entry because the dialog leaves the list in that frame and draws no
    // further content.
    EXPECT_EQ(calls.log.back(), "close");
    EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "ok"), 0);
    EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "cancel"), 0);
    EXPECT_EQ(layers.size(), 0u);
}

TEST(ToolDialog, OkTakesTheLastColumnWithoutCancel)
{
    for (const bool cancel : {true, false}) {
        KeyedGui gui;
        ImGuiLayerStack layers;
        Calls calls;
        ToolDialog* dialog = listedDialog(gui, layers, calls);
        dialog->showCancel = cancel;
        dialog->showThird = true;
        // The flags take effect when the dialog is next drawn, so a frame comes before the columns
        // are searched.
        gui.frame(layers);
        // OK moves from column 2 to column 3 when Cancel is hidden, while the third button keeps
        // column 0 either way.
        EXPECT_EQ(columnOf(gui, layers, *dialog, dialog->okText), cancel ? 2 : 3) << cancel;
        EXPECT_EQ(columnOf(gui, layers, *dialog, dialog->thirdText), 0) << cancel;
    }
}
