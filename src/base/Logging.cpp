// The message handler and the banner. The handler must never log itself, so every
// failure inside it is handled silently.
#include "base/Logging.h"

#include "base/ProcessClock.h"    // secondsSinceStart
#include "base/ProgramVersion.h"  // kVersionText
#include "base/StartupOptions.h"  // startupOptions

#include <QLoggingCategory>  // QLoggingCategory, qCInfo, qCWarning, qCCritical
#include <QString>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>  // gettid

namespace {

struct LogState
{
    std::mutex mutex;
    std::ofstream file;
    std::vector<std::string> heldBack;
    bool bannerLogged = false;
};

LogState& logState()
{
    static LogState state;
    return state;
}

// Without a file path ever set the held-back lines could grow without end; beyond
// this many the oldest are dropped.
constexpr std::size_t kMaxHeldBackLines = 10000;

std::string formatTerminalLine(double seconds, long threadId, std::string_view category, char letter,
                               std::string_view message)
{
    return fmt::format("\x1b[1;32m[{:12.5f}]\x1b[0m \x1b[1;33m[{:6d}]\x1b[0m \x1b[1;37m[{:s}:{:c}]\x1b[0m {:s}\n",
                       seconds, threadId, category, letter, message);
}

// The banner's text art, 52 columns wide.
constexpr const char* kBannerArt[7] = {
    "   ___                       _                      ",
    "  / _ \\ _   _  ___  _ ____ _(_)_ __                 ",
    " | | | | | | |/ _ \\| '__\\ \\ / / | '_ \\              ",
    " | |_| | |_| | (_) | |   \\ V /| | | | |             ",
    "  \\__\\_\\\\__,_|\\___/|_|    \\_/ |_|_| |_|             ",
    "                                                    ",
    "   Crystal and molecular structures                 ",
};

} // namespace

const QLoggingCategory& logCategoryApp()
{
    static const QLoggingCategory category("Quorvin.APP", QtDebugMsg);
    return category;
}

const QLoggingCategory& logCategoryVulkan()
{
    static const QLoggingCategory category("Quorvin.VLK", QtDebugMsg);
    return category;
}

const QLoggingCategory& logCategoryUi()
{
    static const QLoggingCategory category("Quorvin.UIH", QtDebugMsg);
    return category;
}

namespace {

const QLoggingCategory& categoryOf(LogCategory category)
{
    switch (category) {
    case LogCategory::Vulkan: return logCategoryVulkan();
    case LogCategory::Ui: return logCategoryUi();
    case LogCategory::App: break;
    }
    return logCategoryApp();
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void logInfo(LogCategory category, std::string_view text)
{
    qCInfo(categoryOf(category)).noquote() << toQString(text);
}

void logWarning(LogCategory category, std::string_view text)
{
    qCWarning(categoryOf(category)).noquote() << toQString(text);
}

void logCritical(LogCategory category, std::string_view text)
{
    qCCritical(categoryOf(category)).noquote() << toQString(text);
}

std::mutex& logMutex()
{
    return logState().mutex;
}

// With the log mutex held: opens the file at logFilePath, truncating it, and writes the
// held-back lines. On failure file logging is switched off and marked as failed.
static bool openLogFileLocked(LogState& state, StartupOptions& options)
{
    state.file.open(options.logFilePath, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!state.file.is_open()) {
        options.logToFile = false;
        options.logFileFailed = true;
        state.heldBack.clear();
        return false;
    }
    for (const std::string& held : state.heldBack)
        state.file << held;
    state.file.flush();
    state.heldBack.clear();
    state.heldBack.shrink_to_fit();
    return true;
}

void setLogFilePath(const std::string& path)
{
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    StartupOptions& options = startupOptions();
    options.logFilePath = path;
    // Opened now rather than at the next message, so that the held-back lines reach
    // the file even when nothing more is logged.
    if (options.logToFile && !state.file.is_open() && !path.empty())
        openLogFileLocked(state, options);
}

void closeLogFile()
{
    std::lock_guard lock(logMutex());
    if (logState().file.is_open())
        logState().file.close();
}

std::string logFileName()
{
    return "Quorvin.log";
}

std::string previousLogFileName()
{
    return "Quorvin.1.log";
}

void keepPreviousLog(const std::string& directory)
{
    // rename replaces the older copy in one step; a missing log (first start) is no error.
    std::error_code ec;
    const std::filesystem::path current = directory + logFileName();
    if (std::filesystem::is_regular_file(current, ec))
        std::filesystem::rename(current, directory + previousLogFileName(), ec);
}

char logTypeLetter(int type)
{
    static constexpr char kLetters[] = "DWCFI";
    return type >= 0 && type < 5 ? kLetters[type] : '?';
}

std::string formatLogLine(double seconds, long threadId, std::string_view category, char letter,
                          std::string_view message)
{
    return fmt::format("[{:12.5f}] [{:6d}] [{:s}:{:c}] {:s}\n", seconds, threadId, category, letter, message);
}

namespace {

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    StartupOptions& options = startupOptions();

    const long threadId = static_cast<long>(gettid());
    const double seconds = secondsSinceStart();
    const std::string_view category = context.category ? std::string_view(context.category) : "Quorvin.APP";
    const char letter = logTypeLetter(type);
    const QByteArray text = message.toLocal8Bit();
    const std::string_view body(text.constData(), static_cast<std::size_t>(text.size()));

    if (options.logToStderr || options.logToStdout) {
        const std::string line = formatTerminalLine(seconds, threadId, category, letter, body);
        if (options.logToStderr)
            std::fputs(line.c_str(), stderr);
        if (options.logToStdout)
            std::fputs(line.c_str(), stdout);
    }

    if (!options.logToFile)
        return;
    std::string line = formatLogLine(seconds, threadId, category, letter, body);
    if (!state.file.is_open()) {
        if (options.logFilePath.empty()) {
            if (state.heldBack.size() >= kMaxHeldBackLines)
                state.heldBack.erase(state.heldBack.begin());
            state.heldBack.push_back(std::move(line));
            return;
        }
        if (!openLogFileLocked(state, options))
            return;
    }
    state.file << line;
    // Every line reaches the file before the next is logged: a signal ends the process with
    // abort, which never flushes the stream, and the lines before it are what tells why.
    state.file.flush();
}

} // namespace

void installLogMessageHandler()
{
    qInstallMessageHandler(messageHandler);
}

void removeLogMessageHandler()
{
    qInstallMessageHandler(nullptr);
}

void printStartupBanner(bool toStdout)
{
    bool first = false;
    {
        std::lock_guard lock(logState().mutex);
        first = !logState().bannerLogged;
        logState().bannerLogged = true;
    }
    if (first) {
        const std::string separator(52, '-');
        qCInfo(logCategoryApp()).noquote() << QString::fromStdString(separator);
        for (const char* line : kBannerArt)
            qCInfo(logCategoryApp()).noquote() << line;
        qCInfo(logCategoryApp()).noquote() << QString::fromStdString(separator);
        qCInfo(logCategoryApp()).noquote() << "";
    }
    if (toStdout) {
        const std::string block = fmt::format("{:s}\nStructure viewer for Linux {:s}\n\nCopyright the Quorvin developers\n",
                                              kVersionText, "x86-64");
        std::fputs(block.c_str(), stdout);
        std::fflush(stdout);
    }
}
