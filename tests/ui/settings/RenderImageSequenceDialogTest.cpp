// The Render Image Sequence dialog run headless: the prefix it opens with, the frame count and
// the state of "Render Images", the ranges of its fields, the settings a structure keeps, and
// what Simulate and Render Images hand to the export window.
#include "ui/settings/RenderImageSequenceDialog.h"

#include "SettingsPagesFixture.h"
#include "SequenceTestStructure.h"

#include "ui/settings/RenderImageSequenceSettings.h"  // sequenceSummary

#include <gtest/gtest.h>

using namespace settings_pages_test;
using Tolmerand::UI::ImGuiLayerExportImageSequence;
using Tolmerand::UI::RenderImageSequenceDialog;

namespace {

// Each test builds a fake structure with its own window list, opens the dialog into that list and
// draws it headless. The tests then write to the dialog's public settings or trigger flags, as a
// user's input would, and draw again, because the dialog reacts only while it is drawn. Results
// are read from the dialog, from the export window it leaves in the list, or from the structure's
// scene. The first frame comes before the edits, so a test changes an already opened dialog.
class RenderImageSequenceDialogTest : public SettingsGuiTest
{
protected:
    // The window list takes ownership, so the raw pointer is fetched before the move, and it stays
    // usable only while the list keeps the dialog. With the default arguments the dialog gets
    // fresh settings and no restore, so any kept values a test sees come from the structure
    // itself.
    RenderImageSequenceDialog* open(SequenceTestStructure& s, bool restore = false,
                                    const RenderImageSequenceSettings& settings = {})
    {
        auto owned = std::make_unique<RenderImageSequenceDialog>(&s.windows, s.structure, settings, restore,
                                                                 s.services());
        RenderImageSequenceDialog* dialog = owned.get();
        s.windows.addPendingLayer(std::move(owned));
        return dialog;
    }

    // Draws the dialog directly instead of going through the window list, so a dialog that has
    // asked to close can still be inspected afterwards.
    void frames(RenderImageSequenceDialog* dialog, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            frame([&] { dialog->draw(); }, false);
    }
};

TEST_F(RenderImageSequenceDialogTest, PrefixFromTheStructureAndItsActiveView)
{
    struct Case { const char* structure; const char* camera; const char* prefix; };
    // The cases cover a space turned into an underscore, a missing camera, path characters
    // replaced one for one, and an empty structure name, which leaves no leading underscore.
    for (const Case c : {Case{"NaCl", "View 1", "NaCl_View_1_Seq_"}, Case{"a/b:c", nullptr, "a_b_c_Seq_"},
                         Case{"", nullptr, "Seq_"}}) {
        SCOPED_TRACE(c.prefix);
        SequenceTestStructure s(c.structure, c.camera);
        RenderImageSequenceDialog* dialog = open(s);
        frames(dialog);
        EXPECT_EQ(dialog->sequenceSettings.filePrefix, c.prefix);
        EXPECT_FALSE(dialog->closeRequested);
    }
}

TEST_F(RenderImageSequenceDialogTest, FrameCountSummaryAndRenderButton)
{
    struct Case
    {
        const char* name;
        std::string folder;
        std::int32_t type;
        float endAngle;
        std::int32_t frames;
        bool okEnabled;
        const char* tooltip;
    };
    // The default count is one turn of 360 degrees at 3 images per degree, 1080 frames, or 18 s at
    // 60 FPS. A missing folder disables the button but leaves the count alone. The swing starts at
    // -15 degrees by default, so an end angle of -15 leaves no range and gives 0 frames.
    const Case cases[] = {
        {"defaults", "/frames", 0, 15.0f, 1080, true, ""},
        {"no folder", "", 0, 15.0f, 1080, false, "Please select an output folder for the image sequence."},
        {"swing without range", "/frames", 2, -15.0f, 0, false, "The parameters are invalid (no frames)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceTestStructure s("NaCl", "View 1");
        RenderImageSequenceDialog* dialog = open(s);
        frames(dialog);
        dialog->sequenceSettings.outputFolder = c.folder;
        dialog->sequenceSettings.animationType = c.type;
        dialog->sequenceSettings.endAngle = c.endAngle;
        frames(dialog, 2);   // the button follows the count of the frame before
        EXPECT_EQ(dialog->sequenceSettings.frameCount, c.frames);
        EXPECT_EQ(dialog->okEnabled, c.okEnabled);
        EXPECT_EQ(dialog->okTooltip, c.tooltip);
        if (c.type == 0) {
            EXPECT_EQ(sequenceSummary(dialog->sequenceSettings), "1080 frames (~18.0 s at 60 FPS, 3.00 images/deg)");
        }
    }
}

TEST_F(RenderImageSequenceDialogTest, FieldsStayInTheirRanges)
{
    SequenceTestStructure s("NaCl", "View 1");
    RenderImageSequenceDialog* dialog = open(s);
    frames(dialog);
    // A reference to the dialog's live settings, so the checks below see the values the dialog
    // wrote back while drawing, not the ones typed here.
    RenderImageSequenceSettings& e = dialog->sequenceSettings;
    e.startIndex = 150000;
    e.fps = 500;
    e.cycles = 0;
    e.distance = -4.0f;
    // One frame is enough: out-of-range values are corrected in the same draw that meets them. The
    // limits agree with those of clampSequenceSettings.
    frames(dialog);
    EXPECT_EQ(e.startIndex, 99999);
    EXPECT_EQ(e.fps, 200);
    EXPECT_EQ(e.cycles, 1);
    EXPECT_EQ(e.distance, 0.0f);
}

TEST_F(RenderImageSequenceDialogTest, OpensWithTheViewSizeOrTheKeptSettings)
{
    SequenceTestStructure s("NaCl", "View 1");
    // The view size has to be set before the dialog opens, since the opening takes width, height
    // and ratio from it: 1600 / 900 is about 1.778.
    s.setViewport(1600, 900);
    RenderImageSequenceDialog* first = open(s);
    frames(first);
    EXPECT_EQ(first->sequenceSettings.width, 1600);
    EXPECT_EQ(first->sequenceSettings.height, 900);
    EXPECT_NEAR(first->sequenceSettings.aspectRatio, 1600.0f / 900.0f, 1e-6f);

    // Render Images keeps the settings with the structure; the next opening starts from them
    // with a rebuilt prefix.
    first->sequenceSettings.outputFolder = "/frames";
    first->sequenceSettings.width = 640;
    first->sequenceSettings.height = 480;
    first->sequenceSettings.filePrefix = "typed_";
    // Stands in for a click on Render Images; the next draw acts on it, stores the settings with
    // the structure and asks to close.
    first->triggerOk = true;
    frames(first);
    EXPECT_TRUE(first->closeRequested);
    // Opened with default settings and restore off, so the folder and the 640 width can only come
    // from what the structure kept. They also win over the 1600 x 900 view.
    RenderImageSequenceDialog* second = open(s);
    frames(second);
    EXPECT_EQ(second->sequenceSettings.outputFolder, "/frames");
    EXPECT_EQ(second->sequenceSettings.width, 640);
    // The typed prefix is deliberately not kept: it is built again from the current structure and
    // view names.
    EXPECT_EQ(second->sequenceSettings.filePrefix, "NaCl_View_1_Seq_");
    EXPECT_EQ(second->sequenceSettings.currentFrame, -1);
}

TEST_F(RenderImageSequenceDialogTest, SimulateAndRenderHandTheSettingsToTheExportWindow)
{
    // The expected axes state stands beside the mode because mode 0 leaves the axes as they are
    // and mode 1 hides them.
    struct Case { const char* name; bool render; std::int32_t axesMode; bool axesVisible; };
    const Case cases[] = {
        {"simulate", false, 0, true},
        {"render", true, 0, true},
        {"render without axes", true, 1, false},   // hidden only when the setting asks for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceTestStructure s("NaCl", "View 1");
        // A clock value other than zero tells the two modes apart: rendering records 42.0 as its
        // start time, while simulating leaves 0.0.
        s.clock = 42.0;
        RenderImageSequenceDialog* dialog = open(s);
        frames(dialog);
        dialog->sequenceSettings.outputFolder = "/frames";
        dialog->sequenceSettings.backgroundMode = 3;
        dialog->sequenceSettings.axesMode = c.axesMode;
        if (c.render)
            dialog->triggerOk = true;
        else
            dialog->triggerThird = true;
        frames(dialog);
        EXPECT_TRUE(dialog->closeRequested);

        // The structure and its list are new for each case, so the window found here was created
        // by this case's trigger.
        ImGuiLayerExportImageSequence* window = ImGuiLayerExportImageSequence::firstIn(s.windows);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->sequenceMode, c.render ? SequenceMode::Render : SequenceMode::Simulate);
        EXPECT_EQ(window->sequenceSettings.outputFolder, "/frames");
        EXPECT_EQ(window->sequenceSettings.frameCount, 1080);
        EXPECT_EQ(window->sequenceSettings.startTime, c.render ? 42.0 : 0.0);
        const Scene::SceneContext scene = s.scene();
        // Background mode 3 turns the scene white when simulating as well as when rendering.
        EXPECT_EQ(scene.backgroundFirstColor.r, 1.0f);   // white for the sequence
        EXPECT_EQ(s.axesVisible(), c.axesVisible);
        // The original colour travels with the export window's settings, which is what allows the
        // background to be put back when the sequence ends.
        EXPECT_EQ(window->sequenceSettings.savedBackgroundColors[0].r, s.originalBackground.r);
    }
}

TEST_F(RenderImageSequenceDialogTest, ClosesWhenTheStructureIsGone)
{
    SequenceTestStructure s("NaCl", "View 1");
    RenderImageSequenceDialog* dialog = open(s);
    frames(dialog);
    // The dialog must not rely on the structure outliving it. A dialog whose structure exists
    // stays open after a frame, as the prefix test checks, so the close request comes from this
    // reset.
    s.structure.reset();
    frames(dialog);
    EXPECT_TRUE(dialog->closeRequested);
}

} // namespace
