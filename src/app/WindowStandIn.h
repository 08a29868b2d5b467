// FIXME-VULKAN: a plain main window standing in for the VulkanWindow until it lands: it
// runs the end-of-frame step on a timer, ends the event loop once the quit flag is
// set, quits when closed and opens the command line's files at its first expose.
#pragma once

#include <QTimer>
#include <QWindow>

namespace Tolmerand::Vulkan { struct VulkanContext; }

class WindowStandIn : public QWindow
{
public:
    explicit WindowStandIn(Tolmerand::Vulkan::VulkanContext* context);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    void frame();

    Tolmerand::Vulkan::VulkanContext* context_;
    QTimer frameTimer_;
    bool exposed_ = false;
};
