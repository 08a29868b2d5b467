// The application of one pass of the restart loop, the one object above every library (app/ may
// use them all and wires them together): built in main's stack frame after the GPU is chosen,
// destroyed before the Vulkan instance. It owns the pass's Vulkan state (`vulkan`, its first
// member, so that every GPU object holding a `context` pointer to it dies before it), the
// platform, the render views and the user interface, and hands the platform their interfaces.
#pragma once

#include "actions/ActionContext.h"                     // ActionContext
#include "actions/listeners/AppEventHandler.h"         // AppEventHandler
#include "actions/listeners/FileEventHandler.h"        // FileEventHandler
#include "actions/listeners/IoEventHandler.h"          // IoEventHandler
#include "actions/listeners/RenderEventHandler.h"      // RenderEventHandler
#include "actions/listeners/SceneEventHandler.h"       // SceneEventHandler
#include "actions/listeners/SelectionEventHandler.h"   // SelectionEventHandler
#include "actions/listeners/TaskEventHandler.h"        // TaskEventHandler
#include "actions/listeners/ViewEventHandler.h"        // ViewEventHandler
#include "actions/listeners/WindowEventHandler.h"      // WindowEventHandler
#include "analysis/BondAngleUpdates.h"                 // BondAngleUpdates
#include "app/UpdateChecker.h"                         // UpdateChecker
#include "app/dialogs/FileDialogs.h"                   // OpenFileGate
#include "app/services/ApplicationPlatformServices.h"  // ApplicationPlatformServices
#include "app/services/RendererActionServices.h"       // RendererActionServices
#include "ecs/Dispatcher.h"                            // entt::dispatcher
#include "render/RenderViewList.h"                     // Tolmerand::Vulkan::RenderViewList
#include "render/SceneRenderer.h"                      // Tolmerand::Vulkan::SceneRenderer
#include "render/SceneViewList.h"                      // Tolmerand::Vulkan::SceneViewList
#include "ui/core/UserInterface.h"                          // Tolmerand::UI::UserInterface
#include "ui/viewport/InputController.h"               // Tolmerand::UI::InputController
#include "ui/mainframe/MainFrameContext.h"             // Tolmerand::UI::MainFrameContext
#include "ui/mainframe/MainWindowServices.h"           // Tolmerand::UI::MainWindowServices
#include "vulkan/VulkanContext.h"                      // Tolmerand::Vulkan::VulkanContext
#include "vulkan/VulkanWindow.h"                       // Tolmerand::Vulkan::VulkanWindow

#include <QMetaObject>
#include <QRect>
#include <QStringList>

#include <memory>
#include <mutex>
#include <utility>

class QWindow;
struct AppContext;

class Application
{
public:
    // Reads the "Vulkan.*" settings of this pass and starts the worker threads that
    // threaded recording asks for. The process context (its documents and file reads) outlives
    // the Application.
    Application(AppContext& context, Tolmerand::Vulkan::GpuInstance& gpu,
                Tolmerand::Vulkan::PhysicalDeviceRecord* chosen);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The main window as a Qt window: the context of queued dialog functors.
    QWindow* mainWindow();
    // Runs `fn` later on the GUI thread, from its event loop (listeners that open dialogs run
    // inside a frame).
    template <class Fn>
    void runOnGuiThread(Fn&& fn)
    {
        QMetaObject::invokeMethod(mainWindow(), std::forward<Fn>(fn), Qt::QueuedConnection);
    }

    // Appends an event to the queue delivered at the end of the next frame.
    template <class E, class... Args>
    void enqueue(Args&&... args)
    {
        std::lock_guard lock(dispatcherMutex);
        dispatcher.enqueue<E>(std::forward<Args>(args)...);
    }
    // Delivers the queued events (the end-of-frame step), under the dispatcher mutex.
    void deliverQueuedEvents();

    // The members are declared in the order of their lifetimes: each one outlives those below it.
    // Public are the ones the shell, the dialogs and the listeners' wiring reach; the rest only
    // the wiring steps below touch.

    // The Vulkan state of this pass: instance, device, swapchain, frame slots and the platform
    // hooks the wiring fills.
    Tolmerand::Vulkan::VulkanContext vulkan;
    // The render views of the open structures and the in-window user interface: the platform
    // drives them through its FrameViews and FrameUi interfaces.
    Tolmerand::Vulkan::RenderViewList renderViews;
    Tolmerand::UI::UserInterface userInterface;

private:
    // Gives the context its instance, device record and settings before the window,
    // which reads them when it is built.
    struct ContextPreparation
    {
        ContextPreparation(Tolmerand::Vulkan::VulkanContext& context, Tolmerand::Vulkan::GpuInstance& gpu,
                           Tolmerand::Vulkan::PhysicalDeviceRecord* chosen);
    } contextPreparation;

public:
    std::recursive_mutex dispatcherMutex;  // every enqueue and update of `dispatcher`
    Tolmerand::Vulkan::VulkanWindow window;
    Tolmerand::Vulkan::SceneRenderer sceneRenderer;

private:
    // The opened structures' views; the render-view list finds its entries here.
    Tolmerand::Vulkan::SceneViewList sceneViews;
    // What the listeners ask of the renderer and the shell, served over sceneViews.
    RendererActionServices rendererServices;
    // What the listeners ask of the main window, Qt, the renderer's requests and the GUI.
    ApplicationPlatformServices platformServices;
    // The input routing; the window routes through it once createInputActions has run.
    Tolmerand::UI::InputController inputController;

public:
    // What every listener works with: the dispatcher, the process's documents, both services and
    // the analysis layer's routines.
    ActionContext actionContext;

private:
    // What the main window's windows work with, and the listeners' services they serve in front
    // of the renderer's.
    Tolmerand::UI::MainFrameContext mainFrame;
    Tolmerand::UI::MainWindowServices mainWindowServices;

public:
    entt::dispatcher dispatcher;
    // The event-handler objects, in their fixed order after the dispatcher (wiring walks
    // them in another order, see wireEventListeners).
    AppEventHandler appEvents;
    TaskEventHandler taskEvents;
    ViewEventHandler viewEvents;
    RenderEventHandler renderEvents;
    FileEventHandler fileEvents;
    SceneEventHandler sceneEvents;
    IoEventHandler ioEvents;
    SelectionEventHandler selectionEvents;
    WindowEventHandler windowEvents;
    UpdateChecker updateChecker;
    // The bond-angle lists of the end of each frame; after the window, which its finished
    // updates wake, so that it is gone (its updates awaited) first.
    BondAngleUpdates bondAngleUpdates;
    // Closed first by the destructor: command-line file runnables stop touching the
    // application.
    std::shared_ptr<OpenFileGate> openFileGate = std::make_shared<OpenFileGate>();

private:
    // The steps of the constructor, in the order it runs them.
    void wireServices();
    void wireWindowConstructors(AppContext& context);
    // Lists the start-up windows, each made once by its own class in the fixed order
    // (ui/core/StartupWindows.h), after the window constructors are set.
    void addStartupWindows();
    void wireRenderer(AppContext& context);
    void wireImportSteps();
    void wirePlatformHooks(AppContext& context);
    void wireUpdateChecker();
    // The input actions, built once by the renderer bring-up (its createInputActions hook) after
    // the GUI exists.
    void createInputActions();
};

// Set by main after the listeners are wired, cleared before the Application dies. Nothing of the
// program reads it: what needs the Application is handed it (the shell's tests watch it).
extern Application* gApplication;
// The restart request: set by the RestartEvent listener, read and cleared by main.
extern int gRestartRequested;
extern QRect gRestartGeometry;
// Files named on the command line, opened once the renderer is up.
extern QStringList gFilesToOpen;
