// The log line, the held-back lines and the failing log file.
#include "base/Logging.h"

#include "base/ProcessClock.h"
#include "base/StartupOptions.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <regex>

namespace {

// Each case runs the handler as the program does; the state is process-wide, so every
// test here leaves file logging as it found it only within its own process.
struct HandlerScope
{
    // The clock is given this member's address, so the member has to live until the destructor
    // takes the registration back.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    HandlerScope()
    {
        // The clock is set before the handler goes in, so that the first line logged already
        // counts from this start.
        setProcessStartTime(&start);
        installLogMessageHandler();
    }
    ~HandlerScope()
    {
        // The handler goes first, so that no message can reach it once the file is closed and the
        // clock has lost its start.
        removeLogMessageHandler();
        closeLogFile();
        setProcessStartTime(nullptr);
    }
};

} // namespace

TEST(Logging, LineFormatAndTypeLetters)
{
    // The time is padded to 12 characters with five decimals and the number after it to 6. A
    // longer number widens its field and is not cut, as 1234567 shows below.
    EXPECT_EQ(formatLogLine(1.5, 42, "Quorvin.APP", 'I', "hello"), "[     1.50000] [    42] [Quorvin.APP:I] hello\n");
    EXPECT_EQ(formatLogLine(12345.678901, 1234567, "Quorvin.VLK", 'W', ""),
              "[ 12345.67890] [1234567] [Quorvin.VLK:W] \n");
    // 7 names no type but is a value the enumeration can hold (its range is 0 to 7).
    struct Case { QtMsgType type; char letter; };
    for (const Case& c : {Case{QtDebugMsg, 'D'}, Case{QtWarningMsg, 'W'}, Case{QtCriticalMsg, 'C'},
                          Case{QtFatalMsg, 'F'}, Case{QtInfoMsg, 'I'}, Case{static_cast<QtMsgType>(7), '?'}})
        EXPECT_EQ(logTypeLetter(c.type), c.letter);
}

TEST(Logging, HeldBackLinesOpenTheFileInOrderWithTheBannerFirst)
{
    HandlerScope scope;
    StartupOptions& options = startupOptions();
    // File logging is on while no path is set yet: the lines logged from here on wait and are
    // written once setLogFilePath names the file.
    options.logToFile = true;
    printStartupBanner(false);
    printStartupBanner(false);  // logged once per process
    qCWarning(logCategoryVulkan()) << "before the path";
    qDebug() << "uncategorised";
    const std::filesystem::path path = app_test::scratchDirectory("log") / "Quorvin.log";
    setLogFilePath(path.string());
    qCInfo(logCategoryUi()).noquote() << "after the path";
    // Closed here so that a finished file is read; the scope's destructor closes it again, so a
    // second call has to be harmless.
    closeLogFile();

    const std::vector<std::string> all = app_test::splitTerminated(app_test::readFile(path), '\n');
    // The banner takes ten lines: a separator, seven lines of text, a separator and an empty line.
    // Three messages follow. A second banner would make it 23, and the indices below rely on the
    // count.
    ASSERT_EQ(all.size(), 13u);
    const std::regex separator(R"(^\[ *\d+\.\d{5}\] \[ *\d+\] \[Quorvin\.APP:I\] -{52}$)");
    EXPECT_TRUE(std::regex_match(all[0], separator)) << all[0];
    EXPECT_TRUE(std::regex_match(all[8], separator)) << all[8];
    // The search for "] " starts at the category, which skips the brackets of the time and the
    // number. In a line of 92 characters it finds 38, and 92 - 38 - 2 gives 52, the width of the
    // separators.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(all[i].size() - all[i].find("] ", all[i].find("Quorvin.APP")) - 2, 52u) << all[i];
    EXPECT_TRUE(all[9].ends_with("[Quorvin.APP:I] "));
    EXPECT_TRUE(all[10].ends_with("[Quorvin.VLK:W] before the path")) << all[10];
    // "default" is Qt's own name for messages logged without a category.
    EXPECT_TRUE(all[11].ends_with("[default:D] uncategorised")) << all[11];
    EXPECT_TRUE(all[12].ends_with("[Quorvin.UIH:I] after the path")) << all[12];
}

TEST(Logging, UnwritableLogFileSwitchesFileLoggingOff)
{
    HandlerScope scope;
    StartupOptions& options = startupOptions();
    options.logToFile = true;
    setLogFilePath((app_test::scratchDirectory("log") / "no" / "such" / "dir" / "x.log").string());
    // One line is logged before the flags are checked, so the test holds whether the file is
    // opened when the path is set or at the first line.
    qCInfo(logCategoryApp()) << "lost";
    EXPECT_TRUE(options.logFileFailed);
    EXPECT_FALSE(options.logToFile);
}

TEST(Logging, TerminalCopiesAreColouredOnBothStreams)
{
    HandlerScope scope;
    StartupOptions& options = startupOptions();
    options.logToFile = false;
    options.logToStderr = true;
    options.logToStdout = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    qCWarning(logCategoryApp()).noquote() << "coloured";
    // Both captures end before the first check, so that a failure report of the test itself is not
    // swallowed by them.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The options outlive the scope; left on, they would send the lines of later tests to the
    // terminal.
    options.logToStderr = options.logToStdout = false;
    const std::regex coloured("^\x1b\\[1;32m\\[ *\\d+\\.\\d{5}\\]\x1b\\[0m \x1b\\[1;33m\\[ *\\d+\\]\x1b\\[0m "
                              "\x1b\\[1;37m\\[Quorvin\\.APP:W\\]\x1b\\[0m coloured\n$");
    EXPECT_TRUE(std::regex_match(out, coloured)) << out;
    // The copies have to agree even in the last digit of the time, which a second reading of the
    // clock could change.
    EXPECT_EQ(out, err);
}

TEST(Logging, EveryLineIsOnDiskBeforeTheNextAndTheLastRunsLogIsKept)
{
    HandlerScope scope;
    const std::filesystem::path dir = app_test::scratchDirectory("logs");
    const std::string prefix = dir.string() + "/";
    app_test::writeFile(dir / logFileName(), "the run before\n");
    app_test::writeFile(dir / previousLogFileName(), "two runs before\n");
    // The log moves to the kept name and replaces what was there, so the text of two runs before
    // is gone.
    keepPreviousLog(prefix);
    EXPECT_EQ(app_test::readFile(dir / previousLogFileName()), "the run before\n");
    EXPECT_FALSE(std::filesystem::exists(dir / logFileName()));
    keepPreviousLog(prefix);  // no log yet (a first start): the kept one stays
    EXPECT_EQ(app_test::readFile(dir / previousLogFileName()), "the run before\n");

    StartupOptions& options = startupOptions();
    options.logToFile = true;
    setLogFilePath((dir / logFileName()).string());
    // An info line is not left in the stream's buffer: a signal's abort would lose it.
    logInfo(LogCategory::App, "an info line");
    // The log is still open when it is read, so closing it can't be what put the line on disk.
    EXPECT_TRUE(app_test::readFile(dir / logFileName()).ends_with("[Quorvin.APP:I] an info line\n"));
}
