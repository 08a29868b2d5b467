// User data initialisation. The loaders run in a fixed order: version and update
// variables, renderer settings, themes, element data, bond design rules, bond
// variables, bond-valence parameters.
#include "app/startup/UserData.h"

#include "app/AppContext.h"                 // AppContext
#include "base/AppDirectories.h"        // appDirectories
#include "base/AtomicFile.h"            // writeFileAtomically
#include "base/DesktopEntry.h"          // installDesktopEntry
#include "base/FatalError.h"            // showFatalError
#include "base/Logging.h"               // setLogFilePath, logFileName, logWarning, logCritical
#include "base/ProgramVersion.h"        // kVersionText
#include "base/StartupOptions.h"        // startupOptions
#include "render/PrimitiveMeshSet.h"        // primitiveMeshSet
#include "settings/atomic/AtomicData.h"            // atomicData, loadRadii
#include "settings/atomic/BondDesignRules.h"       // readBondDesignRules
#include "settings/atomic/BvsParameterRegistry.h"  // readBvsParameters
#include "settings/RendererSettings.h"      // rendererSettings, loadRendererSettings
#include "settings/SettingsSaving.h"        // the first write of the settings file
#include "settings/SettingDefinitions.h"    // defineVersionCVars, defineUpdateCVars, defineBondCVars
#include "settings/SettingsAccessors.h"     // getSettingString
#include "settings/SettingsStore.h"         // settings, getRequiredBool

#include <QGuiApplication>
#include <QSslSocket>
#include <QStandardPaths>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rewritten on each start. Without a registered Config directory nothing is written, since an
// empty prefix would put the file into the working directory.
void writeVersionFile()
{
    const std::string dir = appDirectories().userDirectory(DirectoryKind::Config);
    if (dir.empty())
        return;
    // A failure to write is of no consequence: nothing reads it back.
    (void)writeFileAtomically(dir + "Version.dat", kVersionText);
}

// An existing entry is never overwritten here, so changes the user made to it survive.
void installDesktopEntryOnFirstStart(const std::string& programDirectory)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (applications.isEmpty())
        return;
    const fs::path entry = fmt::format("{:s}/{:s}", applications.toStdString(), "Quorvin.desktop");
    std::error_code ec;
    const bool exists = fs::exists(entry, ec);
    // An error while checking counts like an existing entry: when the folder cannot be examined,
    // no installation is tried.
    if (exists || ec)
        return;
    if (!installDesktopEntry(programDirectory))
        QGuiApplication::setDesktopFileName(QStringLiteral("Quorvin"));
}

// A theme file that is missing or cannot be parsed does not stop the start-up: the first is passed
// over silently, the second logged.
void loadThemeList(FileTaskPool& pool)
{
    // Both input and output: resolve replaces the bare name with the full path of the user's file
    // or, failing that, the program's, and the warning below prints that path.
    std::string path = "Themes.toml";
    ThemeList& themes = settings().themes();
    if (appDirectories().resolve(path, DirectoryKind::Config, LookupMode::UserThenProgram) == 0) {
        if (!loadThemes(themes, path, pool))
            logWarning(LogCategory::Ui, fmt::format("  ... error while parsing file {:s}", path));
    }
    themes.find(getSettingString(settings(), "Quorvin", "Style", {}));
}

} // namespace

void resetUserFiles()
{
    const AppDirectories& dirs = appDirectories();
    // The user-only lookup keeps the program's own files of the same names out of reach, and a
    // file that does not exist is simply skipped.
    for (const char* name : {"BVS.json", "Quorvin.ini", "UI.ini"}) {
        std::string path = name;
        if (dirs.resolve(path, DirectoryKind::Config, LookupMode::UserOnly) != 0)
            continue;
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            showFatalError(fmt::format("Could not delete the settings file \"{:s}\".", path));
    }
    const std::string cache = dirs.userDirectory(DirectoryKind::Cache);
    std::error_code ec;
    if (cache.empty() || !fs::is_directory(cache, ec))
        return;
    // Paths are collected first and deleted after the scan, because removing entries while a
    // directory iterator is running leaves open what the iterator still reports.
    std::vector<fs::path> files;
    if (fs::is_regular_file(fs::path(cache) / "PipelineCache.bin", ec))
        files.push_back(fs::path(cache) / "PipelineCache.bin");
    // increment(ec) reports a failure through ec instead of throwing, and the loop then ends with
    // the files found so far.
    for (fs::directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        // Only font atlases match: "Font_12.png" is taken, "Font_12.txt" and "MyFont_12.png" stay.
        // Subdirectories are not entered.
        if (it->is_regular_file(typeError) && p.extension() == ".png" && p.stem().string().starts_with("Font_"))
            files.push_back(p);
    }
    for (const fs::path& file : files) {
        std::error_code removeError;
        fs::remove(file, removeError);
        if (removeError)
            showFatalError(fmt::format("Could not delete cache file \"{}\". Error: {}", file.string(), removeError.message()));
    }
}

bool initUserData(AppContext& context)
{
    StartupOptions& options = startupOptions();
    // Checked before anything is written or deleted, so a run that cannot log as asked leaves the
    // user's files as they were.
    if (options.logFileFailed) {
        showFatalError(fmt::format("Cannot open the log file '{:s}' for writing. The application will be terminated now.",
                                   options.logFilePath));
        return false;
    }
    // The default log is used only when the command line named none. The previous log is dealt
    // with before the new path is set, and plain concatenation works because the directory text
    // ends in "/".
    if (options.logFilePath.empty()) {
        const std::string logs = appDirectories().userDirectory(DirectoryKind::Logs);
        if (!logs.empty()) {
            keepPreviousLog(logs);
            setLogFilePath(logs + logFileName());
        }
    }
    writeVersionFile();
    if (!options.removeDesktopEntryRequested)
        installDesktopEntryOnFirstStart(context.programDirectory);
    // The request is cleared first, so it is carried out once. It comes ahead of the loaders below
    // and of the save near the end, which writes the settings file anew.
    if (options.resetRequested) {
        options.resetRequested = false;
        resetUserFiles();
    }

    defineVersionCVars();
    defineUpdateCVars();

    RendererSettings& renderer = rendererSettings();
    loadRendererSettings(renderer, context.fileTasks);
    // Read only after the renderer settings are loaded. The variable must be set before the Vulkan
    // instance is created, as the Vulkan loader looks at it then to decide whether to leave that
    // layer out.
    if (getRequiredBool("Vulkan.FixAMDSwitchableGraphics"))
        setenv("DISABLE_LAYER_AMD_SWITCHABLE_GRAPHICS_1", "1", 1);
    Tolmerand::Vulkan::primitiveMeshSet();  // constructed empty here, filled by the renderer

    loadThemeList(context.fileTasks);
    loadRadii(atomicData(), context.fileTasks);
    readBondDesignRules();
    defineBondCVars();
    readBvsParameters();
    // The settings file exists from the first start on (a killed first run keeps what it
    // changed), and a folder it cannot be written to is told now, once.
    noteSettingsChanged();
    (void)saveSettingsIfChanged();

    // Missing SSL support is logged but not treated as a failure; the rest of the program starts
    // as usual.
    if (!QSslSocket::supportsSsl())
        logCritical(LogCategory::App, "Qt6 runtime does not support SSL. Updater will not work.");
    return true;
}
