/*
 * Declares the program's options to Qt's parser and turns a parsed argument list into startup
 * options, the GPU globals, the thread pool's size, and the files and COD id in CommandLine.
 * buildCommandLineParser has to run first, because evaluation dereferences the parser and finds
 * options in the vector filled there. Requests for help are answered before any option is applied.
 * After that evaluateOptions works through the options in a fixed order and stops at the first
 * invalid value, leaving earlier settings in place.
 */
#include "app/startup/CommandLine.h"

#include "app/CodImport.h"            // isValidCodId
#include "base/AppDirectories.h"  // appDirectories (the Logs folder, for the help)
#include "base/Logging.h"         // logFileName, previousLogFileName
#include "base/StartupOptions.h"  // startupOptions

#include <QCoreApplication>
#include <QThreadPool>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>  // std::exit

std::uint8_t gGpuChoice = 0;
// Test this before using gGpuChoice, which keeps its last number: after --dedicated-GPU with
// --software-GPU the choice is 2, but this is false.
bool gGpuChoiceGiven = false;

namespace {

struct OptionRow
{
    QStringList names;
    const char* description;
    const char* valueName;  // null: a switch
};

// Any name of an option finds it, so "n" and "num-threads" give the same one. The pointer belongs
// to commandLine.options; an undeclared name gives null, which isSet and valueOf turn into false
// and an empty string.
QCommandLineOption* findOption(CommandLine& commandLine, const QString& name)
{
    for (const auto& option : commandLine.options)
        if (option->names().contains(name))
            return option.get();
    return nullptr;
}

bool isSet(CommandLine& commandLine, const char* name)
{
    const QCommandLineOption* option = findOption(commandLine, QString::fromLatin1(name));
    return option && commandLine.parser->isSet(*option);
}

// When an option is repeated, Qt returns the last value: --num-threads 4 --num-threads 8 gives
// "8".
QString valueOf(CommandLine& commandLine, const char* name)
{
    const QCommandLineOption* option = findOption(commandLine, QString::fromLatin1(name));
    return option ? commandLine.parser->value(*option) : QString();
}

CommandLineResult evaluateOptions(CommandLine& commandLine, QString& errorText);

// Where the log goes, for the help: the user's Logs folder, with the run before kept beside.
std::string logLocationText()
{
    std::string logs = appDirectories().userDirectory(DirectoryKind::Logs);
    // The fallback ends with a slash because the file name is appended directly after it.
    if (logs.empty())
        logs = "the Logs folder of the user configuration directory/";
    return fmt::format("Each run writes its log to {:s}{:s} (the previous run's is kept as {:s}); "
                       "--log-to-file writes it elsewhere.",
                       logs, logFileName(), previousLogFileName());
}

} // namespace

void buildCommandLineParser(CommandLine& commandLine)
{
    commandLine.parser = std::make_unique<QCommandLineParser>();
    QCommandLineParser& parser = *commandLine.parser;
    // Makes -reset mean the same as --reset instead of a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromStdString(logLocationText()));
    parser.addHelpOption();
    parser.addVersionOption();

    const OptionRow rows[] = {
        {{"dedicated-GPU"}, "Selects the dedicated GPU for rendering.", nullptr},
        {{"integrated-GPU"}, "Selects the integrated GPU for rendering.", nullptr},
        {{"software-GPU"}, "Selects a virtual GPU (software rendering).", nullptr},
        {{"n", "num-threads"}, "Sets the maximum number of threads for parallel tasks to <N>.", "N"},
        {{"log-to-stderr"}, "Logs to the standard error stream.", nullptr},
        {{"log-to-stdout"}, "Logs to the standard output stream.", nullptr},
        {{"log-to-file"}, "Logs to a given log file <FILE>.", "FILE"},
        // Acted on by the pre-scan; declared so that using it is not a parse error.
        {{"no-logfile"}, "Disables the log file.", nullptr},
        {{"remove-desktop-entry"}, "Uninstalls the Linux desktop entry file for Quorvin.", nullptr},
        {{"import-COD"}, "Imports the <7-DIGIT-ID> structure from the COD.", "7-DIGIT-ID"},
        {{"reset"}, "Resets the settings to the default settings.", nullptr},
    };
    for (const OptionRow& row : rows) {
        // Giving a value name is what makes Qt expect a value after the option, so switches must
        // use the constructor without one.
        auto option = row.valueName
                          ? std::make_unique<QCommandLineOption>(row.names, QString::fromUtf8(row.description),
                                                                 QString::fromLatin1(row.valueName))
                          : std::make_unique<QCommandLineOption>(row.names, QString::fromUtf8(row.description));
        // The parser stores its own copy; the object kept in the vector serves the lookup by name
        // and has to be added before it is moved from.
        parser.addOption(*option);
        commandLine.options.push_back(std::move(option));
    }
    // This serves the help text; the parser enforces no number of files, and evaluateOptions
    // accepts several.
    parser.addPositionalArgument(QStringLiteral("filename"), QStringLiteral("The structure file to open."),
                                 QString());
}

CommandLineResult evaluateCommandLine(CommandLine& commandLine, QString& errorText)
{
    return evaluateCommandLine(commandLine, QCoreApplication::arguments(), errorText);
}

CommandLineResult evaluateCommandLine(CommandLine& commandLine, const QStringList& arguments, QString& errorText)
{
    QCommandLineParser& parser = *commandLine.parser;
    // The parser keeps every option it recognised even when another one fails; those still
    // count, and the parse error is the answer once they are applied.
    const bool parsed = parser.parse(arguments);
    const QString parseError =
        parsed ? QString() : QStringLiteral("Error while parsing the command line arguments. ") + parser.errorText();
    if (parser.isSet(QStringLiteral("help-all")))
        return CommandLineResult::HelpAll;
    if (parser.isSet(QStringLiteral("help")))
        return CommandLineResult::Help;
    const CommandLineResult result = evaluateOptions(commandLine, errorText);
    // An invalid value found by evaluateOptions outranks the parse error: an unknown option beside
    // --import-COD 12 reports the identifier. A parse error in turn outranks Version.
    if (!parsed && result != CommandLineResult::Error) {
        errorText = parseError;
        return CommandLineResult::Error;
    }
    return result;
}

void showHelpWithQtOptions(CommandLine& commandLine)
{
    commandLine.parser->process(QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--help-all")});
    std::exit(0);  // process() has ended the process already; this only states it
}

namespace {

// Flags are raised here and not lowered, so what the pre-scan set stays set. The order matters on
// failure: with --log-to-stderr --import-COD 12 a.cif, logging is already switched on, but the
// return comes before a.cif is collected.
CommandLineResult evaluateOptions(CommandLine& commandLine, QString& errorText)
{
    QCommandLineParser& parser = *commandLine.parser;

    StartupOptions& options = startupOptions();
    if (isSet(commandLine, "log-to-stderr"))
        options.logToStderr = true;
    if (isSet(commandLine, "log-to-stdout"))
        options.logToStdout = true;
    // The pre-scan has already taken the log file's path; the file may be open by now.
    if (isSet(commandLine, "log-to-file")) {
        options.logToFile = true;
        if (options.logFilePath.empty())
            options.logFilePath = valueOf(commandLine, "log-to-file").toStdString();
    }

    const bool dedicated = isSet(commandLine, "dedicated-GPU");
    const bool integrated = isSet(commandLine, "integrated-GPU");
    const bool software = isSet(commandLine, "software-GPU");
    if (dedicated)
        gGpuChoice = 2;
    else if (integrated)
        gGpuChoice = 3;
    else if (software)
        gGpuChoice = 4;
    gGpuChoiceGiven = dedicated || integrated || software;
    if (int(dedicated) + int(integrated) + int(software) > 1) {
        gGpuChoiceGiven = false;
        errorText = QStringLiteral("Error! The selection of GPUs is mutually exclusive.");
        return CommandLineResult::Error;
    }

    if (isSet(commandLine, "import-COD")) {
        const QString id = valueOf(commandLine, "import-COD");
        // Only seven digits ever reach the retrieval's URL.
        if (!isValidCodId(id)) {
            errorText = QString::fromStdString(
                fmt::format("Error! The given COD identifier '{:s}' is not a 7-digit number!", id.toStdString()));
            return CommandLineResult::Error;
        }
        // Assigned after the check, so an identifier stored here has passed isValidCodId.
        commandLine.codId = id;
    }

    if (isSet(commandLine, "reset"))
        options.resetRequested = true;

    for (const QString& file : parser.positionalArguments())
        if (!file.startsWith(QLatin1Char('-')))
            commandLine.filesToOpen.append(file);

    if (isSet(commandLine, "num-threads")) {
        const QString written = valueOf(commandLine, "num-threads");
        const QString upper = written.toUpper();
        // "auto" in any letter case leaves the pool's own maximum untouched.
        if (upper != QLatin1String("AUTO")) {
            bool ok = false;
            const uint count = written.toUInt(&ok, 10);
            // toUInt takes a leading "+"; a thread count is plain digits.
            const bool digitsOnly = !written.isEmpty() && std::all_of(written.begin(), written.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
            if (!ok || !digitsOnly) {
                // The value is an argument of the message, never its format.
                errorText = QString::fromStdString(fmt::format(
                    "Error! The given maximum number of threads given by '{:s}' is invalid!", written.toStdString()));
                return CommandLineResult::Error;
            }
            // Numbers out of range are pulled in, not refused: 0 becomes 1 and 500 becomes 128.
            // Clamping before the cast keeps large values from turning negative, while 4294967296
            // no longer fits a uint and has already failed above.
            QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(std::clamp<uint>(count, 1u, 128u)));
        }
    }

    // Asks the parser directly, since addVersionOption leaves no entry in commandLine.options and
    // the isSet helper would answer false. Being last, it lets an invalid value beside --version
    // be reported as an error.
    if (parser.isSet(QStringLiteral("version")))
        return CommandLineResult::Version;
    return CommandLineResult::Continue;
}

} // namespace
