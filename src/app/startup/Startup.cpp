// Index:
//   start-up        steps from the Qt application to the command line
//   restart loop    one pass: GPU, Application, event loop, drain, teardown
#include "app/startup/Startup.h"

#include "app/AppContext.h"              // AppContext, gAppContext
#include "app/Application.h"             // Application, gApplication, gRestart…, gFilesToOpen
#include "app/CodImport.h"               // gCodIdToImport
#include "app/EventWiring.h"             // wireEventListeners, unwireEventListeners
#include "base/CpuFeatures.h"        // checkCpuFeatures
#include "base/DesktopEntry.h"       // removeDesktopEntry
#include "base/FatalError.h"         // showFatalError, showWarning, canShowDialogs
#include "base/Logging.h"            // printStartupBanner, removeLogMessageHandler, logInfo
#include "base/ProcessClock.h"       // setProcessStartTime
#include "base/StartupOptions.h"     // startupOptions
#include "app/startup/CommandLine.h"     // buildCommandLineParser, evaluateCommandLine
#include "app/startup/Preflight.h"       // preflight
#include "app/startup/UserData.h"        // initUserData
#include "settings/SettingsAccessors.h"  // getSettingBool
#include "settings/SettingsStore.h"      // settings, getRequiredBool
#include "settings/ViewDefaults.h"       // restoreMainWindowGeometry
#include "vulkan/GpuInstance.h"          // GpuInstance, createVulkanInstance, …
#include "vulkan/RendererShutdown.h"     // hideWindowForShutdown, shutdownRenderer

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QMessageBox>
#include <QThread>

#include <fmt/format.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace Vk = Tolmerand::Vulkan;

namespace {

// ---------------------------------------------------------------------------------------------
// start-up

// Step 10: answers the exit code.
int removeDesktopEntryAndExit(AppContext& context)
{
    // An engaged but empty error counts as success; only a non-empty text is shown and ends with
    // exit code 1.
    if (const std::optional<std::string> error = removeDesktopEntry(); error && !error->empty()) {
        showFatalError(*error);
        return 1;
    }
    std::fputs("Quorvin\nThe desktop file entry has been removed.\n\n", stderr);
    if (context.application && canShowDialogs())
        QMessageBox::information(nullptr, QStringLiteral("Quorvin"),
                                 QStringLiteral("The desktop file entry has been removed."), QMessageBox::Ok);
    return 0;
}

// Step 11: -1 goes on, otherwise the exit code.
int evaluateArguments()
{
    // The parser fills commandLine, and the result decides: version and help end with 0, an error
    // without a display ends with 1. An error with a display shows the box, then leaves the
    // switch, so start-up goes on with whatever commandLine holds.
    CommandLine commandLine;
    buildCommandLineParser(commandLine);
    QString error;
    switch (evaluateCommandLine(commandLine, error)) {
    case CommandLineResult::Version:
        printStartupBanner(true);
        return 0;
    case CommandLineResult::Help:
        printStartupBanner(false);
        std::fputs(commandLine.parser->helpText().toLocal8Bit().constData(), stdout);
        std::fputs("\n", stdout);
        return 0;
    case CommandLineResult::HelpAll:
        printStartupBanner(false);
        showHelpWithQtOptions(commandLine);
    case CommandLineResult::Error:
        printStartupBanner(false);
        // Without a display nobody could close the box: the message goes to standard error
        // and the program ends instead of waiting for ever.
        if (!canShowDialogs()) {
            std::fputs(error.toLocal8Bit().constData(), stderr);
            std::fputs("\n", stderr);
            return 1;
        }
        std::fputs(error.toLocal8Bit().constData(), stdout);
        std::fputs("\n", stdout);
        QMessageBox::critical(nullptr, QStringLiteral("Quorvin – Error!"), error, QMessageBox::Ok);
        break;
    case CommandLineResult::Continue:
        break;
    }
    // Files already in gFilesToOpen are kept when the command line names none; the COD id below is
    // overwritten either way.
    if (!commandLine.filesToOpen.isEmpty())
        gFilesToOpen = commandLine.filesToOpen;
    gCodIdToImport = commandLine.codId;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// restart loop

bool hasEntries(Vk::GpuInstance& gpu, std::vector<std::string> Vk::GpuInstance::*list)
{
    // The list is passed as a pointer to member, so one function reads errors or warnings under
    // the same lock. The answer is a snapshot: a message may arrive as soon as the lock is
    // released.
    std::lock_guard lock(gpu.messageMutex);
    return !(gpu.*list).empty();
}

void clearMessages(Vk::GpuInstance& gpu)
{
    std::lock_guard lock(gpu.messageMutex);
    gpu.errors.clear();
    gpu.warnings.clear();
}

// Why a GPU was taken, for the log: the command line's choice or the settings' policy.
std::string gpuChoiceReason(int choice, bool given)
{
    // The order is the meaning: choice is the index into this table, so 0 is "dedicated first,
    // then integrated" and 6 "the last conformant GPU".
    static constexpr const char* kPolicies[] = {
        "dedicated first, then integrated", "integrated first, then dedicated", "the first dedicated GPU",
        "the first integrated GPU", "the first software GPU", "the first conformant GPU", "the last conformant GPU"};
    // The bound 7 is the table's length and has to follow it. A settings value of 7 or -1 gives
    // "unknown policy" instead of reading outside the table.
    const char* policy = choice >= 0 && choice < 7 ? kPolicies[choice] : "unknown policy";
    if (given)
        return fmt::format("chosen on the command line: {:s}", policy);
    return fmt::format("selection policy {:d} of the settings: {:s}", choice, policy);
}

void logChosenGpu(const Vk::PhysicalDeviceRecord* record, int choice)
{
    // The record comes from a lookup by device handle, which can answer null; then nothing is
    // logged.
    if (record == nullptr)
        return;
    const char* type = "other";
    switch (record->properties.deviceType) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: type = "dedicated"; break;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: type = "integrated"; break;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: type = "software"; break;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: type = "virtual"; break;
    default: break;
    }
    logInfo(LogCategory::Vulkan, fmt::format("GPU '{:s}' ({:s}) chosen, {:s}.", record->properties.deviceName, type,
                                             gpuChoiceReason(choice, gGpuChoiceGiven)));
}

// A restarted pass takes the geometry kept in gRestartGeometry and does not consult the stored
// full-screen and maximised settings; a first pass restores everything from the settings.
void showMainWindow(Application& app, bool restarted)
{
    QWindow& window = *app.mainWindow();
    if (restarted) {
        window.setGeometry(gRestartGeometry);
        window.show();
        return;
    }
    // The normal geometry is restored before the window is shown in any state. If both flags below
    // are set, full screen wins.
    restoreMainWindowGeometry(window);
    if (getSettingBool("MainWindow", "Fullscreen", false))
        window.showFullScreen();
    else if (getSettingBool("MainWindow", "Maximized", false))
        window.showMaximized();
    else
        window.show();
}

// Waits for the frame-data tasks of every render view, including views added meanwhile.
void drainRenderViews(Application& app)
{
    // The size is read again under the lock on each turn, which is how late views are caught: with
    // two views and a third appended while index 1 is being waited for, index 2 is still below the
    // new size of 3.
    for (std::size_t i = 0;; ++i) {
        std::shared_ptr<Vk::RenderView> view;
        {
            std::lock_guard lock(app.renderViews.viewsMutex);
            if (i >= app.renderViews.views.size())
                break;
            // The shared pointer keeps the view alive after the lock is released. Waiting happens
            // outside the lock, so a task that needs viewsMutex can still finish.
            view = app.renderViews.views[i];
        }
        if (view)
            view->graph.waitAll();
    }
}

// One pass; answers the event loop's result, or 1 with `stop` set on a fatal failure.
int runPass(AppContext& context, bool& stop)
{
    // The flag is read before it is cleared: its old value says whether the previous pass asked
    // for this one, and clearing it makes the loop end unless this pass sets it again.
    const bool restarted = gRestartRequested != 0;
    gRestartRequested = 0;

    Vk::GpuInstance gpu;
    Vk::prepareVulkanInstance(gpu);
    const bool validation = getRequiredBool("Vulkan.EnableValidationLayer");
    const bool probe = getRequiredBool("Vulkan.ProbeVulkanLibrary");
    if (!Vk::createVulkanInstance(gpu, validation, probe)) {
        // The report is built from the messages held in gpu, so it has to be made before the
        // instance is destroyed.
        showFatalError(Vk::formatDeviceReport(gpu, "Cannot create Vulkan instance!"));
        Vk::destroyVulkanInstance(gpu);
        stop = true;
        return 1;
    }

    // Policy 0 applies when neither the command line nor a readable setting gives one. The command
    // line's choice wins over the setting.
    int choice = 0;
    if (gGpuChoiceGiven)
        choice = gGpuChoice;
    else if (const auto policy = settings().getCVarInt("Vulkan.DeviceSelectionPolicy"); policy.ok())
        choice = policy.value;
    const VkPhysicalDevice device = gpu.devices.selectPhysicalDevice(choice, true);
    if (device == VK_NULL_HANDLE) {
        // The general text serves as title only when no specific error was recorded; otherwise the
        // recorded errors speak for themselves.
        const std::string title = hasEntries(gpu, &Vk::GpuInstance::errors) ? std::string() : Vk::kNoSuitableGpuText;
        showFatalError(Vk::formatDeviceReport(gpu, title));
        clearMessages(gpu);
        Vk::destroyVulkanInstance(gpu);
        stop = true;
        return 1;
    }
    gpu.chosenDevice = device;
    if (hasEntries(gpu, &Vk::GpuInstance::warnings)) {
        showWarning(Vk::formatDeviceReport(gpu, std::string()));
        // The lock is taken only for clearing, not while the warning is shown, so a thread that
        // adds a message meanwhile is not held up by it.
        std::lock_guard lock(gpu.messageMutex);
        gpu.warnings.clear();
    }
    Vk::PhysicalDeviceRecord* chosen = gpu.devices.find(device);
    logChosenGpu(chosen, choice);

    int result = 0;
    {
        // The surrounding block bounds the Application's life: it is built on gpu and must be
        // destroyed before destroyVulkanInstance runs below.
        Application app(context, gpu, chosen);
        QWindow& window = *app.mainWindow();
        // Window geometry is in device-independent pixels and the render target in physical ones:
        // 1280 x 720 at a ratio of 1.5 becomes 1920 x 1080. Fractions are cut off by the casts.
        const qreal ratio = window.devicePixelRatio();
        Vk::renderTargetExtent(app.vulkan.renderTargetSize, static_cast<std::uint32_t>(window.geometry().width() * ratio),
                               static_cast<std::uint32_t>(window.geometry().height() * ratio));
        // Listeners and the global pointer are in place before the window is shown, so events
        // caused by showing it already find them.
        wireEventListeners(app);
        gApplication = &app;
        showMainWindow(app, restarted);

        result = QApplication::exec();
        // The window goes first: a frame in flight, the frame-data tasks and the teardown of
        // large structures behind it may take a while.
        Vk::hideWindowForShutdown(app.vulkan);
        // Tasks of the render views are waited for before the renderer is shut down, so none of
        // them is still running during that teardown.
        drainRenderViews(app);
        // Without a logical device there is no renderer to shut down, but the steps after it still
        // apply.
        if (app.vulkan.device != VK_NULL_HANDLE)
            Vk::shutdownRenderer(app.vulkan);
        window.hide();
        unwireEventListeners(app);
        clearMessages(gpu);
        gpu.chosenDevice = VK_NULL_HANDLE;
        // Cleared before the block ends, so nothing can reach the Application through the global
        // pointer while its destructor runs.
        gApplication = nullptr;
    }
    Vk::destroyVulkanInstance(gpu);
    return result;
}

} // namespace

// Each early return leaves the context as far as it was built; runExitSteps copes with that, since
// resetting an empty application pointer does nothing.
int runStartup(AppContext& context, int argc, char** argv)
{
    preflight(context, argc, argv);
    if (!context.readyToStart) {
        // A failed preflight may have left the probe's display connection open, and no Qt
        // application will take over from it.
        releaseDisplayProbe();
        return 1;
    }

    context.application = std::make_unique<QApplication>(argc, argv);
    releaseDisplayProbe();   // the application holds its own connection now
    setQtApplicationHeld(true);
    QApplication::setFont(QFont(QStringLiteral("Roboto"), -1, -1, false));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    // Numbers are parsed and formatted with a decimal point whatever the user's region. The C
    // library is set to match below, after the QApplication constructor, because on Unix that
    // constructor applies the environment's locale itself.
    QLocale::setDefault(QLocale(QLocale::C, QLocale::AnyScript, QLocale::AnyTerritory));
    std::setlocale(LC_ALL, "C.UTF-8");
    // The environment is changed too, so child processes and later reads of it see the same
    // locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_UPDATE_IDLE_TIME", "1", 1);

    if (!checkCpuFeatures())
        return 1;
    if (!initUserData(context))
        return 1;
    // Checked only after initUserData, which leaves out the first-start installation for this
    // option, so the entry is not created just before its removal.
    if (startupOptions().removeDesktopEntryRequested)
        return removeDesktopEntryAndExit(context);
    // Codes 0 and 1 end the program here; -1 leads on to the restart loop.
    if (const int code = evaluateArguments(); code >= 0)
        return code;

    return runRestartLoop(context);
}

int runRestartLoop(AppContext& context)
{
    int result = 0;
    bool stop = false;
    // At least one pass runs. A pass that ends with gRestartRequested set is followed by another,
    // which clears the flag at its start; a fatal failure sets stop and ends the loop whatever the
    // flag says.
    do {
        result = runPass(context, stop);
    } while (!stop && gRestartRequested);
    return result;
}

// The global context pointer is cleared before the Qt application is deleted, so code run by that
// deletion no longer finds the context through it.
void runExitSteps(AppContext& context)
{
    removeLogMessageHandler();
    gAppContext = nullptr;
    setProcessStartTime(nullptr);
    setQtApplicationHeld(false);
    context.application.reset();
}
