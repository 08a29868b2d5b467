#include "app/Application.h"

#include "actions/CommandFrame.h"            // postStructureUpdateOf
#include "actions/events/AppEvents.h"        // RecreateUiBackendEvent
#include "actions/events/DocumentEvents.h"   // OpenUrlEvent, ResetRenderViewTimeMarksEvent
#include "actions/events/RenderDataEvents.h" // AllRenderDataChangedEvent
#include "actions/events/FileEvents.h"       // ShowLoadFileDialogEvent, ShowSaveFileDialogEvent
#include "analysis/ActionRoutines.h"         // actionRoutines
#include "analysis/UnitCellAxesCommand.h"    // UnitCellAxesCommand
#include "app/AppContext.h"                  // AppContext, its documents and file reads
#include "app/CodImport.h"                   // startCodImport, gCodIdToImport
#include "app/Model3dExport.h"               // export3dModel
#include "app/dialogs/OpenImportFrontEnd.h"  // acceptImportStructureFiles, fileEventTarget
#include "base/AppDirectories.h"         // appDirectories, formatByteSize
#include "base/FatalError.h"             // showFatalError, showWarning
#include "base/FileTaskPool.h"           // checkPipelineCacheFile
#include "base/Logging.h"                // logInfo
#include "base/PoolJobs.h"               // fileJobPool
#include "threads/JobPool.h"             // dropQueued, waitForDone
#include "app/dialogs/ReleaseNotesDialog.h"  // openReleaseNotesDialog
#include "io/import/driver/FileImporter.h"          // ImportViewDefaults
#include "render_text/FontCache.h"           // FontCache, the discovered label fonts
#include "render_text/TextLayer.h"           // attachTextLayer
#include "settings/RendererSettings.h"       // saveRendererSettings
#include "settings/SettingsSaving.h"         // saveSettingsIfChanged
#include "settings/SettingsStore.h"          // settings, getRequiredBool
#include "settings/toml/TomlSection.h"            // installPresetFiles
#include "ui/core/ProgressPopup.h"                 // makeProgressPopup, findProgressPopup
#include "ui/core/StartupWindows.h"               // addStartupWindows
#include "base/Notifications.h"                // setNotificationWake
#include "ui/core/TimedRedraw.h"                  // takeDueRedraw, redrawAt
#include "ui/tools/AnalysisWindows.h"         // makeAnalysisWindow
#include "ui/mainframe/ImGuiLayerSceneViewport.h"  // the measured atoms of a viewport
#include "ui/mainframe/MainWindowSetup.h"        // installMainWindow, makeMainWindowLayer
#include "ui/mainframe/dialogs/ImportFromCodDialog.h"  // openImportFromCodDialog
#include "ui/viewport/ObjectClickTools.h"         // MeasureTool
#include "ui/settings/ImGuiLayerRenderImage.h"   // ImGuiLayerRenderImage
#include "ui/settings/ImGuiLayerSettings.h"      // makeSettingsWindow
#include "ui/settings/RenderImageSequenceDialog.h"  // makeRenderImageSequenceDialog
#include "render/ImageExport.h"                   // maxExportSize, restoreAlphaBuffer
#include "ui/viewport/ProgramInputHost.h"        // createProgramInputActions, clearViewportFocusAndHover
#include "ui/inspector/ImGuiLayerInspector.h"    // ImGuiLayerInspector
#include "ui/inspector/ImGuiLayerNavigator.h"    // ImGuiLayerNavigator
#include "ui/properties/ImGuiLayerMetadata.h"    // ImGuiLayerMetadata
#include "ui/tools/ImGuiLayerBondAngleList.h"    // ImGuiLayerBondAngleList
#include "ui/tools/ImGuiLayerDistances.h"        // ImGuiLayerDistances
#include "ui/tools/ImGuiLayerAtomList.h"         // ImGuiLayerAtomList
#include "ui/tools/ImGuiLayerBondList.h"         // ImGuiLayerBondList
#include "io/document/DocumentReaders.h" // registerDocumentReaders
#include "io/import/driver/PostImportSteps.h" // setUnitCellObjectsStep

#include <QSettings>

#include <chrono>  // the time of the start-up update check
#include <filesystem>  // the layout file's path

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
    s.framesOnDemand = true;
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

Application::Application(AppContext& context, Tolmerand::Vulkan::GpuInstance& gpu,
                         Tolmerand::Vulkan::PhysicalDeviceRecord* chosen)
    : renderViews(&vulkan)
    , userInterface(&vulkan)
    , contextPreparation(vulkan, gpu, chosen)
    , window(&vulkan)
    , sceneRenderer(&vulkan)
    , sceneViews(&renderViews)
    , rendererServices(sceneViews, &sceneRenderer, &vulkan.quitRequested)
    , platformServices(*this, context)
    , actionContext(dispatcher, dispatcherMutex, context.documents)
    , mainFrame(actionContext, userInterface.layers, sceneViews)
    , mainWindowServices(mainFrame, rendererServices)
    , appEvents(&actionContext)
    , taskEvents(&actionContext)
    , viewEvents(&actionContext)
    , renderEvents(&actionContext)
    , fileEvents(&actionContext)
    , sceneEvents(&actionContext)
    , ioEvents(&actionContext)
    , selectionEvents(&actionContext)
    , windowEvents(&actionContext)
{
    wireServices();
    wireWindowConstructors(context);
    Tolmerand::UI::installMainWindow(mainFrame);
    addStartupWindows();
    actionContext.platform = &platformServices;
    actionContext.analysis = actionRoutines();
    initializeVulkanContext(vulkan, gpu, chosen, vulkan.settings, &window, &sceneRenderer, &renderViews, &userInterface);
    wireRenderer(context);
    wireImportSteps();
    wirePlatformHooks(context);
    wireUpdateChecker();
}

// The text layer, and who serves whom: the listeners' services, the main frame's GPU state.
void Application::wireServices()
{
    attachTextLayer(sceneRenderer);
    sceneRenderer.renderViews = &renderViews;
    actionContext.services = &mainWindowServices;
    mainFrame.vulkan = &vulkan;
    mainFrame.msaaSamples = &sceneRenderer.msaaSamples;
    mainFrame.notifications = &userInterface.notifications;
    mainFrame.userInterface = &userInterface;
    rendererServices.popupWindows = &userInterface.layers;
}

// The main frame builds the windows of the layers above its own through these.
void Application::wireWindowConstructors(AppContext& context)
{
    mainFrame.makeSettingsWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers) {
        SettingsServices services;
        services.postLoad = [this](LoadFileDialogRequest request) {
            actionContext.enqueue<ShowLoadFileDialogEvent>(std::move(request));
        };
        services.postSave = [this](SaveFileDialogRequest request) {
            actionContext.enqueue<ShowSaveFileDialogEvent>(std::move(request));
        };
        services.openInShell = [this](const std::string& target) { actionContext.enqueue<OpenUrlEvent>(target); };
        services.checkForUpdates = [this] { actionContext.enqueue<CheckForUpdatesEvent>(); };
        services.boldFont = Tolmerand::UI::findUiFont(userInterface, Tolmerand::UI::UiFontId::Bold);
        return std::unique_ptr<Tolmerand::UI::ImGuiLayer>(makeSettingsWindow(&layers, services));
    };
    mainFrame.makeRenderImageWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers,
                                             const std::weak_ptr<Structure>& structure) {
        Tolmerand::UI::RenderImageServices services;
        services.initialSettings = [structure](ImageExportSettings& s) {
            return Tolmerand::UI::loadExportSettings(structure, s);
        };
        services.viewAlive = [this, structure] { return mainWindowServices.hasRenderView(structure); };
        services.keepSettings = [structure](const ImageExportSettings& s) {
            Tolmerand::UI::keepExportSettings(structure, s);
        };
        services.chooseFile = [this](const ShowSaveRenderedImageDialogEvent& e) {
            actionContext.enqueue<ShowSaveRenderedImageDialogEvent>(e);
        };
        services.render = [this](const RenderImageEvent& e) { actionContext.enqueue<RenderImageEvent>(e); };
        services.estimateMemory = [this, structure](std::int32_t w, std::int32_t h) {
            return estimateViewExportMemory(structure, w, h, sceneRenderer.msaaSamples,
                                            rendererSettings().hasFeature(RendererFeature::Ssao));
        };
        services.formatBytes = [](std::uint64_t n) { return formatByteSize(n); };
        services.renderView = [this, structure]() -> std::shared_ptr<Tolmerand::Vulkan::RenderView> {
            const std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> entry =
                Tolmerand::Vulkan::findRenderView(sceneViews, structure);
            return entry ? entry->view.lock() : nullptr;
        };
        const Tolmerand::Vulkan::ExportSize limit = Tolmerand::Vulkan::maxExportSize(sceneRenderer.exporter);
        return std::unique_ptr<Tolmerand::UI::ImGuiLayer>(std::make_unique<Tolmerand::UI::ImGuiLayerRenderImage>(
            &layers, structure, std::string(), static_cast<std::int32_t>(limit.width),
            static_cast<std::int32_t>(limit.height), std::move(services)));
    };
    mainFrame.makeAnalysisWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers, Tolmerand::UI::ImGuiLayerKind kind) {
        return Tolmerand::UI::makeAnalysisWindow(layers, kind, actionContext, &::settings());
    };
    mainFrame.makeRenderImageSequenceDialog = [this](Tolmerand::UI::ImGuiLayerStack& layers,
                                                     const std::weak_ptr<Structure>& structure) {
        Tolmerand::UI::ImageSequenceServices services;
        services.postFrame = [this](RenderImageSequenceEvent e) {
            actionContext.enqueue<RenderImageSequenceEvent>(std::move(e));
        };
        services.dropQueuedFrames = [this] {
            std::lock_guard lock(dispatcherMutex);
            dispatcher.clear<RenderImageSequenceEvent>();
        };
        services.restoreAlphaBuffer = [this] { Tolmerand::Vulkan::restoreAlphaBuffer(sceneRenderer.exporter); };
        services.chooseFolder = [this](const ShowOutputFolderDialogEvent& e) {
            actionContext.enqueue<ShowOutputFolderDialogEvent>(e);
        };
        services.hasRenderView = [this](const std::weak_ptr<Structure>& s) { return mainWindowServices.hasRenderView(s); };
        return std::unique_ptr<Tolmerand::UI::ImGuiLayer>(
            Tolmerand::UI::makeRenderImageSequenceDialog(&layers, structure, std::move(services)));
    };
    mainFrame.export3dModel = [this](const std::weak_ptr<Structure>& structure, Model3dDestination destination) {
        ::export3dModel(structure, destination,
                        [this](SaveFileDialogRequest request) {
                            actionContext.enqueue<ShowSaveFileDialogEvent>(std::move(request));
                        },
                        appDirectories().userDirectory(DirectoryKind::Cache));
    };
    // The Window menu's constructors of the windows above the main frame's layer.
    mainFrame.makeInspectorWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        // The label tab offers the faces the text renderer found, by the names it loads them by.
        const auto labelFonts = [this] {
            std::vector<std::string> names;
            if (const std::shared_ptr<Tolmerand::Vulkan::FontCache> cache = sceneRenderer.fontCache)
                for (const Tolmerand::Vulkan::FontRecord& record : cache->records)
                    names.push_back(record.name);
            return names;
        };
        return std::make_unique<Tolmerand::UI::ImGuiLayerInspector>(
            &layers, Tolmerand::UI::PropertyContext{&actionContext, &platformServices.clipboard(), labelFonts});
    };
    mainFrame.makeNavigatorWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerNavigator>(&layers, actionContext);
    };
    mainFrame.makeMetadataWindow = [this](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerMetadata>(&layers, actionContext);
    };
    mainFrame.makeBondAngleListWindow = [this, &documents = context.documents](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerBondAngleList>(&layers, documents, &::settings(),
                                                                        &actionContext);
    };
    mainFrame.makeAtomListWindow = [this, &documents = context.documents](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerAtomList>(&layers, documents, &::settings(), &actionContext);
    };
    mainFrame.makeBondListWindow = [this, &documents = context.documents](Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerBondList>(&layers, documents, &::settings(), &actionContext);
    };
    mainFrame.makeDistancesWindow = [&documents = context.documents](
                                        Tolmerand::UI::ImGuiLayerStack& layers) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        return std::make_unique<Tolmerand::UI::ImGuiLayerDistances>(&layers, documents);
    };
    mainFrame.importStructureFromCod = [this](const std::weak_ptr<Document>& document) {
        (void)Tolmerand::UI::openImportFromCodDialog(mainFrame, document);
    };
    // The entry goes to the user's cache as a CIF file, which is then imported like one chosen
    // in the Import Structure dialog; a failure is reported by the download.
    mainFrame.retrieveCodEntry = [this](const std::string& id, const std::weak_ptr<Document>& document) {
        startCodImport(QString::fromStdString(id), [this, document](const QString& path) {
            acceptImportStructureFiles(fileEventTarget(*this), document, {path}, 0);
        });
    };
}

// What the renderer asks of the frame's end: the queued events, the structures to walk, the
// bond-angle lists to bring up to date.
void Application::wireRenderer(AppContext& context)
{
    sceneRenderer.deliverQueuedEvents = [this] { deliverQueuedEvents(); };
    sceneRenderer.forEachStructure = [&documents = context.documents](
                                         const std::function<void(const std::shared_ptr<Structure>&)>& fn) {
        documents.forEachStructure([&fn](std::weak_ptr<Structure> weak) {
            if (const std::shared_ptr<Structure> structure = weak.lock())
                fn(structure);
        });
    };
    sceneRenderer.updateBondAngles = [this](const std::shared_ptr<Structure>& structure) {
        bondAngleUpdates.update(structure);
    };
    // Any event to the window wakes its frames; an empty call is enough.
    bondAngleUpdates.wake = [this] { runOnGuiThread([] {}); };
    renderViews.postStructureUpdate = [this](const std::weak_ptr<Structure>& structure) {
        postStructureUpdateOf(dispatcher, structure);
    };
}

// The import driver reaches the document readers and the unit-cell objects from above.
void Application::wireImportSteps()
{
    registerDocumentReaders();
    setUnitCellObjectsStep([](Structure& structure, const ImportViewDefaults& defaults) {
        UnitCellAxesCommand(defaults).execute(structure);
    });
}

// The frame driver's side of events, dialogs and settings writes.
void Application::wirePlatformHooks(AppContext& context)
{
    Tolmerand::Vulkan::PlatformHooks& hooks = vulkan.hooks;
    hooks.createInputActions = [this] { createInputActions(); };
    // The renderer is new: every structure's render data are built again (at once, not queued).
    hooks.allRenderDataChanged = [this] {
        std::lock_guard lock(dispatcherMutex);
        dispatcher.trigger(AllRenderDataChangedEvent{});
    };
    // A window-state change (minimised, maximised, full screen) puts every view's time mark in
    // the past, so that a view smaller than its new area is drawn at once.
    hooks.resetDocuments = [this] { enqueue<ResetRenderViewTimeMarksEvent>(); };
    hooks.beginUiFrame = [this] { Tolmerand::UI::clearViewportFocusAndHover(sceneViews); };
    hooks.timedRedrawDue = [] { return Tolmerand::UI::takeDueRedraw(); };
    // A toast added by a worker while nothing else asks for a frame shows at the next tick.
    setNotificationWake([] { Tolmerand::UI::redrawAt(Tolmerand::UI::RedrawClock::now()); });
    userInterface.openUrl = [this](const std::string& target) { enqueue<OpenUrlEvent>(OpenUrlEvent{target}); };
    hooks.showFatalError = [](const std::string& text) { showFatalError(text); };
    hooks.showWarning = [](const std::string& text) { showWarning(text); };
    hooks.checkPipelineCacheFile = [&pool = context.fileTasks] { checkPipelineCacheFile(pool); };
    // The start-up check: only when due, and silent without a configured service (the normal
    // state of an installation); "Check Now" is the one that reports a missing service.
    hooks.checkForUpdates = [this] {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        (void)updateChecker.checkIfDue(static_cast<std::uint64_t>(now.count()));
    };
    // A new pixel ratio rebuilds the UI backend at once and again at the end of the frame.
    hooks.recreateUiBackend = [this] {
        dispatcher.trigger(RecreateUiBackendEvent{});
        std::lock_guard lock(dispatcherMutex);
        dispatcher.enqueue(RecreateUiBackendEvent{});
    };
    hooks.saveRendererSettings = [] { saveRendererSettings(); };
    hooks.saveUpdateSettings = [] { saveUpdateSettings(); };
    hooks.installPresetFiles = [] { installPresetFiles(); };
    // The files are read on workers while the renderer is being made; their listener shows them
    // once it exists. The download begins only then, as its end reads the file on the GUI thread.
    hooks.openPendingFiles = [this] {
        startOpenFileRunnables(*this, gFilesToOpen);
        gFilesToOpen.clear();
    };
    hooks.importPendingCodEntry = [this] {
        if (!gCodIdToImport.isEmpty()) {
            startCodImport(gCodIdToImport, [this](const QString& path) {
                dispatcher.trigger(OpenFileEvent{path.toStdString(), 0, {}, 0});
            });
            gCodIdToImport.clear();
        }
    };
    // The close button. Without unsaved changes the exit question would quit at its first draw
    // without showing anything: quit now instead, so that the close never waits for the frames
    // that draw it (with many views on a software GPU each takes seconds). With unsaved changes
    // the question is asked.
    hooks.requestExit = [this, &documents = context.documents] {
        if (documents.hasUnsavedChanges()) {
            logInfo(LogCategory::App, "Close requested with unsaved changes: asking");
            enqueue<ShowExitDialogEvent>();
            return;
        }
        std::lock_guard lock(dispatcherMutex);
        dispatcher.trigger(QuitEvent{});
    };
    hooks.openFile = [this](const std::string& path) { dispatcher.trigger(OpenFileEvent{path, 0, {}, 0}); };
    // Frames stop when nothing changes; these keep them going: events queued by any thread
    // (they are delivered at the end of a frame) and the popups of running file and calculation jobs.
    hooks.frameWorkPending = [this] {
        {
            std::lock_guard lock(dispatcherMutex);
            if (dispatcher.size() > 0)
                return true;
        }
        const auto jobsPending = [this](WindowKind popupKind) {
            Tolmerand::UI::ProgressPopup* popup =
                Tolmerand::UI::findProgressPopup(userInterface.layers, static_cast<std::uint32_t>(popupKind));
            return popup != nullptr && popup->pending() > 0;
        };
        return jobsPending(WindowKind::ImportingPopup) || jobsPending(WindowKind::LoadingPopup)
               || jobsPending(WindowKind::CalculatingPopup);
    };
}

void Application::wireUpdateChecker()
{
    updateChecker.onUpdateAvailable = [this](const ReleaseNotes& notes) {
        openReleaseNotesDialog(userInterface.layers, notes, [this] {
            return Tolmerand::UI::findUiFont(userInterface, Tolmerand::UI::UiFontId::Bold);
        });
    };
}

Application::~Application()
{
    renderViews.postStructureUpdate = nullptr;
    // A file listener that waits for the renderer gives up, so that the gate can close.
    vulkan.quitRequested = 1;
    {
        std::unique_lock lock(openFileGate->mutex);
        openFileGate->open = false;
    }
    // No file job may outlive the application it opens into: the queued ones are dropped, and
    // the running ones give up at their next look at the quit flag.
    fileJobPool().dropQueued();
    fileJobPool().waitForDone();
    // The detached worker threads use the context: stop them before any member goes.
    stopWorkerThreads(vulkan);
    bondAngleUpdates.waitAll();
}

void Application::addStartupWindows()
{
    using Tolmerand::UI::ImGuiLayerKind;
    Tolmerand::UI::ImGuiLayerStack& layers = userInterface.layers;
    Tolmerand::UI::addStartupWindows(layers, [&](ImGuiLayerKind kind) -> std::unique_ptr<Tolmerand::UI::ImGuiLayer> {
        switch (kind) {
        case ImGuiLayerKind::ImportingFiles:
        case ImGuiLayerKind::LoadingFiles:
        case ImGuiLayerKind::SavingFiles: return Tolmerand::UI::makeProgressPopup(layers, kind);
        case ImGuiLayerKind::Calculating: {
            std::unique_ptr<Tolmerand::UI::ProgressPopup> popup = Tolmerand::UI::makeProgressPopup(layers, kind);
            popup->cancel = [this] { actionContext.jobs.cancelAll(); };
            return popup;
        }
        case ImGuiLayerKind::Navigator: return mainFrame.makeNavigatorWindow(layers);
        case ImGuiLayerKind::Inspector: return mainFrame.makeInspectorWindow(layers);
        case ImGuiLayerKind::Metadata: return mainFrame.makeMetadataWindow(layers);
        case ImGuiLayerKind::AtomList: return mainFrame.makeAtomListWindow(layers);
        case ImGuiLayerKind::BondList: return mainFrame.makeBondListWindow(layers);
        case ImGuiLayerKind::BondAngleList: return mainFrame.makeBondAngleListWindow(layers);
        case ImGuiLayerKind::BVS:
        case ImGuiLayerKind::CShM:
        case ImGuiLayerKind::CHN:
        case ImGuiLayerKind::VSA: return mainFrame.makeAnalysisWindow(layers, kind);
        default:
            // The main window's own; the dock space keeps its layout in the one file the GUI
            // reads and writes.
            return Tolmerand::UI::makeMainWindowLayer(mainFrame, kind, userInterface.iniPath);
        }
    });
}

QWindow* Application::mainWindow()
{
    return &window;
}

void Application::deliverQueuedEvents()
{
    {
        std::lock_guard lock(dispatcherMutex);
        if (dispatcher.size() > 0) {
            dispatcher.update();
            // A listener changes what the windows show, and may run longer than the frames its
            // input brought (a fill, an image written to a file): the frames that show its result
            // are asked for from its end.
            Tolmerand::UI::redrawAt(Tolmerand::UI::RedrawClock::now());
        }
    }
    // What the frame changed in the settings reaches the disk now; a change that must wait for
    // its turn asks for the frame that writes it.
    if (saveSettingsIfChanged())
        Tolmerand::UI::redrawAt(Tolmerand::UI::RedrawClock::now() + std::chrono::seconds(1));
}

void Application::createInputActions()
{
    // Ctrl+S does what File › Save File does.
    const auto saveCurrent = [this] {
        if (mainFrame.saveDocument)
            (void)mainFrame.saveDocument(actionContext.documents.currentDocument());
    };
    Tolmerand::UI::createProgramInputActions({inputController, vulkan, userInterface, actionContext, sceneViews, saveCurrent});
    // The viewports hover and pick for binding 0's current tool, and leave a tool's drag alone.
    mainFrame.input = &inputController;
    mainFrame.toolBinding = &inputController.bindings[0];
    // The Measure tool's picked atoms go to the viewport of their structure, which draws them.
    using Tolmerand::UI::MouseToolId;
    if (Tolmerand::UI::MouseTool* tool = inputController.bindings[0].tools[static_cast<std::size_t>(MouseToolId::Measure)].get())
        static_cast<Tolmerand::UI::MeasureTool*>(tool)->publishPickedAtoms =
            [this](const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& atoms) {
                const std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> entry = Tolmerand::Vulkan::findRenderView(sceneViews, structure);
                if (!entry)
                    return;
                if (const std::shared_ptr<Tolmerand::UI::ImGuiLayerSceneViewport> viewport = entry->viewport.lock())
                    viewport->measuredAtoms = atoms;
            };
}
