// The notification centre: persistence, countdowns and display limits, window names, the corner
// the toasts stack in, and the settings it reads.
#include "ui/core/NotificationCenter.h"

#include <optional>
#include <vector>

#include <QtGlobal>
#include <QString>
#include <utility>
#include <string>

#include "imgui_ext/DockLayout.h"
#include "ui/GuiFrameFixture.h"
#include "ui/core/TimedRedraw.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

namespace UI = Tolmerand::UI;
using namespace std::chrono_literals;

namespace {

// Builds a toast that has not been added yet. Its window name is assigned by addNotification(),
// which is why the tests read the toast back with newest().
Toast toast(std::uint32_t durationMs, ToastType type = ToastType::Success, std::string text = "Done.")
{
    Toast t;
    t.title = "Title";
    t.text = std::move(text);
    t.durationMs = durationMs;
    t.type = type;
    return t;
}

// The last listed toast (added just now).
Toast newest()
{
    // A copy, so it keeps the state of this moment and does not follow later repeats or a close.
    // The list must not be empty, because back() is taken without a check.
    Toast last;
    withNotifications([&](std::vector<Toast>& list) { last = list.back(); });
    return last;
}

// Cuts the fixed prefix off the window name and reads the rest as a number: "###Notification12"
// gives 12.
int serialOf(const Toast& t) { return std::stoi(t.windowId.substr(std::string("###Notification").size())); }

// The toast list and the dock layout are reached through free functions and outlive a test, so
// both are emptied before and after each one.
struct Notifications : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        clearNotifications();
        UI::dockLayout().clear();
    }
    void TearDown() override
    {
        // Emptied before the base fixture is torn down, the reverse of the order in SetUp().
        clearNotifications();
        UI::dockLayout().clear();
        GuiFrameFixture::TearDown();
    }
    // A frame with the dock-space window at (100, 50), 600 × 400, then the toasts.
    void dockFrame(UI::NotificationCenter& center, UI::ToastClock::time_point now)
    {
        ImGui::NewFrame();
        // Applies to the next Begin() alone, so the position and size have to be given again in
        // each frame.
        ImGui::SetNextWindowPos(ImVec2(100, 50));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("DockspaceWindow", nullptr, ImGuiWindowFlags_NoTitleBar);
        ImGui::End();
        // Drawn after the dock-space window exists in this frame and before Render() closes it.
        // The time is passed in, so the tests move the clock without sleeping.
        center.draw(now);
        ImGui::Render();
    }
};

} // namespace

TEST_F(Notifications, ZeroDurationBecomesPersistentWithoutCountdown)
{
    addNotification(toast(0));
    const Toast t = newest();
    EXPECT_EQ(t.flags, kToastSticky);
    EXPECT_TRUE(t.open);
    // Far past the 5000 ms display limit given below, so a toast with any countdown would be gone.
    const auto later = t.created + 100s;
    for (bool showAll : {false, true})
        EXPECT_TRUE(UI::toastIsShown(t, later, showAll, 5000)) << showAll;
    EXPECT_FALSE(UI::toastIsPruned(t, later));
    Toast clicked = t;
    // Closing wins over the sticky flag: the same toast is now pruned even at the instant of its
    // creation.
    clicked.open = false;
    EXPECT_TRUE(UI::toastIsPruned(clicked, t.created));
}

TEST_F(Notifications, CountdownsAndDisplayLimits)
{
    addNotification(toast(2000));
    const Toast shortOne = newest();
    // The last argument is the longest display time in milliseconds. The toast's 2000 ms is
    // shorter, so the countdown starts from 2 s.
    EXPECT_EQ(UI::toastCountdownText(shortOne, shortOne.created, false, 5000), "2s \uf017");
    EXPECT_TRUE(UI::toastIsShown(shortOne, shortOne.created + 1999ms, false, 5000));
    // The end is exclusive: shown at 1999 ms and hidden at exactly 2000 ms.
    EXPECT_FALSE(UI::toastIsShown(shortOne, shortOne.created + 2000ms, false, 5000));
    EXPECT_TRUE(UI::toastIsPruned(shortOne, shortOne.created + 2001ms));

    addNotification(toast(10000));
    const Toast longOne = newest();
    const auto at = [&](std::chrono::milliseconds ms) { return longOne.created + ms; };
    // Here the limit of 5000 ms ends the display before the toast's own 10000 ms are over.
    EXPECT_TRUE(UI::toastIsShown(longOne, at(4999ms), false, 5000));
    EXPECT_FALSE(UI::toastIsShown(longOne, at(5000ms), false, 5000));
    EXPECT_FALSE(UI::toastIsPruned(longOne, at(9999ms))); // listed, unseen
    EXPECT_TRUE(UI::toastIsPruned(longOne, at(10001ms)));
    // Show-all brings it back with a countdown of its own duration.
    EXPECT_TRUE(UI::toastIsShown(longOne, at(6000ms), true, 5000));
    // Show-all counts to the toast's own end, 10000 - 6000 = 4000 ms. Without it the 5000 ms limit
    // is already past at 7000 ms, and the text stays at 0 s instead of going negative.
    EXPECT_EQ(UI::toastCountdownText(longOne, at(6000ms), true, 5000), "4s \uf017");
    EXPECT_EQ(UI::toastCountdownText(longOne, at(7000ms), false, 5000), "0s \uf017");
}

// Frames stop while nothing happens, so the centre says when time alone changes what it showed:
// the next second of a countdown, or the end of a toast's display.
TEST_F(Notifications, TheNextChangeByTimeIsACountdownSecondOrADisplayEnd)
{
    // Neither type nor title, so it has no countdown and its end is the one change that time
    // brings.
    Toast plain = toast(3000, ToastType::None, "Undo Action");
    plain.title.clear();
    Toast sticky = toast(0);
    // Set by hand because this toast never passes through addNotification(), which would turn the
    // zero duration into the flag.
    sticky.flags = kToastSticky;
    struct Case {
        const char* what;
        Toast t;
        std::chrono::milliseconds age;
        bool showAll;
        std::optional<std::chrono::milliseconds> next; // from the toast's creation
    };
    // The countdown rounds to whole seconds, so its text changes 1 ms after a half: 3000 ms
    // switches from 3 to 2 at an age of 501 ms, with 2499 ms left. The end of a display is
    // likewise reported 1 ms late, as 3001 or 5001 ms.
    const Case cases[] = {
        {"countdown 3 → 2 at 2.5 s left", toast(3000), 100ms, false, 501ms},
        {"countdown 1 → 0 at 0.5 s left", toast(3000), 2200ms, false, 2501ms},
        {"last half second: the end", toast(3000), 2800ms, false, 3001ms},
        {"limited to the longest display", toast(8000), 4700ms, false, 5001ms},
        {"no countdown without type and title", plain, 100ms, false, 3001ms},
        {"persistent: never", sticky, 100ms, false, std::nullopt},
        {"show-all counts to the duration and stays", toast(3000), 2800ms, true, 3001ms},
        {"show-all after the duration: nothing changes", toast(3000), 3500ms, true, std::nullopt},
        {"already gone", toast(3000), 3500ms, false, std::nullopt},
    };
    // One fixed instant for all cases makes the expected times exact, however long the test itself
    // takes.
    const UI::ToastClock::time_point t0 = UI::ToastClock::now();
    for (const Case& c : cases) {
        Toast t = c.t;
        t.created = t0;
        const auto next = UI::nextToastChange({t}, t0 + c.age, c.showAll, 5000);
        // Fatal on a mismatch, so that *c.next below is read only when it holds a value.
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.what;
        if (next) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(*next - t0), *c.next) << c.what;
        }
    }
    // The earliest of several, and the centre's own answer after a draw.
    Toast a = toast(3000), b = plain;
    a.created = t0;
    // Created 2900 ms earlier, this toast ends at 3001 - 2900 = 101 ms after t0, ahead of the
    // first countdown change of a at 501 ms.
    b.created = t0 - 2900ms;
    EXPECT_EQ(UI::nextToastChange({a, b}, t0, false, 5000), t0 + 101ms);
    // A draw asks for the frame of its next change, once.
    (void)UI::takeDueRedraw(t0 + 1000s);
    // The pending redraw is shared state. The call above, made for a time 1000 s ahead, has used
    // up any ask left from before, so what follows comes from this centre's draw.
    UI::NotificationCenter center;
    addNotification(toast(3000));
    const Toast added = newest();
    dockFrame(center, added.created + 100ms);
    // Too early, and asking too early does not use the request up: the next line still finds it at
    // 501 ms.
    EXPECT_FALSE(UI::takeDueRedraw(added.created + 400ms));
    EXPECT_TRUE(UI::takeDueRedraw(added.created + 501ms));
    EXPECT_FALSE(UI::takeDueRedraw(added.created + 502ms)) << "used up";
    // The earliest of several asks is kept.
    UI::redrawAt(t0 + 2s);
    // Asked out of order, 2 s, 1 s, then 3 s: the second ask has to replace the first, and the
    // third must not replace the second.
    UI::redrawAt(t0 + 1s);
    UI::redrawAt(t0 + 3s);
    EXPECT_FALSE(UI::takeDueRedraw(t0 + 999ms));
    EXPECT_TRUE(UI::takeDueRedraw(t0 + 1s));
}

TEST_F(Notifications, WindowNamesCountOnlyListedToasts)
{
    addNotification(toast(1000));
    // Later numbers are compared with this one, so the test does not depend on where the numbering
    // starts.
    const int first = serialOf(newest());
    EXPECT_EQ(newest().windowId, "###Notification" + std::to_string(first));
    Toast empty;
    addNotification(empty); // no type, no title, no text: ignored
    addNotification(toast(1000));
    // Just one higher: the ignored toast took no number and left no gap.
    EXPECT_EQ(serialOf(newest()), first + 1);
    std::size_t count = 0;
    withNotifications([&](std::vector<Toast>& list) { count = list.size(); });
    EXPECT_EQ(count, 2u);
}

// A guard that fails for each of hundreds of structures gives the same warning hundreds of times
// in a row: it shows once with a count, and the log takes its first line, a count at 1, 10 and
// 100 repeats and the last count when the run ends. Other toasts, and a warning the user closed,
// are listed as before.
std::vector<std::string> gLogged;
// While installed it stands in for the previous handler and drops messages that do not start with
// the prefix.
void keepNotificationLines(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith("Notification:"))
        gLogged.push_back(message.toStdString());
}

TEST_F(Notifications, AWarningRepeatedInARowShowsOnceWithItsCount)
{
    const std::string undo = "There is not enough memory for the undo step of this change.";
    gLogged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepNotificationLines);
    // 678 identical warnings are one toast and 677 repeats; the first one does not count as a
    // repeat.
    for (int i = 0; i < 678; ++i)
        addNotification(toast(0, ToastType::Warning, undo));
    // Copied now, because the errors added next take the last place in the list.
    const Toast repeated = newest();
    addNotification(toast(0, ToastType::Error, "Settings could not be saved."));
    addNotification(toast(0, ToastType::Error, "Settings could not be saved."));
    // Success toasts are not folded together, so both stay in the list and each gets a log line.
    for (int i = 0; i < 2; ++i)
        addNotification(toast(3000, ToastType::Success, "File saved."));
    // Put back before the checks, so that messages from here on take their usual way again.
    qInstallMessageHandler(previous);

    EXPECT_EQ(repeated.repeats, 677u);
    EXPECT_EQ(toastShownText(repeated), undo + " (repeated 677 times)");
    std::vector<std::string> shown;
    withNotifications([&](std::vector<Toast>& list) {
        for (const Toast& t : list)
            shown.push_back(toastShownText(t));
    });
    const std::vector<std::string> expectedShown = {undo + " (repeated 677 times)",
                                                    "Settings could not be saved. (repeated 1 time)", "File saved.",
                                                    "File saved."};
    EXPECT_EQ(shown, expectedShown);
    const std::string line = "Notification: " + undo;
    // The counts at 1, 10 and 100 appear as they are reached, and 677 when the first error ends
    // the run. The error's single repeat was logged at once, so the end of that run adds no second
    // line.
    const std::vector<std::string> expectedLog = {
        line, line + " (repeated 1 time)", line + " (repeated 10 times)", line + " (repeated 100 times)",
        line + " (repeated 677 times)", "Notification: Settings could not be saved.",
        "Notification: Settings could not be saved. (repeated 1 time)", "Notification: File saved.",
        "Notification: File saved."};
    EXPECT_EQ(gLogged, expectedLog);

    // Closed by the user: the next one is a toast of its own again.
    clearNotifications();
    addNotification(toast(0, ToastType::Warning, undo));
    // Does what a click on the toast does. The closed toast is still listed, but the next warning
    // must not be counted on it, or the user would not see it.
    withNotifications([](std::vector<Toast>& list) { list.back().open = false; });
    addNotification(toast(0, ToastType::Warning, undo));
    std::size_t count = 0;
    withNotifications([&](std::vector<Toast>& list) { count = list.size(); });
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(newest().repeats, 0u);
}

TEST_F(Notifications, NewestSitsInTheCornerOlderOnesAbove)
{
    UI::NotificationCenter center(settings());
    // By the positions checked below, 2 is the right edge and 1 the bottom edge.
    center.horizontalAlign = 2;
    center.verticalAlign = 1;
    addNotification(toast(0, ToastType::Info, "older"));
    const std::string older = newest().windowId;
    addNotification(toast(0, ToastType::None, "message only"));
    const std::string newer = newest().windowId;
    const auto now = UI::ToastClock::now();
    // Several frames at the same instant let window sizes and positions settle before they are
    // measured, while no toast grows older.
    for (int i = 0; i < 4; ++i)
        dockFrame(center, now);
    const ImGuiWindow* a = ImGui::FindWindowByName(newer.c_str());
    const ImGuiWindow* b = ImGui::FindWindowByName(older.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The dock space reaches from 100 to 700 across and from 50 to 450 down; a margin of 10 puts
    // the toast's corner at (690, 440).
    EXPECT_FLOAT_EQ(a->Pos.x + a->Size.x, 690.0f);
    EXPECT_FLOAT_EQ(a->Pos.y + a->Size.y, 440.0f);
    EXPECT_FLOAT_EQ(a->Size.x, 150.0f); // a quarter of the dock space
    EXPECT_FLOAT_EQ(b->Pos.x + b->Size.x, 690.0f);
    // The same gap of 10 separates the older toast from the top of the newer one.
    EXPECT_FLOAT_EQ(b->Pos.y + b->Size.y, a->Pos.y - 10.0f);

    // A click on a toast closes it; the next frame's pruning removes it.
    ImGuiIO& io = ImGui::GetIO();
    // The click is spread over frames: one with the mouse over the toast, one with the button down
    // and one with it released, since ImGui compares the input of successive frames.
    io.MousePos = ImVec2(a->Pos.x + 5.0f, a->Pos.y + 5.0f);
    dockFrame(center, now);
    io.MouseDown[0] = true;
    dockFrame(center, now);
    io.MouseDown[0] = false;
    dockFrame(center, now);
    std::size_t count = 0;
    withNotifications([&](std::vector<Toast>& list) { count = list.size(); });
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(newest().windowId, older);
}

// With a layout, the toasts stand in the central node (the 3D views), clear of the side
// column's panels and of a viewport's bottom bar.
TEST_F(Notifications, ToastsStandInTheCentralNodeClearOfThePanels)
{
    UI::DockLayout& layout = UI::dockLayout();
    layout.addRoot(1, ImVec2(600, 400));
    int central = -1;
    // Returns the new left node and writes the index of the remaining one to central. The 0.3 asks
    // for roughly 180 of the 600 units of width.
    const int left = layout.split(0, UI::DockDirection::Left, 0.3f, &central);
    ASSERT_GE(left, 0);
    layout.layout(ImVec2(100, 50), ImVec2(600, 400));
    // Copied after layout(), which gives the nodes their positions and sizes.
    const UI::DockNode side = layout.nodes()[left];
    const UI::DockNode view = layout.nodes()[central];
    UI::NotificationCenter center(settings());
    const auto now = UI::ToastClock::now();
    // The first pair is the bottom left corner, where a toast placed by the whole dock space would
    // cover the side column. The second is the top right, where it would cover the tab strip.
    for (const auto& [horizontal, vertical] : {std::pair{0, 1}, std::pair{2, 0}}) {
        // Otherwise the toast of the first pass would still be listed and take a place in the
        // stack.
        clearNotifications();
        center.horizontalAlign = horizontal;
        center.verticalAlign = vertical;
        addNotification(toast(5000, ToastType::Success, "File saved."));
        // Each pass looks up its own window name, so the window left over from the first corner
        // cannot be found by mistake.
        const std::string id = newest().windowId;
        for (int i = 0; i < 4; ++i)
            dockFrame(center, now);
        const ImGuiWindow* w = ImGui::FindWindowByName(id.c_str());
        ASSERT_NE(w, nullptr);
        EXPECT_GE(w->Pos.x, side.pos.x + side.size.x) << "not over the side column";
        EXPECT_LE(w->Pos.x + w->Size.x, view.pos.x + view.size.x);
        EXPECT_GE(w->Pos.y, view.pos.y + layout.tabStripHeight()) << "below the tab strip";
        // The toast's lower edge has to leave one row of widgets free at the bottom of the central
        // node.
        EXPECT_LE(w->Pos.y + w->Size.y, view.pos.y + view.size.y - ImGui::GetFrameHeightWithSpacing())
            << "above the bottom bar";
    }
}

// An error stays until the user closes it, whatever duration it was given; other toasts go.
TEST_F(Notifications, AnErrorStaysUntilClosed)
{
    addNotification(toast(5000, ToastType::Error, "File could not be saved."));
    const Toast error = newest();
    addNotification(toast(5000, ToastType::Success, "File saved."));
    const Toast success = newest();
    // Ten minutes is well beyond both the toast's own 5000 ms and the display limit, so the error
    // must owe its place to the flag.
    const auto later = error.created + 10min;
    EXPECT_EQ(error.flags, kToastSticky);
    EXPECT_TRUE(UI::toastIsShown(error, later, false, 5000));
    EXPECT_FALSE(UI::toastIsPruned(error, later));
    EXPECT_TRUE(UI::toastIsPruned(success, success.created + 5001ms));
}

TEST_F(Notifications, WithoutTheDockSpaceNothingIsDrawnButPruningRuns)
{
    UI::NotificationCenter center(settings());
    addNotification(toast(10));
    const Toast t = newest();
    // A frame without dockFrame(), so no dock-space window is begun. The fixture has also emptied
    // the layout.
    ImGui::NewFrame();
    // One second later the 10 ms toast is past its end, so pruning has something to remove.
    center.draw(t.created + 1s);
    ImGui::Render();
    EXPECT_EQ(ImGui::FindWindowByName(t.windowId.c_str()), nullptr);
    // Starts at 1 so that the check below passes only if the callback really ran and found the
    // list empty.
    std::size_t count = 1;
    withNotifications([&](std::vector<Toast>& list) { count = list.size(); });
    EXPECT_EQ(count, 0u);
}

TEST_F(Notifications, SettingsAreLimitedToTheirRanges)
{
    SettingsStore& store = settings();
    // What is stored and what should be read back: horizontal is held to 0 to 2 and vertical to 0
    // to 1, so (7, -3) becomes (2, 0), while (1, 0) passes unchanged.
    const struct {
        int horizontal, vertical, readHorizontal, readVertical;
    } cases[] = {{7, -3, 2, 0}, {-1, 5, 0, 1}, {1, 0, 1, 0}};
    for (const auto& c : cases) {
        setSettingInt(store, "Notifications", "HorizontalAlign", c.horizontal);
        setSettingInt(store, "Notifications", "VerticalAlign", c.vertical);
        // A new centre for each case, since the constructor is what reads the settings.
        UI::NotificationCenter center(store);
        EXPECT_EQ(center.horizontalAlign, c.readHorizontal);
        EXPECT_EQ(center.verticalAlign, c.readVertical);
    }
    UI::NotificationCenter center(store);
    center.showAll = true;
    center.horizontalAlign = 1;
    // Writes the changed fields back. The values are then read from the store itself and not from
    // the centre, which shows that they were saved.
    center.saveNotificationSettings(store);
    EXPECT_TRUE(getSettingBool(store, "Notifications", "ShowAll", false));
    EXPECT_EQ(getSettingInt(store, "Notifications", "HorizontalAlign", 0), 1);
    // Takes the test's values out again, so that a centre built later on this store does not start
    // with them.
    removeSettingGroup(store, "Notifications");
}
