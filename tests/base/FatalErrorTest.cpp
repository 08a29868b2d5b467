// Fatal errors and warnings before Qt exists, the box of a failed allocation, the signal report and
// the processor check.
#include "base/CpuFeatures.h"
#include "base/FatalError.h"
#include "base/MemoryHeadroom.h"
#include "base/SignalHandler.h"

#include "app/AppTestSupport.h"
#include "common/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <new>

namespace fs = std::filesystem;

namespace {

struct FakeDialogs
{
    fs::path bin = app_test::scratchDirectory("dialogs");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    FakeDialogs() { setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1); }
    ~FakeDialogs()
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }
    fs::path add(const std::string& name)
    {
        const fs::path record = bin / (name + ".args");
        app_test::writeRecordingProgram(bin, name, record);
        return record;
    }
};

} // namespace

TEST(FatalError, KdeDesktopWithoutKdialogFallsBackToZenityWithTheTextLiteral)
{
    FakeDialogs fakes;
    const fs::path zenity = fakes.add("zenity");
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    const std::string text = "<b>bold</b> & 'quotes' $HOME `cmd`";
    showFatalError(text);
    const std::vector<std::string> expected = {"--error", "--no-markup", "--title", "Quorvin – Fatal Error!",
                                               "--text", text};
    EXPECT_EQ(app_test::recordedArguments(zenity), expected);
}

TEST(FatalError, KdeDesktopUsesKdialogAndOthersFallBackToXmessage)
{
    {
        FakeDialogs fakes;
        const fs::path kdialog = fakes.add("kdialog");
        const fs::path zenity = fakes.add("zenity");
        setenv("XDG_CURRENT_DESKTOP", "ubuntu:KDE", 1);
        showFatalError("text");
        const std::vector<std::string> expected = {"--title", "Quorvin – Fatal Error!", "--error", "text"};
        EXPECT_EQ(app_test::recordedArguments(kdialog), expected);
        EXPECT_FALSE(fs::exists(zenity));
    }
    if (std::system("command -v zenity >/dev/null 2>&1") == 0)
        GTEST_SKIP() << "a real zenity would be chosen before xmessage";
    FakeDialogs fakes;
    const fs::path xmessage = fakes.add("xmessage");
    // xmessage reads its argument as Latin-1: the title's en dash becomes a hyphen, Latin-1
    // letters their one byte, what Latin-1 lacks a plain stand-in, a broken sequence '?'.
    showFatalError("Café 2×2×2 – “quoted” ‘x’ … 日 \xC3");
    const std::vector<std::string> expected = {
        "-center", "Quorvin - Fatal Error!\n\nCaf\xE9 2\xD7" "2\xD7" "2 - \"quoted\" 'x' ... ? ?"};
    EXPECT_EQ(app_test::recordedArguments(xmessage), expected);
}

// An allocation that fails past every guard: the reason is shown in a box before the process ends
// by SIGABRT, from whatever thread failed, without Qt's event loop.
TEST(FatalErrorDeathTest, FailedAllocationShowsTheReasonInABoxThenAborts)
{
    // Forked without a new start, so that the child writes to this test's record.
    GTEST_FLAG_SET(death_test_style, "fast");
    FakeDialogs fakes;
    const fs::path zenity = fakes.add("zenity");
    setenv("DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":99", 1);
    const std::string text = "Quorvin ran out of memory: an allocation failed and the program ends.";
    EXPECT_EXIT(
        {
            std::signal(SIGABRT, SIG_DFL);
            installOutOfMemoryHandler();
            // Far more than any machine has: malloc refuses at once, and new calls the handler.
            void* volatile block = ::operator new(std::size_t{1} << 60);
            (void)block;
        },
        testing::KilledBySignal(SIGABRT), text);
    const std::vector<std::string> expected = {"--error", "--no-markup", "--title", "Quorvin – Fatal Error!",
                                               "--text", text};
    EXPECT_EQ(app_test::recordedArguments(zenity), expected);
}

// A null from malloc written through by code that does not check it (the GPU driver's threads)
// ends in a SIGSEGV: with the address space all but spent it shows the box of a failed
// allocation; with room left it is reported as the crash it is, without a box.
TEST(FatalErrorDeathTest, ASegmentationFaultWithMemorySpentShowsTheOutOfMemoryBox)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    setenv("DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":99", 1);
    for (const bool spent : {true, false}) {
        FakeDialogs fakes;
        const fs::path zenity = fakes.add("zenity");
        EXPECT_EXIT(
            {
                std::signal(SIGABRT, SIG_DFL);
                installOutOfMemoryHandler();
                installSignalHandlers();
                const test_support::AddressSpaceLimit limit(spent ? std::uint64_t{16} << 20 : std::uint64_t{1} << 30);
                std::raise(SIGSEGV);
            },
            testing::KilledBySignal(SIGABRT),
            spent ? "ran out of memory: an allocation failed(.|\n)*received signal SIGABRT" : "received signal SIGSEGV")
            << spent;
        EXPECT_EQ(fs::exists(zenity), spent);
    }
}

TEST(SignalHandlerDeathTest, FatalSignalsReportABacktraceAndEndBySigabrt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installSignalHandlers();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGABRT),
        "Quorvin signal handler received signal SIGSEGV \\(11\\)\\.\n-+\nBacktrace:\n(.|\n)*Terminating\\.\\.\\.");
    EXPECT_EXIT(
        {
            installSignalHandlers();
            std::raise(SIGFPE);
        },
        ::testing::KilledBySignal(SIGABRT), "received signal SIGFPE \\(8\\)");
}

TEST(SignalHandlerDeathTest, SigtermReportsWithoutBacktrace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The matcher sees the whole standard error: no "Backtrace:" line in it.
    EXPECT_EXIT(
        {
            installSignalHandlers();
            std::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGABRT),
        "^=+\nQuorvin signal handler received signal SIGTERM \\(15\\)\\.\n-+\nTerminating\\.\\.\\.\n=+\n$");
}

TEST(CpuFeatures, FirstMissingFeatureIsNamed)
{
    constexpr std::uint32_t sse = (1u << 0) | (1u << 19) | (1u << 20);
    constexpr std::uint32_t fma = 1u << 12;
    constexpr std::uint32_t avx = (1u << 26) | (1u << 27) | (1u << 28);
    constexpr std::uint32_t avx2 = 1u << 5;
    struct Case { CpuidWords words; const char* missing; };
    const Case cases[] = {
        {{0, sse | fma | avx, avx2, 6}, "SSE 4.2"},              // CPUID reports no leaves
        {{7, (1u << 0) | (1u << 20) | fma | avx, avx2, 6}, "SSE 4.2"},  // SSE4.1 missing
        {{7, sse | avx, avx2, 6}, "FMA"},                         // AVX without FMA
        {{7, sse | fma | (1u << 27) | (1u << 28), avx2, 6}, "AVX"},  // no XSAVE
        {{7, sse | fma | avx, avx2, 2}, "AVX"},                   // system did not enable the YMM state
        {{7, sse | fma | avx, 0, 6}, "AVX2"},
        {{6, sse | fma | avx, avx2, 6}, "AVX2"},                  // leaf 7 not offered
        {{7, sse | fma | avx, avx2, 7}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstMissingCpuFeature(c.words), c.missing) << c.missing;
    EXPECT_EQ(firstMissingCpuFeature(readCpuidWords()), "") << "the build machine runs the program";
}
