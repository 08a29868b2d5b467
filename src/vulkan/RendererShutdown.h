// Ends the renderer of one pass in an order that never destroys what the GPU or another thread
// may still use, saving the window placement, settings and the pipeline cache first.
#pragma once

class QSettings;
class QWindow;

namespace Tolmerand::Vulkan {

struct VulkanContext;

// Group "MainWindow": "Screen", "Geometry" (only while the window is shown in its normal state,
// or when none is stored yet, so that a maximised or full-screen close keeps the size to return
// to), "Maximized" and "Fullscreen".
void saveWindowPlacement(QSettings& settings, const QWindow& window);

// The first step of the end: the window's placement is saved and the window hidden, so that
// the user sees it go at once while a frame in flight, frame-data tasks and the structures'
// teardown finish behind it.
void hideWindowForShutdown(VulkanContext& context);

// Idempotent: returns at once in state TearingDown. Saves the window placement unless the
// window is hidden already (a hidden window has no normal state to save).
void shutdownRenderer(VulkanContext& context);

} // namespace Tolmerand::Vulkan
