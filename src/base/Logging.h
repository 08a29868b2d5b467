// The program's log: three categories, one message handler that writes the log file (and
// coloured copies to the terminal on request), and the start-up banner. Lines logged before the
// log file's path is known are held back and written first when the file opens.
// Layering: base/ may use ecs/ and what those use (src/Layers.txt).
#pragma once

#include <cstdint>      // LogCategory
#include <mutex>        // std::mutex
#include <string>       // paths, lines
#include <string_view>  // texts

class QLoggingCategory;

// Code with Qt logs with Qt's macros on these (it includes <QLoggingCategory> itself).
const QLoggingCategory& logCategoryApp();     // "Quorvin.APP"
const QLoggingCategory& logCategoryVulkan();  // "Quorvin.VLK"
const QLoggingCategory& logCategoryUi();      // "Quorvin.UIH"

// Code without Qt logs one line of text (never a format) in a category.
enum class LogCategory : std::uint8_t { App = 0, Vulkan = 1, Ui = 2 };
void logInfo(LogCategory category, std::string_view text);
void logWarning(LogCategory category, std::string_view text);
void logCritical(LogCategory category, std::string_view text);

// Makes the handler Qt's message handler (serialised by the log mutex); remove restores Qt's own.
void installLogMessageHandler();
void removeLogMessageHandler();

// Logs the banner once per process; with toStdout also writes the version block.
void printStartupBanner(bool toStdout);

// The mutex held by the handler for a whole message; whoever changes the log targets
// after start holds it too.
std::mutex& logMutex();
// Sets the log file's path under the log mutex (the file opens with the next message).
void setLogFilePath(const std::string& path);
// Flushes and closes the log file (under the log mutex); later lines are held back
// again until a path opens a file.
void closeLogFile();
// The log file's name inside the user Logs directory, and the name the previous session's
// log is kept under there.
std::string logFileName();
std::string previousLogFileName();
// Renames the last session's log in `directory` (with its trailing slash) to the previous
// name, replacing the one before, so that a new start does not truncate it.
void keepPreviousLog(const std::string& directory);

// One plain log line: "[{:12.5f}] [{:6d}] [{:s}:{:c}] {:s}\n".
std::string formatLogLine(double seconds, long threadId, std::string_view category, char letter,
                          std::string_view message);
// The letter of a Qt message type (QtMsgType) from "DWCFI"; '?' for any other value.
char logTypeLetter(int type);
