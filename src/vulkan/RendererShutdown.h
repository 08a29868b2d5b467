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

// Idempotent: returns at once in state TearingDown.
void shutdownRenderer(VulkanContext& context);

} // namespace Tolmerand::Vulkan
