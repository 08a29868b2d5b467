// Window events: frames, first expose, input routing, resizes, drops and the close button.
#include "vulkan/VulkanWindow.h"

#include <chrono>          // std::chrono::system_clock
#include <cmath>           // std::fabs
#include <QCoreApplication> // QCoreApplication::exit
#include <QCursor>         // QCursor
#include <QMimeData>       // QMimeData
#include <QMouseEvent>     // QCloseEvent, QDropEvent
#include <QPlatformSurfaceEvent> // QPlatformSurfaceEvent
#include <QTimer>          // QTimer
#include <QUrl>            // QUrl
#include <QVulkanInstance> // QVulkanInstance

#include "base/MemoryHeadroom.h"  // returnFreedMemoryIfNoted
#include "base/PoolJobs.h"        // startFileJob
#include "settings/RendererSettings.h"  // rendererSettings, the "Render on Demand" feature
#include "vulkan/DeviceBringUp.h"
#include "vulkan/FrameDriver.h"
#include "vulkan/FrameViews.h"     // FrameViews::workPending
#include "vulkan/VulkanContext.h"
#include "vulkan/WindowInput.h"  // WindowInput

namespace Tolmerand::Vulkan {

float windowUiScale(float stored)
{
    if (std::fabs(stored) < 1e-8f)
        return 0.0f;
    return stored < 0.5f ? 0.5f : (stored > 2.0f ? 2.0f : stored);
}

bool PixelRatioTracker::onDevicePixelRatioChanged()
{
    const float ratio = static_cast<float>(window->devicePixelRatio());
    if (std::fabs(ratio - devicePixelRatio) < 0.001f)
        return false;
    devicePixelRatio = ratio;
    // The listeners run at once and again at the end of the frame (the shell's hook does both).
    if (window->context->hooks.recreateUiBackend)
        window->context->hooks.recreateUiBackend();
    return true;
}

VulkanWindow::VulkanWindow(VulkanContext* ctx) : QWindow(static_cast<QWindow*>(nullptr)), context(ctx)
{
    pixelRatioTracker.window = this;
    pixelRatioTracker.devicePixelRatio = 1.0f;
    pixelRatioTracker.devicePixelRatio = static_cast<float>(devicePixelRatio());
    uiScale = windowUiScale(context->settings.uiScale);
    setSurfaceType(QSurface::VulkanSurface);
    if (context->instance != nullptr)
        setVulkanInstance(&context->instance->instance);
    setMinimumSize(QSize(800, 600));
    resize(1600, 900);
    setTitle(QStringLiteral("Quorvin %1").arg(QStringLiteral(QUORVIN_VERSION)));
    setObjectName(QStringLiteral("QuorvinMainWindow"));
    tickTimer = new QTimer(this);
    QObject::connect(tickTimer, &QTimer::timeout, [this] { onTick(); });
    tickTimer->setTimerType(Qt::PreciseTimer);
    tickTimer->setInterval(16);
    tickTimer->start();
}

QSize VulkanWindow::size() const { return geometry().size(); }

namespace {

// Frames on demand: the shell asked for it and "Render on Demand" is on; otherwise every frame
// schedules the next.
bool framesOnDemand(const VulkanContext& context)
{
    return context.settings.framesOnDemand && rendererSettings().hasFeature(RendererFeature::RenderOnDemand);
}

bool shellWorkPending(const VulkanContext& context)
{
    if (context.views != nullptr && context.views->workPending())
        return true;
    return context.hooks.frameWorkPending && context.hooks.frameWorkPending();
}

} // namespace

void VulkanWindow::onTick()
{
    if (viewportController != nullptr)
        viewportController->tick();
    // While no frame is scheduled, the tick only asks whether work of the shell (events queued
    // by another thread, frame-data tasks, uploads) needs frames again; it draws nothing. A
    // frame in flight asks that itself at its end: asked now, the frames a wake owes would be
    // spent on update requests that draw nothing.
    if (frameScheduled || context->frameSubmission.inFlight())
        return;
    if (framesOnDemand(*context) && context->hooks.timedRedrawDue && context->hooks.timedRedrawDue())
        pacing.owe();
    if (!framesOnDemand(*context) || inputWaiting()
        || pacing.wantsFrame(FramePacing::Clock::now(), shellWorkPending(*context))) {
        scheduleFrame();
        return;
    }
    // Quiet: the pages that a large open or upload freed go back to the system now.
    returnFreedMemoryIfNoted();
}

void VulkanWindow::scheduleFrame()
{
    if (frameScheduled)
        return;
    frameScheduled = true;
    requestUpdate();
}

void VulkanWindow::scheduleNextFrame()
{
    if (!framesOnDemand(*context) || inputWaiting()
        || pacing.wantsFrame(FramePacing::Clock::now(), shellWorkPending(*context)))
        scheduleFrame();
}

bool VulkanWindow::inputWaiting() const
{
    // A hidden or minimised window draws no interface frame, which the queue waits for: its
    // exposure wakes the frames again.
    return viewportController != nullptr && viewportController->inputQueued() && isExposed()
           && !windowStates().testFlag(Qt::WindowMinimized);
}

void VulkanWindow::onFrameEnded()
{
    const bool blocked = blockSignals(true);
    const bool ended = endHandedFrame(*context);
    blockSignals(blocked);
    if (!ended) // a frame that started meanwhile took it, and schedules its own successor
        return;
    if (context->quitRequested != 0)
        QCoreApplication::exit(0);
    else
        scheduleNextFrame();
}

void VulkanWindow::exposeEvent(QExposeEvent* event)
{
    if (isExposed())
        exposed = true;
    QWindow::exposeEvent(event);
}

void VulkanWindow::closeEvent(QCloseEvent* event)
{
    if (context->hooks.requestExit)
        context->hooks.requestExit();
    else
        context->quitRequested = 1; // without an exit dialog the close button quits
    event->ignore();
    // The next update request ends the loop (or draws the exit dialog), also when idle.
    pacing.wake(FramePacing::Clock::now());
    scheduleFrame();
}

void VulkanWindow::setWindowCursor(Qt::CursorShape shape, bool setByUi)
{
    const Qt::CursorShape current = cursor().shape();
    if (current == shape || (setByUi && current != Qt::ArrowCursor && !cursorSetByUi))
        return;
    cursorSetByUi = setByUi;
    setCursor(QCursor(shape));
}

bool VulkanWindow::queueInput(QEvent* event)
{
    if (viewportController == nullptr)
        return false;
    viewportController->queueInput(*event);
    event->accept();
    return true;
}

void VulkanWindow::routeQueuedInput()
{
    // Routed input wakes the frames from its handling on: the frames it owes (a menu it opens
    // shows a frame later) count from now, not from its arrival during a long frame.
    if (viewportController != nullptr && viewportController->routeQueuedInput())
        pacing.wake(FramePacing::Clock::now());
}

void VulkanWindow::firstExpose()
{
    if (rendererState(*context) != RendererState::None || !isExposed() || geometry().width() <= 0
        || geometry().height() <= 0)
        return;
    // The command line's files are read meanwhile; what shows them waits for the renderer.
    if (context->hooks.openPendingFiles)
        context->hooks.openPendingFiles();
    if (!createRenderer(*context)) {
        // The report has been shown; the event loop ends here rather than through close(),
        // whose request the window would ignore, leaving a process with a dead window.
        context->quitRequested = 1;
        QCoreApplication::exit(1);
        return;
    }
    if (context->device != VK_NULL_HANDLE)
        pixelRatioTracker.onDevicePixelRatioChanged();
    if (context->hooks.importPendingCodEntry)
        context->hooks.importPendingCodEntry();
    const uint64_t interval = context->settings.updateFrequency;
    const uint64_t now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    if (interval != 0 && context->settings.lastUpdateCheck + interval < now && context->hooks.checkForUpdates)
        context->hooks.checkForUpdates();
}

QEvent::Type frameEndedEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool VulkanWindow::event(QEvent* e)
{
    if (e->type() == frameEndedEventType()) {
        onFrameEnded();
        return true;
    }
    // Every event but the frame's own may change what the window shows: frames resume and
    // run for the settling time after it.
    if (e->type() != QEvent::UpdateRequest && e->type() != QEvent::PlatformSurface) {
        pacing.wake(FramePacing::Clock::now());
        scheduleFrame();
    }
    const bool hasDevice = context->device != VK_NULL_HANDLE;
    const bool hasSwapchain = context->physicalDevice != nullptr && context->swapchain.handle != VK_NULL_HANDLE;
    switch (e->type()) {
    // Input is routed before a frame, in order, once the frame in flight is over (routeQueuedInput).
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (queueInput(e))
            return true;
        return QWindow::event(e);
    case QEvent::FocusOut:
        (void)queueInput(e);   // forgets the modifiers held
        return QWindow::event(e);
    case QEvent::Paint:
    case QEvent::UpdateRequest: {
        e->accept();
        frameScheduled = false;
        // A quit asked for since the last frame ends the loop before any more frame work, so
        // that closing never waits for a frame of a large scene.
        if (context->quitRequested != 0) {
            QCoreApplication::exit(0);
            return true;
        }
        if (!context->frameSubmission.inFlight())
            routeQueuedInput();
        const bool blocked = blockSignals(true);
        runFrame(*context);
        if (rendererState(*context) == RendererState::SwapchainRecreated)
            runFrame(*context);
        blockSignals(blocked);
        if (context->quitRequested != 0)
            QCoreApplication::exit(0);
        else if (!context->frameSubmission.inFlight())
            scheduleNextFrame();
        // else the frame's end schedules the next (onFrameEnded)
        return true;
    }
    case QEvent::Move:
        if (hasDevice)
            pixelRatioTracker.onDevicePixelRatioChanged();
        return QWindow::event(e);
    case QEvent::Resize:
        if (hasDevice)
            pixelRatioTracker.onDevicePixelRatioChanged();
        if (hasSwapchain)
            context->resizePending = 1;
        return QWindow::event(e);
    case QEvent::Close:
        closeEvent(static_cast<QCloseEvent*>(e));
        return true;
    case QEvent::DragEnter:
        e->accept();
        return QWindow::event(e);
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        if (drop->mimeData() != nullptr && drop->mimeData()->hasUrls()) {
            drop->accept();
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (!url.isLocalFile() || !context->hooks.openFile)
                    continue;
                const std::string path = url.toLocalFile().toUtf8().toStdString();
                auto open = context->hooks.openFile;
                [[maybe_unused]] const bool started = startFileJob(path, [open, path] { open(path); });  // else said
            }
        }
        return QWindow::event(e);
    }
    case QEvent::WindowStateChange:
        if (hasDevice)
            pixelRatioTracker.onDevicePixelRatioChanged();
        if (hasSwapchain)
            context->resizePending = 1;
        if (context->hooks.resetDocuments)
            context->hooks.resetDocuments();
        return QWindow::event(e);
    case QEvent::Expose: {
        const bool handled = QWindow::event(e);
        firstExpose();
        return handled;
    }
    case QEvent::PlatformSurface:
        if (hasDevice)
            pixelRatioTracker.onDevicePixelRatioChanged();
        if (static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            if (context->swapchain.handle != VK_NULL_HANDLE || context->swapchain.retired != VK_NULL_HANDLE)
                destroySwapchain(*context);
            context->surface.handle = VK_NULL_HANDLE;
        }
        return QWindow::event(e);
    default:
        return QWindow::event(e);
    }
}

} // namespace Tolmerand::Vulkan
