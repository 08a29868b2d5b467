#include "app/Application.h"

#include "app/AppDirectories.h"      // appDirectories
#include "app/CodImport.h"           // startCodImport, gCodIdToImport
#include "app/FatalError.h"          // showFatalError, showWarning
#include "app/FileTaskPool.h"        // checkPipelineCacheFile
#include "app/ReleaseNotesDialog.h"  // openReleaseNotesDialog
#include "actions/AppEvents.h"     // RecreateUiBackendEvent
#include "actions/CommandFrame.h"   // postStructureUpdateOf
#include "actions/ResultEvents.h"   // RecordUndoStepEvent
#include "actions/StandInActionServices.h" // standInActionServices
#include "analysis/UnitCellAxesCommand.h" // UnitCellAxesCommand
#include "app/AppContext.h"         // gAppContext, its documents
#include "io/document/DocumentReaders.h" // registerDocumentReaders
#include "io/import/driver/FileImporter.h" // readViewDefaults
#include "io/import/driver/PostImportSteps.h" // setUnitCellObjectsStep
#include "settings/SettingsStore.h"  // settings, getRequiredBool
#include "settings/RendererSettings.h" // saveRendererSettings
#include "settings/toml/TomlSection.h"    // installPresetFiles

#include <QSettings>

Application* gApplication = nullptr;
int gRestartRequested = 0;
QRect gRestartGeometry;
QStringList gFilesToOpen;

namespace {

Tolmerand::Vulkan::VulkanSettings readVulkanSettings()
{
    Tolmerand::Vulkan::VulkanSettings s;
    SettingsStore& store = settings();
    if (const auto v = store.getCVarInt("Vulkan.DeviceSelectionPolicy"); v.ok())
        s.deviceSelectionPolicy = v.value;
    s.enableValidationLayer = getRequiredBool("Vulkan.EnableValidationLayer");
    s.probeVulkanLibrary = getRequiredBool("Vulkan.ProbeVulkanLibrary");
    s.enableVideoMemoryCheck = getRequiredBool("Vulkan.EnableVideoMemoryCheck");
    s.enablePipelineCache = getRequiredBool("Vulkan.EnablePipelineCache");
    s.waitForPresent = getRequiredBool("Vulkan.WaitForPresent");
    s.enableAtomic64 = getEnableAtomic64();
    s.fixIntelMesaAtomic64 = getFixIntelMesaAtomic64();
    s.enableFloat16 = getEnableFloat16();
    s.fixIntelFloat16 = getFixIntelFloat16();
    s.enableThreadedRecording = getRequiredBool("Vulkan.EnableThreadedCommandBufferRecording");
    s.enableAdaptiveResize = getRequiredBool("Vulkan.EnableAdaptiveResize");
    QSettings& file = store.settingsFile();
    s.uiScale = file.value(QStringLiteral("Quorvin/UIScale"), 0.0f).toFloat();
    if (const auto v = store.getCVarUInt64("Updates.Frequency"); v.ok())
        s.updateFrequency = v.value;
    if (const auto v = store.getCVarUInt64("Updates.LastCheck"); v.ok())
        s.lastUpdateCheck = v.value;
    s.settingsFile = &file;
    s.cacheDirectory = appDirectories().userDirectory(DirectoryKind::Cache);
    return s;
}

} // namespace

Application::ContextPreparation::ContextPreparation(Tolmerand::Vulkan::VulkanContext& context,
                                                    Tolmerand::Vulkan::GpuInstance& gpu,
                                                    Tolmerand::Vulkan::PhysicalDeviceRecord* chosen)
{
    context.instance = &gpu;
    context.physicalDevice = chosen;
    context.settings = readVulkanSettings();
}

Application::Application(Tolmerand::Vulkan::GpuInstance& gpu, Tolmerand::Vulkan::PhysicalDeviceRecord* chosen)
    : Tolmerand::Vulkan::VulkanContext()
    , contextPreparation(*this, gpu, chosen)
    , window(this)
    , sceneRenderer(this)
    , sceneViews(this)
    , rendererServices(sceneViews, &sceneRenderer, standInActionServices())
    , appEvents(this)
    , taskEvents(this)
    , viewEvents(this)
    , renderEvents(this)
    , fileEvents(this)
    , sceneEvents(this)
    , ioEvents(this)
    , selectionEvents(this)
    , windowEvents(this)
{
    initializeVulkanContext(*this, gpu, chosen, settings, &window, &sceneRenderer);
    window.viewportController = &viewport;
    sceneRenderer.deliverQueuedEvents = [this] { deliverQueuedEvents(); };
    sceneRenderer.forEachStructure = [](const std::function<void(const std::shared_ptr<Structure>&)>& fn) {
        if (gAppContext == nullptr)
            return;
        gAppContext->documents.forEachStructure([&fn](std::weak_ptr<Structure> weak) {
            if (const std::shared_ptr<Structure> structure = weak.lock())
                fn(structure);
        });
    };
    sceneViews.createUnitCellObjects = [](Structure& structure) {
        ImportViewDefaults defaults;
        readViewDefaults(defaults);
        UnitCellAxesCommand(defaults).execute(structure);
    };
    // The import driver reaches the document readers and the unit-cell objects from above.
    registerDocumentReaders();
    setUnitCellObjectsStep([](Structure& structure, const ImportViewDefaults& defaults) {
        UnitCellAxesCommand(defaults).execute(structure);
    });
    sceneViews.recordFirstUndoStep = [this](const std::weak_ptr<Structure>& structure) {
        dispatcher.trigger(RecordUndoStepEvent{structure, 0, 0, 1});
    };
    renderViews.postStructureUpdate = [this](const std::weak_ptr<Structure>& structure) {
        postStructureUpdateOf(*this, structure);
    };
    setActionServices(&rendererServices);
    hooks.showFatalError = [](const std::string& text) { showFatalError(text); };
    hooks.showWarning = [](const std::string& text) { showWarning(text); };
    hooks.checkPipelineCacheFile = [] { checkPipelineCacheFile(); };
    hooks.checkForUpdates = [this] { updateChecker.checkNow(); };
    // A new pixel ratio rebuilds the UI backend at once and again at the end of the frame.
    hooks.recreateUiBackend = [this] {
        dispatcher.trigger(RecreateUiBackendEvent{});
        std::lock_guard lock(dispatcherMutex);
        dispatcher.enqueue(RecreateUiBackendEvent{});
    };
    updateChecker.onUpdateAvailable = [this](const ReleaseNotes& notes) {
        openReleaseNotesDialog(userInterface.layers, notes);
    };
    hooks.saveRendererSettings = [] { saveRendererSettings(); };
    hooks.saveUpdateSettings = [] { saveUpdateSettings(); };
    hooks.installPresetFiles = [] { installPresetFiles(); };
    hooks.openPendingFiles = [this] {
        startOpenFileRunnables(*this, gFilesToOpen);
        gFilesToOpen.clear();
        if (!gCodIdToImport.isEmpty()) {
            startCodImport(gCodIdToImport, [this](const QString& path) {
                dispatcher.trigger(OpenFileEvent{path.toStdString(), 0});
            });
            gCodIdToImport.clear();
        }
    };
    hooks.openFile = [this](const std::string& path) { dispatcher.trigger(OpenFileEvent{path, 0}); };
}

Application::~Application()
{
    setActionServices(nullptr);
    renderViews.postStructureUpdate = nullptr;
    {
        std::unique_lock lock(openFileGate->mutex);
        openFileGate->open = false;
    }
    // The detached worker threads use the context: stop them before any member goes.
    stopWorkerThreads(*this);
}

QWindow* Application::mainWindow()
{
    return &window;
}

void Application::deliverQueuedEvents()
{
    std::lock_guard lock(dispatcherMutex);
    dispatcher.update();
}
