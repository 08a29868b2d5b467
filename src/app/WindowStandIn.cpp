#include "app/WindowStandIn.h"

#include "app/Application.h"  // Application, gFilesToOpen
#include "app/FileDialogs.h"  // startOpenFileRunnables

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

WindowStandIn::WindowStandIn(Tolmerand::Vulkan::VulkanContext* context) : context_(context)
{
    setTitle(QStringLiteral("Quorvin"));
    resize(1280, 800);
    // A real frame is paced by the swapchain; the stand-in draws nothing and ticks.
    frameTimer_.setInterval(16);
    QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { frame(); });
}

void WindowStandIn::frame()
{
    auto* app = static_cast<Application*>(context_);
    if (app->quitRequested.load()) {
        frameTimer_.stop();
        QCoreApplication::exit(0);
        return;
    }
    app->deliverQueuedEvents();
}

void WindowStandIn::exposeEvent(QExposeEvent* event)
{
    QWindow::exposeEvent(event);
    if (exposed_ || !isExposed())
        return;
    exposed_ = true;
    // No device to bring up: the stand-in counts as a ready renderer.
    context_->rendererState.store(2);
    startOpenFileRunnables(*static_cast<Application*>(context_), gFilesToOpen);
    gFilesToOpen.clear();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    static_cast<Application*>(context_)->updateChecker.checkIfDue(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    frameTimer_.start();
}

bool WindowStandIn::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        // The real window asks first (exit confirmation); the stand-in quits.
        context_->quitRequested.store(1);
        event->ignore();
        return true;
    }
    return QWindow::event(event);
}
