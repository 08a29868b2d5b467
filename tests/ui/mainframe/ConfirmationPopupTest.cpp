// The confirmations drawn headless: quitting without a question when nothing is modified, Escape
// as "No" and as "Cancel", a question pushed aside by another popup asked again, input made before
// a question appeared answering nothing, and a second save request for one document refused.
#include "ui/mainframe/ImGuiLayerExitConfirmation.h"
#include "ui/mainframe/ImGuiLayerResetStructure.h"
#include "ui/mainframe/ImGuiLayerSaveFileConfirmation.h"
#include "ui/mainframe/MainWindowServices.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "MainFrameFixture.h"
#include "imgui_ext/InputQueue.h"
#include "actions/StandInActionServices.h"
#include "actions/events/AppEvents.h"
#include "actions/events/DocumentEvents.h"
#include "actions/events/UndoEvents.h"
#include "documents/Document.h"
#include "ui/viewport/InputController.h"

#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Tolmerand::UI;
namespace UI = Tolmerand::UI;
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

namespace {

// Each question asked: the popup made in a frame and what its "Yes" enqueues.
struct Question {
    const char* name;
    const char* popupId;
    std::function<std::unique_ptr<ConfirmationPopup>(Frame&)> make;
    std::function<int(const Frame&)> confirmed;
};

std::vector<Question> questions()
{
    return {
        {"exit", "Exit Quorvin?###appExit",
         [](Frame& f) {
             f.recorder.bind<QuitEvent>(f.dispatcher);
             markModified(f.documents.addDocument());
             return std::make_unique<ImGuiLayerExitConfirmation>(&f.layers, f.context);
         },
         [](const Frame& f) { return f.recorder.count<QuitEvent>(); }},
        {"reset", "Reset Structure?###resetStructure",
         [](Frame& f) {
             f.recorder.bind<ResetStructureEvent>(f.dispatcher);
             return std::make_unique<ImGuiLayerResetStructure>(&f.layers, f.context, std::weak_ptr<Structure>());
         },
         [](const Frame& f) { return f.recorder.count<ResetStructureEvent>(); }},
        {"save", "Save File?###saveFile",
         [](Frame& f) {
             f.recorder.bind<CloseFileEvent>(f.dispatcher);
             f.context.saveDocument = [](const std::weak_ptr<Document>&) { return true; };
             const std::weak_ptr<Document> document = f.documents.addDocument();
             markModified(document);
             return std::make_unique<ImGuiLayerSaveFileConfirmation>(&f.layers, f.context, document);
         },
         [](const Frame& f) { return f.recorder.count<CloseFileEvent>(); }},
    };
}

// Input as the window numbers it: an event is queued in the window's input controller when it is
// made and reaches the GUI's queue, carrying its number, when it is routed.
class NumberedInput {
public:
    struct Change {
        enum class Type : std::uint8_t { Key, Move, Button } type = Type::Key;
        ImGuiExt::Key key = ImGuiExt::Key::None;
        bool down = false;
        ImVec2 at{};
    };
    static Change key(ImGuiExt::Key key, bool down) { return {Change::Type::Key, key, down, {}}; }
    static Change move(ImVec2 at) { return {Change::Type::Move, ImGuiExt::Key::None, false, at}; }
    static Change button(bool down) { return {Change::Type::Button, ImGuiExt::Key::None, down, {}}; }
    // A press and a release of each key, in turn.
    static std::vector<Change> taps(std::initializer_list<ImGuiExt::Key> keys)
    {
        std::vector<Change> changes;
        for (const ImGuiExt::Key k : keys) {
            changes.push_back(key(k, true));
            changes.push_back(key(k, false));
        }
        return changes;
    }

    NumberedInput(Gui& gui, Frame& f) : gui_(gui), f_(f)
    {
        f.context.input = &controller_;
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    }
    ~NumberedInput() { ImGuiExt::DiscardInputEvents(ImGui::GetCurrentContext()); }

    // The changes are made now: they wait in the window's queue.
    void make(const std::vector<Change>& changes)
    {
        for (const Change& change : changes) {
            const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            controller_.queueInput(event);
            waiting_.emplace_back(controller_.queuedCount(), change);
        }
    }
    // Everything made so far reaches the GUI's queue (the controller has no GUI of its own here).
    void route()
    {
        (void)controller_.routeQueuedInput();
        for (const auto& [number, change] : waiting_) {
            ImGuiExt::SetInputEventSource(number);
            switch (change.type) {
            case Change::Type::Key: ImGuiExt::AddKeyEvent(change.key, change.down); break;
            case Change::Type::Move: ImGuiExt::AddMousePosEvent(change.at.x, change.at.y); break;
            case Change::Type::Button: ImGuiExt::AddMouseButtonEvent(0, change.down); break;
            }
        }
        waiting_.clear();
    }
    void frame()
    {
        ImGuiExt::ApplyInputEvents();
        gui_.frame(f_.layers);
    }
    // Frames until the GUI has taken in everything routed, and two more.
    void settle()
    {
        for (int i = 0; i < 64 && ImGuiExt::PendingInputEvents() > 0; ++i)
            frame();
        frame();
        frame();
    }

private:
    Gui& gui_;
    Frame& f_;
    UI::InputController controller_;
    std::vector<std::pair<std::uint64_t, Change>> waiting_;
};

} // namespace

// Another popup opened later in the frame in which a question opened (a menu, a second question)
// closes it at once; the question comes back and its "Yes" still does its work.
TEST(ConfirmationPopup, AQuestionThatAnotherPopupPushedAsideIsAskedAgain)
{
    for (const Question& q : questions()) {
        Gui gui;
        Frame f;
        std::unique_ptr<ConfirmationPopup> made = q.make(f);
        ConfirmationPopup* question = made.get();
        f.layers.addPendingLayer(std::move(made));
        ImGui::NewFrame();
        f.layers.drawLayers();
        ImGui::OpenPopup("a menu");
        ImGui::Render();
        for (int i = 0; i < 3; ++i)
            gui.frame(f.layers);
        f.deliver();
        EXPECT_EQ(f.layers.size(), 1u) << q.name;
        EXPECT_EQ(q.confirmed(f), 0) << q.name;
        const ImGuiWindow* window = ImGui::FindWindowByName(q.popupId);
        ASSERT_NE(window, nullptr) << q.name;
        EXPECT_TRUE(window->Active) << q.name;
        const std::optional<ImVec2> yes = question->buttonCentre("Yes");
        ASSERT_TRUE(yes.has_value()) << q.name;
        gui.click(f.layers, *yes);
        gui.frame(f.layers);
        f.deliver();
        EXPECT_EQ(q.confirmed(f), 1) << q.name;
        EXPECT_EQ(f.layers.size(), 0u) << q.name;
    }
}

// Two questions asked in one frame (the reset question and the save question of a close) are
// asked one after the other: neither pushes the other aside, and each is answered.
TEST(ConfirmationPopup, TwoQuestionsAskedAtOnceAreAskedInTurn)
{
    Gui gui;
    Frame f;
    const std::vector<Question> all = questions();
    struct Asked {
        const Question* question;
        ConfirmationPopup* popup;
        bool answered = false;
    };
    std::vector<Asked> asked;
    for (const Question* q : {&all[1], &all[2]}) {
        std::unique_ptr<ConfirmationPopup> made = q->make(f);
        asked.push_back({q, made.get()});
        f.layers.addPendingLayer(std::move(made));
    }
    const auto active = [](const Question& q) {
        const ImGuiWindow* window = ImGui::FindWindowByName(q.popupId);
        return window != nullptr && window->Active;
    };
    for (int turn = 0; turn < 2; ++turn) {
        Asked* shown = nullptr;
        for (int i = 0; i < 4; ++i) {
            gui.frame(f.layers);
            int open = 0;
            for (Asked& a : asked)
                if (!a.answered && active(*a.question)) {
                    ++open;
                    if (shown == nullptr && i > 0)
                        shown = &a;
                    EXPECT_TRUE(shown == nullptr || shown == &a) << "the questions took turns at frame " << i;
                }
            EXPECT_LE(open, 1) << "turn " << turn << " frame " << i;
        }
        ASSERT_NE(shown, nullptr) << "no question on screen in turn " << turn;
        const std::optional<ImVec2> yes = shown->popup->buttonCentre("Yes");
        ASSERT_TRUE(yes.has_value());
        gui.click(f.layers, *yes);
        gui.frame(f.layers);
        f.deliver();
        EXPECT_EQ(shown->question->confirmed(f), 1) << shown->question->name;
        shown->answered = true;
    }
    EXPECT_EQ(f.layers.size(), 0u);
}

// Keys and clicks made before a question was on screen reach the GUI after it opened when frames
// lag: none of them answers it, not even a press whose release comes after it appeared; the same
// input made once it is on screen does.
TEST(ConfirmationPopup, OnlyInputMadeAfterTheQuestionAppearedAnswersIt)
{
    using Key = ImGuiExt::Key;
    using In = NumberedInput;
    struct Case {
        const char* question;
        const char* what;
        std::vector<In::Change> before;   // made before the question appeared, taken in after
        std::vector<In::Change> after;    // made once it is on screen
        int confirmed;                    // what the answer after it enqueues
        bool closes;
    };
    const std::vector<Case> cases = {
        // Left turns keyboard navigation on (on "Yes"), Space presses the focused button.
        {"reset", "Left and Space", In::taps({Key::LeftArrow, Key::Space}), In::taps({Key::Space}), 1, true},
        {"exit", "Escape", In::taps({Key::Escape}), In::taps({Key::LeftArrow, Key::Space}), 1, true},
        {"save", "N", In::taps({Key::N}), In::taps({Key::N}), 1, true},
        {"save", "Escape", In::taps({Key::Escape}), In::taps({Key::Escape}), 0, true},
        // Held from before, let go once it is on screen: no answer; a new press and release is one.
        {"exit", "a held Escape", {In::key(Key::Escape, true)}, {In::key(Key::Escape, false)}, 0, false},
        {"save", "a held N", {In::key(Key::N, true)}, {In::key(Key::N, false)}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + ": " + c.what);
        Gui gui;
        Frame f;
        NumberedInput input(gui, f);
        const std::vector<Question> all = questions();
        const Question& q = *std::find_if(all.begin(), all.end(), [&](const Question& each) {
            return std::string(each.name) == c.question;
        });
        f.layers.addPendingLayer(q.make(f));
        input.make(c.before);
        for (int i = 0; i < 3; ++i)
            input.frame();   // opened, measured, shown
        input.route();
        input.settle();
        f.deliver();
        EXPECT_EQ(f.layers.size(), 1u) << "input from before answered the question";
        EXPECT_EQ(q.confirmed(f), 0);
        input.make(c.after);
        input.route();
        input.settle();
        f.deliver();
        EXPECT_EQ(q.confirmed(f), c.confirmed);
        EXPECT_EQ(f.layers.size(), c.closes ? 0u : 1u);
    }
}

// A click whose press was made before the question appeared and whose release came after it does
// not press the button under it; a whole click made after it does.
TEST(ConfirmationPopup, APressFromBeforeTheQuestionIsNoClickOfItsButton)
{
    using In = NumberedInput;
    Gui gui;
    Frame f;
    NumberedInput input(gui, f);
    const Question q = questions()[1];   // reset: its "Yes" enqueues the reset
    std::unique_ptr<ConfirmationPopup> made = q.make(f);
    ConfirmationPopup* question = made.get();
    f.layers.addPendingLayer(std::move(made));
    for (int i = 0; i < 2; ++i)
        input.frame();   // opened and measured, then drawn: on screen once that frame is presented
    const std::optional<ImVec2> yes = question->buttonCentre("Yes");
    ASSERT_TRUE(yes.has_value());
    // Before that, the pointer was over the place of "Yes" and pressed.
    input.make({In::move(*yes), In::button(true)});
    for (int i = 0; i < 2; ++i)
        input.frame();
    input.route();
    input.settle();
    input.make({In::button(false)});
    input.route();
    input.settle();
    f.deliver();
    EXPECT_EQ(q.confirmed(f), 0);
    ASSERT_EQ(f.layers.size(), 1u);
    input.make({In::button(true), In::button(false)});
    input.route();
    input.settle();
    f.deliver();
    EXPECT_EQ(q.confirmed(f), 1);
    EXPECT_EQ(f.layers.size(), 0u);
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
