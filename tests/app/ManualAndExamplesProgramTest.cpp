// The real program under its own test display with the software GPU: F1, Help › Open Manual… and
// the sidebar's manual button hand the shipped manual of the program directory to the desktop's
// opener (a recording stand-in for xdg-open on the PATH, so no viewer starts) without the
// "could not be found" box, and File › Examples… lists the shipped examples in name order, each
// of which opens.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <functional>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// The shipped examples in the order the submenu lists them (byte order of the names).
const std::vector<std::string> kExamples = {"2240189.res", "CaF2_fluorite.cif", "POSCAR_BN", "caffeine_density.jqvn",
                                            "paracetamol.cif"};

// Where the menus stand in the window at the default interface scale (Roboto at 16 px): the
// "File" and "Help" titles of the menu bar, the "Examples…" item of the File menu and the first
// item of its submenu, one item height apart; the manual button of the sidebar.
constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kExamplesItem(60, 132);
constexpr QPoint kFirstExample(250, 131);
constexpr int kItemHeight = 24;
constexpr QPoint kHelpMenu(645, 20);
constexpr QPoint kOpenManualItem(690, 60);
constexpr QPoint kManualButton(17, 221);

struct Roads {
    std::vector<std::string> f1, menu, sidebar;   // what the opener got for each road
};

void click(QPoint at)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    pause(0.6);
    xdotool({"click", "1"});
}

// Runs `act`, then waits for the opener's record of a target (the probe "--help" is recorded
// first and replaced); answers the recorded arguments, or none after 15 s.
std::vector<std::string> openerCall(const fs::path& record, const std::function<void()>& act)
{
    fs::remove(record);
    act();
    std::vector<std::string> args;
    (void)waitUntil(30, [&] {
        args = fs::exists(record) ? recordedArguments(record) : std::vector<std::string>{};
        return !args.empty() && args.front() != "--help";
    });
    if (args.empty() || args.front() == "--help")
        return {};
    (void)settle();
    return args;
}

using ManualAndExamplesProgram = DrivenProgramTest;

} // namespace

TEST_F(ManualAndExamplesProgram, EveryManualRoadOpensTheShippedManualAndTheExamplesMenuOpensEachExample)
{
    const fs::path dir = scratchDirectory("manual-examples");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path record = dir / "opened";
    writeRecordingProgram(bin, "xdg-open", record);
    const std::string path = bin.string() + ":" + std::getenv("PATH");

    Roads roads;
    DrivenRunOptions options;
    options.environment = {{"PATH", path}};
    options.timeoutSeconds = 240;
    // The density's surface counts as a change: the exit question's focus rests on "No", one
    // step left is "Yes".
    options.afterClose = [&dir] {
        if (waitForLog("Exit question shown", 1, 60))
            (void)photographSettled(dir / "question.png");
        answerYesToExitQuestion();
    };
    bool windowFound = false;
    const ChildResult result = runDrivenProgram({}, [&](const Geometry&) {
        xdotool({"mousemove", "700", "400"});
        roads.f1 = openerCall(record, [] { xdotool({"key", "F1"}); });
        roads.menu = openerCall(record, [] {
            click(kHelpMenu);
            (void)settle();
            click(kOpenManualItem);
        });
        roads.sidebar = openerCall(record, [] { click(kManualButton); });
        for (std::size_t i = 0; i < kExamples.size(); ++i) {
            // A click that a busy frame missed is tried again; the log tells whether the
            // item opened its file.
            for (int attempt = 0; attempt < 3 && !waitForLog("Opened file '", i + 1, 1); ++attempt) {
                click(kFileMenu);
                (void)settle();
                click(kExamplesItem);
                (void)settle();
                // Along the item's row into the submenu, then down to the example.
                xdotool({"mousemove", QString::number(kFirstExample.x()), QString::number(kExamplesItem.y())});
                pause(0.4);
                click(kFirstExample + QPoint(0, kItemHeight * static_cast<int>(i)));
                waitForLog("Opened file '", i + 1, 10);
            }
            (void)settle();
        }
        (void)photographSettled(dir / "last.png");
    }, windowFound, options);
    ASSERT_TRUE(windowFound) << result.err;
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;

    const std::string manual = fs::canonical(fs::path(QUORVIN_PROGRAM_DIR) / "Documentation" / "Quorvin_Manual.pdf").string();
    for (const auto& [road, args] : {std::pair{"F1", roads.f1}, std::pair{"Help menu", roads.menu},
                                     std::pair{"sidebar", roads.sidebar}}) {
        ASSERT_EQ(args.size(), 1u) << road << ": the opener was not called";
        EXPECT_EQ(args.front(), manual) << road;
    }
    EXPECT_EQ(result.err.find("could not be found"), std::string::npos) << result.err;

    // Each item opened its own file, in the listed order.
    const std::string log = readFile(programLogPath());
    std::vector<std::string> opened;
    const std::regex line("Opened file '([^']*)'");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        opened.push_back((*it)[1].str());
    const fs::path examples = fs::canonical(fs::path(QUORVIN_PROGRAM_DIR) / "Examples");
    ASSERT_EQ(opened.size(), kExamples.size()) << log;
    for (std::size_t i = 0; i < kExamples.size(); ++i)
        EXPECT_EQ(fs::path(opened[i]), examples / kExamples[i]) << "item " << i;
}
