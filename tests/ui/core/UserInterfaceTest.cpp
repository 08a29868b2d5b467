// The user interface: its cursor map, and on lavapipe its fonts, its pictures across a backend
// rebuild, the clipboard hooks and the UI worker's waits.
#include "ui/core/UserInterface.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/AppDirectories.h"
#include "base/Notifications.h"
#include "settings/RendererSettings.h"
#include "ui/core/ImGuiLayer.h"
#include "ui/core/Widgets.h"
#include "vulkan/VulkanTestHost.h"

namespace UI = Tolmerand::UI;
using namespace Tolmerand;
using namespace Tolmerand::UI;
using QuorvinTest::VulkanTestHost;

// The numbers are Dear ImGui's cursor ids: -1 hides the cursor, 1 is text input and 7 the hand. An
// id outside the table falls back to the arrow.
TEST(UserInterface, CursorTableMapsByName)
{
    EXPECT_EQ(UI::cursorShapeForUi(-1), Qt::BlankCursor);
    EXPECT_EQ(UI::cursorShapeForUi(1), Qt::IBeamCursor);
    EXPECT_EQ(UI::cursorShapeForUi(7), Qt::PointingHandCursor);
    EXPECT_EQ(UI::cursorShapeForUi(8), Qt::ForbiddenCursor); // NotAllowed in this Dear ImGui
    EXPECT_EQ(UI::cursorShapeForUi(99), Qt::ArrowCursor);
}

TEST(UserInterface, PostsOneSuccessStartUpToastOfThreeSeconds)
{
    // The list of notifications is shared by the whole program, so it is emptied first to leave
    // only the constructor's toast, and again at the end for later tests.
    clearNotifications();
    const UserInterface ui;
    std::vector<Toast> posted;
    // Copies the toasts out, so the checks run after the access to the shared list has ended.
    withNotifications([&](std::vector<Toast>& list) { posted = list; });
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, ToastType::Success);
    EXPECT_EQ(posted[0].durationMs, 3000u);
    EXPECT_TRUE(posted[0].title.empty());
    EXPECT_EQ(posted[0].text, "Quorvin started");
    EXPECT_EQ(posted[0].text.size(), 15u);
    EXPECT_EQ(posted[0].flags, 0u) << "it counts down and goes";
    clearNotifications();
}

// The GUI's step is the time between frames, however seldom they come, and never 0.
TEST(UserInterface, TheGuiStepIsTheTimeSinceThePreviousFrame)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // An empty time point stands for "no previous frame" and gives a sixtieth of a second instead
    // of the time since the clock's start.
    EXPECT_FLOAT_EQ(UI::guiFrameSeconds({}, now), 1.0f / 60.0f) << "the first frame";
    EXPECT_NEAR(UI::guiFrameSeconds(now - std::chrono::milliseconds(250), now), 0.25f, 1e-6f);
    // Long gaps are passed on in full: eleven seconds stay eleven and are not cut to some largest
    // step.
    EXPECT_NEAR(UI::guiFrameSeconds(now - std::chrono::seconds(11), now), 11.0f, 1e-4f);
    // Two frames at the same instant must still give a positive step, because Dear ImGui asserts
    // on a zero DeltaTime once frames are running.
    EXPECT_GT(UI::guiFrameSeconds(now, now), 0.0f);
}

TEST(UserInterface, TheLayoutFileLivesInTheUserDirectory)
{
    const UserInterface ui;
    const std::string user = appDirectories().userDirectory(DirectoryKind::Root);
    // The file name is appended without a separator, so a user directory that is not empty has to
    // end in one. Without such a directory the path is relative to the working directory.
    EXPECT_EQ(ui.iniPath, user.empty() ? std::string("UI.ini") : user + "UI.ini");
}

TEST(UserInterface, WaitingForTheWorkerReturnsAtOnceWithoutAJobOrAWorker)
{
    UserInterface ui;
    ui.worker.finished = true;   // threaded recording off: no worker was started
    // The request alone would make a waiter block; `finished` has to win, since no worker exists
    // that could clear it.
    ui.worker.workRequested = true;
    waitForUiWorker(ui);
    ui.worker.finished = false;
    ui.worker.workRequested = false;
    waitForUiWorker(ui);

    // A job handed over, then a quit before the worker took it: the worker ends without running
    // it, and a waiter returns because of the quit.
    Vulkan::requestWork(ui.worker);
    Vulkan::tellWorkerToQuit(ui.worker);
    // The thread starts only after both the request and the quit are set, so it cannot take the
    // job first. The wait may run before or after the thread ends and must return in both cases; a
    // mistake there shows as a hang.
    std::thread worker(uiWorkerThreadMain, &ui);
    waitForUiWorker(ui);
    worker.join();
    EXPECT_TRUE(ui.worker.finished.load());
}

namespace {

// Points the font directory at `dir` (the tests register no program directory of their own).
void useFontDirectory(const std::filesystem::path& dir)
{
    // Fonts are read from here when an interface builds them, so callers register the directory
    // before they create their host.
    appDirectories().registerDirectory(DirectorySide::Program, DirectoryKind::Fonts, dir);
}

// The plain FindGlyph() answers a missing character with the fallback glyph, which would hide a
// gap in the font's ranges.
bool hasGlyph(const ImFont* font, ImWchar c) { return font != nullptr && font->FindGlyphNoFallback(c) != nullptr; }

} // namespace

TEST(UserInterface, BuildsItsFourFontsAtTheScaledSize)
{
    useFontDirectory(std::filesystem::path(QUORVIN_PROGRAM_DIR) / "Fonts");
    rendererSettings().fontSize = 16.0f;
    VulkanTestHost host;
    host.window->uiScale = 2.0f;
    ASSERT_TRUE(host.bringUp());
    UserInterface& ui = host.userInterface;
    // The worker and then the device must be idle before the fonts are rebuilt, as either may
    // still be using the old ones.
    waitForUiWorker(ui);
    Vulkan::deviceWaitIdle(host.context);
    ui.rebuildFonts();
    const ImFont* regular = findUiFont(ui, UiFontId::Regular);
    ASSERT_NE(regular, nullptr);
    // The setting and the window's scale multiply: 16 * 2 = 32.
    EXPECT_FLOAT_EQ(regular->FontSize, 32.0f) << "16 pixels at scale 2, baked and drawn at that size";
    EXPECT_TRUE(hasGlyph(regular, 'A'));
    EXPECT_TRUE(hasGlyph(regular, 0x03B1)) << "Greek";
    EXPECT_TRUE(hasGlyph(regular, 0xF071)) << "the warning icon of the merged icon font";
    EXPECT_TRUE(hasGlyph(findUiFont(ui, UiFontId::Monospace), '0'));
    EXPECT_TRUE(hasGlyph(findUiFont(ui, UiFontId::Bold), 0x03B1)) << "bold has font 0's ranges, not Latin-1 alone";
    EXPECT_TRUE(hasGlyph(findUiFont(ui, UiFontId::Icons), 0xE5CD));
    {
        // The shared widgets reach these fonts, not the current one.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        // The interface has its own context, and fonts are pushed on whichever is current, so it
        // is made current here and the earlier one put back afterwards.
        ImGui::SetCurrentContext(ui.imgui);
        ImGui::GetIO().DisplaySize = ImVec2(64.0f, 64.0f);
        ImGui::NewFrame();
        pushMonospaceFont();
        EXPECT_EQ(ImGui::GetFont(), findUiFont(ui, UiFontId::Monospace));
        ImGui::PopFont();
        ImGui::EndFrame();
        ImGui::SetCurrentContext(previous);
    }
    host.window->uiScale = 0.0f;
}

// The first frame is the first the user can see: the start-up toast's seconds count from it, and
// every frame hands the windows the main window's interface scale.
TEST(UserInterface, TheFirstFrameStartsTheToastAndReadsTheWindowScale)
{
    clearNotifications();
    VulkanTestHost host;  // its interface posts the start-up toast here
    // Taken after the interface has posted its toast, so `created` can only be later than this if
    // the first frame stamps it anew.
    const auto posted = std::chrono::steady_clock::now();
    host.window->uiScale = 1.5f;
    ASSERT_TRUE(host.bringUp());
    UserInterface& ui = host.userInterface;
    waitForUiWorker(ui);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ui.beginFrame(64.0f, 64.0f, 0.0f);
    // Closes the frame without rendering it; the frame's start is what is under test.
    ImGui::EndFrame();
    ImGui::SetCurrentContext(previous);
    EXPECT_FLOAT_EQ(UI::uiScale().effective(), 1.5f);
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_GT(toasts[0].created, posted) << "its time starts with the first frame, not with the interface";
    host.window->uiScale = 0.0f;
    // The scale that beginFrame() stored is shared, so it is reset for the tests that follow.
    UI::uiScale() = UI::UiScale{};
    clearNotifications();
}

TEST(UserInterface, AMissingFontFileLeavesOnlyItsIdAbsent)
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
        / "ui-fonts-without-icons";
    std::filesystem::create_directories(dir);
    // Every font file but the icon font is copied. Overwriting lets the test run again over a
    // directory left from an earlier run.
    for (const char* file : {"Roboto-Regular.ttf", "ForkAwesome.ttf", "DejaVuSansMono.ttf", "Roboto-Bold.ttf"})
        std::filesystem::copy_file(std::filesystem::path(QUORVIN_PROGRAM_DIR) / "Fonts" / file, dir / file,
                                   std::filesystem::copy_options::overwrite_existing);
    // Removes a copy that may be left in the directory; a file that is not there is no error.
    std::filesystem::remove(dir / "MaterialIcons-Regular.ttf");
    useFontDirectory(dir);
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    const UserInterface& ui = host.userInterface;
    EXPECT_EQ(findUiFont(ui, UiFontId::Icons), nullptr);
    EXPECT_NE(findUiFont(ui, UiFontId::Regular), nullptr);
    EXPECT_NE(findUiFont(ui, UiFontId::Monospace), nullptr);
    EXPECT_NE(findUiFont(ui, UiFontId::Bold), nullptr);
}

TEST(UserInterface, ThePicturesComeBackAfterABackendRebuild)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    UserInterface& ui = host.userInterface;
    EXPECT_NE(ui.findImage(UiImageId::AppLogo), VK_NULL_HANDLE);
    EXPECT_NE(ui.findImage(UiImageId::AppIcon), VK_NULL_HANDLE);
    const QImage logo(":/app/applogo.png");
    // The expected ratio comes from the same embedded picture, and the cast keeps the division
    // from being done in integers.
    EXPECT_FLOAT_EQ(ui.imageAspectRatio(UiImageId::AppLogo), static_cast<float>(logo.width()) / logo.height());
    EXPECT_FLOAT_EQ(ui.imageAspectRatio(static_cast<UiImageId>(7)), 1.0f) << "an id that is not present";

    waitForUiWorker(ui);
    Vulkan::deviceWaitIdle(host.context);
    // Shutting down releases objects that recorded or running work may still refer to, hence the
    // two waits before it. Afterwards the picture handles and the pool read as null.
    ui.shutdown();
    EXPECT_EQ(ui.findImage(UiImageId::AppLogo), VK_NULL_HANDLE);
    EXPECT_EQ(ui.descriptorPool, VK_NULL_HANDLE);
    ASSERT_TRUE(ui.initialize(host.context));
    // The descriptors need the pool that initialize() sets up, so this call comes second; it
    // brings back the picture handles.
    ui.recreateImageDescriptors();
    EXPECT_NE(ui.findImage(UiImageId::AppLogo), VK_NULL_HANDLE);
    EXPECT_NE(ui.findImage(UiImageId::AppIcon), VK_NULL_HANDLE);
}

TEST(UserInterface, TheClipboardHandsTheGuiTheWholeText)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    UserInterface& ui = host.userInterface;
    waitForUiWorker(ui);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.imgui);
    // Longer than the 65535 bytes a fixed buffer would keep, with a two-byte sequence across it.
    std::string text(65534, 'a');
    // The two-byte character takes bytes 65534 and 65535, counted from 0, so a cut after 65535
    // bytes would keep only its first half. The whole text is 65540 bytes long.
    text += "\xC3\xA9tail";
    ImGui::SetClipboardText(text.c_str());
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), text);
    // A null text empties the clipboard, and reading it back gives an empty string and not a null
    // pointer.
    ImGui::SetClipboardText(nullptr);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), "");
    ImGui::SetCurrentContext(previous);
}
