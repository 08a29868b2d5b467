// The argument pre-scan and the command-line evaluation.
#include "base/StartupOptions.h"
#include "app/startup/CommandLine.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <vector>

namespace {

// Each call starts from fresh options, so no flag carries over from one expectation to the next.
// The inserted name takes the place argv[0] has in main. The vector has no null entry after the
// last argument, unlike main's argv, so the scan has to go by the count alone.
StartupOptions prescan(std::vector<const char*> args)
{
    StartupOptions options;
    args.insert(args.begin(), "quorvin");
    prescanArguments(options, static_cast<int>(args.size()), args.data());
    return options;
}

// What is left of one evaluation once its CommandLine is gone; the file list is copied out for
// that reason.
struct Evaluation
{
    CommandLineResult result;
    QString error;
    QStringList files;
};

// The parser must be built before the line is evaluated. Files are taken after errors as well,
// since some tests check what survives a bad line. The CommandLine is new for each call, but the
// effects on the thread pool, the GPU globals and startupOptions() outlive it.
Evaluation evaluate(const QStringList& args)
{
    CommandLine commandLine;
    buildCommandLineParser(commandLine);
    Evaluation e;
    e.result = evaluateCommandLine(commandLine, QStringList{"quorvin"} + args, e.error);
    e.files = commandLine.filesToOpen;
    return e;
}

} // namespace

// Names must match exactly, case included, after one or two dashes.
TEST(StartupOptions, PrescanTakesOneOrTwoDashesOnly)
{
    EXPECT_TRUE(prescan({"--reset"}).resetRequested);
    EXPECT_TRUE(prescan({"-reset"}).resetRequested);
    EXPECT_FALSE(prescan({"---reset"}).resetRequested);
    EXPECT_FALSE(prescan({"--RESET"}).resetRequested);
    EXPECT_FALSE(prescan({"reset"}).resetRequested);
    EXPECT_TRUE(prescan({"-remove-desktop-entry"}).removeDesktopEntryRequested);
    EXPECT_TRUE(prescan({"--version"}).showVersion);
    const StartupOptions both = prescan({"--log-to-stderr", "-log-to-stdout"});
    EXPECT_TRUE(both.logToStderr && both.logToStdout);
}

TEST(StartupOptions, LaterOfNoLogfileAndLogToFileWins)
{
    // The value is the entry after the option, so the scan consumes two entries here.
    const StartupOptions fileLast = prescan({"--no-logfile", "--log-to-file", "/tmp/q.log"});
    EXPECT_TRUE(fileLast.logToFile);
    EXPECT_EQ(fileLast.logFilePath, "/tmp/q.log");
    const StartupOptions noneLast = prescan({"-log-to-file", "/tmp/q.log", "-no-logfile"});
    EXPECT_FALSE(noneLast.logToFile);

    // As the last entry it changes nothing and ends the scan.
    const StartupOptions last = prescan({"--no-logfile", "--log-to-file"});
    // The --no-logfile in front fixes logToFile at false, so a --log-to-file without a value that
    // still switched logging on would show here.
    EXPECT_FALSE(last.logToFile);
    EXPECT_TRUE(last.logFilePath.empty());
    // The file name is taken as a value, not as an option.
    EXPECT_FALSE(prescan({"--log-to-file", "--reset"}).resetRequested);
    // The attached form of the parser is seen too.
    const StartupOptions attached = prescan({"--no-logfile", "--log-to-file=/tmp/a.log"});
    EXPECT_TRUE(attached.logToFile);
    EXPECT_EQ(attached.logFilePath, "/tmp/a.log");
    EXPECT_EQ(prescan({"-log-to-file=/tmp/b.log"}).logFilePath, "/tmp/b.log");
    // The equals sign must follow the name directly; a mere prefix match would accept this longer
    // name.
    EXPECT_TRUE(prescan({"--log-to-filex=/tmp/c.log"}).logFilePath.empty());
}

TEST(StartupOptions, PrescanStopsAtDoubleDash)
{
    // Only what stands before the double dash counts as an option.
    EXPECT_FALSE(prescan({"--", "-reset"}).resetRequested);
    EXPECT_TRUE(prescan({"--reset", "--"}).resetRequested);
}

// Evaluation writes to process-wide state, so each test starts from the same thread maximum and no
// GPU choice. startupOptions() is not reset here; a test that reads it has to clear the flag
// itself.
class CommandLineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { app_test::ensureQtApplication(); }
    void SetUp() override
    {
        // 7 differs from every count the tests set, so an untouched pool can be told from a
        // changed one.
        QThreadPool::globalInstance()->setMaxThreadCount(7);
        gGpuChoice = 0;
        gGpuChoiceGiven = false;
    }
};

// "auto" in any case leaves the pool as it is, and numbers are clamped to 1..128: 0 gives 1 and
// 500 gives 128. 4294967295 is the largest 32-bit value and still clamps, while one more is an
// error, as are signs and words. An error leaves the maximum alone.
TEST_F(CommandLineTest, ThreadCountTable)
{
    struct Case { const char* value; CommandLineResult result; int threads; };
    const Case cases[] = {
        {"auto", CommandLineResult::Continue, 7},  {"AUTO", CommandLineResult::Continue, 7},
        {"Auto", CommandLineResult::Continue, 7},  {"0", CommandLineResult::Continue, 1},
        {"1", CommandLineResult::Continue, 1},     {"128", CommandLineResult::Continue, 128},
        {"500", CommandLineResult::Continue, 128}, {"4294967295", CommandLineResult::Continue, 128},
        {"-1", CommandLineResult::Error, 7},       {"4294967296", CommandLineResult::Error, 7},
        {"+5", CommandLineResult::Error, 7},       {"five", CommandLineResult::Error, 7},
        {"%s%n", CommandLineResult::Error, 7},
    };
    for (const Case& c : cases) {
        // The row before may have changed the pool: after "500" it stands at 128, and the "-1" row
        // expects 7.
        QThreadPool::globalInstance()->setMaxThreadCount(7);
        const Evaluation e = evaluate({"-n", c.value});
        EXPECT_EQ(e.result, c.result) << c.value;
        EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), c.threads) << c.value;
        if (c.result == CommandLineResult::Error) {
            // The value must come back in the message literally, including "%s%n", which would be
            // taken for conversions if the text were used as a printf format.
            EXPECT_EQ(e.error, QStringLiteral("Error! The given maximum number of threads given by '%1' is invalid!")
                                   .arg(QString::fromLatin1(c.value)));
        }
    }
    EXPECT_EQ(evaluate({"--num-threads", "3"}).result, CommandLineResult::Continue);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 3);
}

TEST_F(CommandLineTest, GpuOptionsAreMutuallyExclusive)
{
    const Evaluation both = evaluate({"--dedicated-GPU", "--software-GPU"});
    EXPECT_EQ(both.result, CommandLineResult::Error);
    EXPECT_EQ(both.error, QStringLiteral("Error! The selection of GPUs is mutually exclusive."));
    // The conflict is found before either choice is stored.
    EXPECT_FALSE(gGpuChoiceGiven);

    struct Case { const char* option; std::uint8_t choice; };
    // gGpuChoiceGiven stays true after the first round, so in the later rounds the choice value is
    // what tells the options apart. The last case also covers the single dash.
    for (const Case& c : {Case{"--dedicated-GPU", 2}, Case{"--integrated-GPU", 3}, Case{"-software-GPU", 4}}) {
        EXPECT_EQ(evaluate({c.option}).result, CommandLineResult::Continue) << c.option;
        EXPECT_TRUE(gGpuChoiceGiven);
        EXPECT_EQ(gGpuChoice, c.choice);
    }
}

// Help is answered even when the GPU options conflict. Version gives way to an option's error:
// with "-n 4" it is the answer, with "-n x" the error is.
TEST_F(CommandLineTest, HelpWinsVersionComesLastAndParseErrorsAreReported)
{
    EXPECT_EQ(evaluate({"--dedicated-GPU", "--software-GPU", "--help"}).result, CommandLineResult::Help);
    EXPECT_EQ(evaluate({"--version", "-n", "4"}).result, CommandLineResult::Version);
    EXPECT_EQ(evaluate({"--version", "-n", "x"}).result, CommandLineResult::Error);

    const Evaluation unknown = evaluate({"--bogus", "a.cif"});
    EXPECT_EQ(unknown.result, CommandLineResult::Error);
    EXPECT_TRUE(unknown.error.startsWith(QStringLiteral("Error while parsing the command line arguments. ")));
    EXPECT_EQ(unknown.files, QStringList{"a.cif"}) << "the valid rest of the line still counts";

    // Acted on by the pre-scan and declared, so that using it is not an error.
    EXPECT_EQ(evaluate({"--no-logfile"}).result, CommandLineResult::Continue);
}

TEST_F(CommandLineTest, PositionalArgumentsBecomeFilesUnlessTheyLookLikeOptions)
{
    // Everything after the double dash is positional, yet "-b.cif" is still dropped for its
    // leading dash. "c d.res" stays one entry despite the space.
    const Evaluation e = evaluate({"a.cif", "--", "-b.cif", "c d.res"});
    EXPECT_EQ(e.result, CommandLineResult::Continue);
    EXPECT_EQ(e.files, (QStringList{"a.cif", "c d.res"}));
    // Cleared first, so that a true afterwards can only come from this evaluation and not from an
    // earlier test.
    startupOptions().resetRequested = false;
    EXPECT_EQ(evaluate({"-reset"}).result, CommandLineResult::Continue);
    EXPECT_TRUE(startupOptions().resetRequested);
}

// Order of the answers: help-all beats a parse error, and an option's own error beats it too. A
// parse error does not stop the valid options and files from being applied.
TEST_F(CommandLineTest, AnUnknownOptionKeepsEveryValidOneAndHelpAllIsItsOwnAnswer)
{
    const Evaluation e = evaluate({"--bogus", "--software-GPU", "a.cif"});
    EXPECT_EQ(e.result, CommandLineResult::Error);
    EXPECT_TRUE(e.error.startsWith(QStringLiteral("Error while parsing the command line arguments. "))) << e.error.toStdString();
    EXPECT_TRUE(gGpuChoiceGiven) << "a typo never costs the GPU choice";
    EXPECT_EQ(gGpuChoice, 4);
    EXPECT_EQ(e.files, QStringList{"a.cif"});
    // An option's own error still wins over the parse error.
    EXPECT_EQ(evaluate({"--bogus", "-n", "x"}).error,
              QStringLiteral("Error! The given maximum number of threads given by 'x' is invalid!"));

    EXPECT_EQ(evaluate({"--help-all", "--bogus"}).result, CommandLineResult::HelpAll);
    EXPECT_TRUE(prescan({"--help-all"}).helpRequested) << "answered without a display";
}
