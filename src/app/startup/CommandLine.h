// The command line after the Qt application exists: the parser with the program's
// options and its evaluation (logging targets, GPU choice, thread count, reset, files).
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Owned by main while the command line is evaluated.
struct CommandLine
{
    std::unique_ptr<QCommandLineParser> parser;
    QStringList filesToOpen;
    QString codId;  // "import-COD", seven digits
    std::vector<std::unique_ptr<QCommandLineOption>> options;  // in the order added
};

enum class CommandLineResult : std::uint8_t {
    Continue = 0,
    Error = 1,
    Version = 3,
    Help = 4,
    HelpAll = 5,  // "--help-all": the help with Qt's own options
};

// GPU choice of the command line: 2 dedicated, 3 integrated, 4 software.
extern std::uint8_t gGpuChoice;
extern bool gGpuChoiceGiven;

void buildCommandLineParser(CommandLine& commandLine);
// Evaluates QCoreApplication::arguments(); the error text is written only for Error. A parse
// error (an unknown option, a missing value) still applies every option the parser did take,
// so that a typo never costs the user the GPU choice or the files given beside it.
CommandLineResult evaluateCommandLine(CommandLine& commandLine, QString& errorText);
// The same on given arguments (the first is the program name).
CommandLineResult evaluateCommandLine(CommandLine& commandLine, const QStringList& arguments, QString& errorText);
// Writes the help with Qt's options to standard output and ends the process with 0 (Qt's
// parser offers that text only this way).
[[noreturn]] void showHelpWithQtOptions(CommandLine& commandLine);
