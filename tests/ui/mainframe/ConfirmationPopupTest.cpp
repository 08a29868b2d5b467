// The exit and save confirmations drawn headless: quitting without a question when nothing is
// modified, Escape as "No" and as "Cancel", an exit question pushed aside by another popup asked
// again, and a second save request for one document refused.
#include "ui/mainframe/ImGuiLayerExitConfirmation.h"
#include "ui/mainframe/ImGuiLayerSaveFileConfirmation.h"
#include "ui/mainframe/MainWindowServices.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "MainFrameFixture.h"
#include "imgui_ext/InputQueue.h"
#include "actions/StandInActionServices.h"
#include "actions/events/AppEvents.h"
#include "actions/events/DocumentEvents.h"
#include "documents/Document.h"

#include <optional>

using namespace Tolmerand::UI;
using mainframe_test::Frame;
using mainframe_test::Gui;

namespace {

bool popupOpen(const char* id)
{
    // Popups opened at the top level carry the implicit window's id stack.
    ImGui::NewFrame();
    const bool open = ImGui::IsPopupOpen(id);
    ImGui::EndFrame();
    return open;
}

// A document just added is alive; the check also tells the compiler so, which otherwise warns
// of a store through a possibly null pointer.
void markModified(const std::weak_ptr<Document>& added)
{
    const std::shared_ptr<Document> document = added.lock();
    ASSERT_NE(document, nullptr);
    document->modified = true;
}

} // namespace

TEST(ConfirmationPopup, ExitWithoutUnsavedChangesQuitsAtOnce)
{
    Gui gui;
    Frame f;
    f.recorder.bind<QuitEvent>(f.dispatcher);
    (void)f.documents.addDocument();
    f.layers.addPendingLayer(std::make_unique<ImGuiLayerExitConfirmation>(&f.layers, f.context));
    gui.frame(f.layers);
    f.deliver();
    EXPECT_EQ(f.recorder.count<QuitEvent>(), 1);
    EXPECT_EQ(f.layers.size(), 0u);
    EXPECT_FALSE(popupOpen("Exit Quorvin?###appExit"));
}

TEST(ConfirmationPopup, ExitWithAModifiedDocumentAsksAndEscapeKeepsTheProgram)
{
    Gui gui;
    Frame f;
    f.recorder.bind<QuitEvent>(f.dispatcher);
    markModified(f.documents.addDocument());
    f.layers.addPendingLayer(std::make_unique<ImGuiLayerExitConfirmation>(&f.layers, f.context));
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_EQ(f.layers.size(), 1u);
    EXPECT_STREQ(ImGuiLayerExitConfirmation::kInitialFocus, "No");
    ImGuiWindow* popup = ImGui::FindWindowByName("Exit Quorvin?###appExit");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Active || popup->WasActive);
    gui.tap(f.layers, Gui::kEscapeIndex);
    gui.frame(f.layers);
    f.deliver();
    EXPECT_EQ(f.recorder.count<QuitEvent>(), 0);
    EXPECT_EQ(f.layers.size(), 0u);
}

TEST(ConfirmationPopup, AnExitQuestionThatAnotherPopupPushedAsideIsAskedAgain)
{
    Gui gui;
    Frame f;
    f.recorder.bind<QuitEvent>(f.dispatcher);
    markModified(f.documents.addDocument());
    auto made = std::make_unique<ImGuiLayerExitConfirmation>(&f.layers, f.context);
    ImGuiLayerExitConfirmation* question = made.get();
    f.layers.addPendingLayer(std::move(made));
    gui.frame(f.layers);
    // Later in that frame a menu opens at the same level, which closes the question.
    ImGui::NewFrame();
    f.layers.drawLayers();
    ImGui::OpenPopup("a menu");
    ImGui::Render();
    for (int i = 0; i < 3; ++i)
        gui.frame(f.layers);
    f.deliver();
    EXPECT_EQ(f.layers.size(), 1u);
    EXPECT_EQ(f.recorder.count<QuitEvent>(), 0);
    const ImGuiWindow* window = ImGui::FindWindowByName("Exit Quorvin?###appExit");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
    const std::optional<ImVec2> yes = question->buttonCentre("Yes");
    ASSERT_TRUE(yes.has_value());
    gui.click(f.layers, *yes);
    gui.frame(f.layers);
    f.deliver();
    EXPECT_EQ(f.recorder.count<QuitEvent>(), 1);
}

TEST(ConfirmationPopup, SaveCancelLeavesTheDocumentOpenAndASecondRequestIsRefused)
{
    Gui gui;
    Frame f;
    f.recorder.bind<CloseFileEvent>(f.dispatcher);
    const std::weak_ptr<Document> document = f.documents.addDocument();
    markModified(document);
    StandInActionServices standIn;
    MainWindowServices services(f.context, standIn);
    WindowRequest request{WindowKind::SaveFileConfirmation, 99, {}, document};
    services.addWindow(request);
    services.addWindow(request);   // while the first is listed
    EXPECT_EQ(f.layers.size(), 1u);
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_NE(ImGui::FindWindowByName("Save File?###saveFile"), nullptr);
    gui.tap(f.layers, Gui::kEscapeIndex);   // as "Cancel"
    gui.frame(f.layers);
    f.deliver();
    EXPECT_EQ(f.recorder.count<CloseFileEvent>(), 0);
    EXPECT_EQ(f.layers.size(), 0u);
    EXPECT_EQ(f.documents.structureEntries().size(), 1u);
    services.addWindow(request);   // the first one is gone: a new question is asked
    EXPECT_EQ(f.layers.size(), 1u);
}

TEST(ConfirmationPopup, OnlyYesOfTheExitQuestionQuits)
{
    for (const char* choice : {"No", "Yes"}) {
        Gui gui;
        Frame f;
        f.recorder.bind<QuitEvent>(f.dispatcher);
        markModified(f.documents.addDocument());
        auto made = std::make_unique<ImGuiLayerExitConfirmation>(&f.layers, f.context);
        ImGuiLayerExitConfirmation* popup = made.get();
        f.layers.addPendingLayer(std::move(made));
        gui.frame(f.layers);
        gui.frame(f.layers);
        const std::optional<ImVec2> centre = popup->buttonCentre(choice);
        ASSERT_TRUE(centre.has_value()) << choice;
        gui.click(f.layers, *centre);
        gui.frame(f.layers);
        f.deliver();
        EXPECT_EQ(f.recorder.count<QuitEvent>(), std::string(choice) == "Yes" ? 1 : 0) << choice;
        EXPECT_EQ(f.layers.size(), 0u) << choice;
    }
}

TEST(ConfirmationPopup, SaveNoClosesWithoutSavingAndYesClosesOnlyWhenSaved)
{
    struct Case {
        const char* choice;
        bool saves;
        int closes;
        int saveCalls;
    };
    // "N": releasing the N key (at the index the Qt input backend gives it) answers "No".
    const Case cases[] = {{"No", true, 1, 0}, {"Yes", true, 1, 1}, {"Yes", false, 0, 1}, {"Cancel", true, 0, 0},
                          {"N", true, 1, 0}};
    for (const Case& c : cases) {
        Gui gui;
        Frame f;
        int forced = 0;
        struct Sink {
            int* forced;
            void on(CloseFileEvent& e) { *forced += e.force; }
        } sink{&forced};
        f.dispatcher.sink<CloseFileEvent>().connect<&Sink::on>(sink);
        int saveCalls = 0;
        f.context.saveDocument = [&](const std::weak_ptr<Document>&) {
            ++saveCalls;
            return c.saves;
        };
        const std::weak_ptr<Document> document = f.documents.addDocument();
        auto made = std::make_unique<ImGuiLayerSaveFileConfirmation>(&f.layers, f.context, document);
        ImGuiLayerSaveFileConfirmation* popup = made.get();
        f.layers.addPendingLayer(std::move(made));
        gui.frame(f.layers);
        gui.frame(f.layers);
        if (std::string(c.choice) == "N") {
            gui.tap(f.layers, static_cast<int>(ImGuiExt::Key::N));
        } else {
            const std::optional<ImVec2> centre = popup->buttonCentre(c.choice);
            ASSERT_TRUE(centre.has_value()) << c.choice;
            gui.click(f.layers, *centre);
        }
        gui.frame(f.layers);
        f.deliver();
        EXPECT_EQ(forced, c.closes) << c.choice << " " << c.saves;
        EXPECT_EQ(saveCalls, c.saveCalls) << c.choice;
        EXPECT_EQ(f.layers.size(), 0u) << c.choice;
    }
}

TEST(ConfirmationPopup, SaveMessageNamesTheDocument)
{
    EXPECT_EQ(saveFileMessage("Quartz"),
              "You have unsaved changes in 'Quartz'. Do you want to save the file before closing?");
    EXPECT_EQ(saveFileMessage(""), "You have unsaved changes. Do you want to save the file before closing?");
}
