// One frame of the whole window, run from the window's paint and update handling, and the
// scene-recording thread. Exactly one frame is in flight.
#pragma once
#include <Qt>  // Qt::CursorShape

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct WorkerControl;

void runFrame(VulkanContext& context);
// Body of the recording thread; `control->context` gives the scene renderer.
void recordingThreadMain(WorkerControl* control);
// Dear ImGui's cursor (1.86 enumerators, mapped by name) to a Qt shape; others give the arrow.
Qt::CursorShape cursorShapeForUi(int imguiCursor);

} // namespace Tolmerand::Vulkan
