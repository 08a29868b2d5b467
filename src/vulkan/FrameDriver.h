// One frame of the whole window, run from the window's paint and update handling, and the
// scene-recording thread. Exactly one frame is in flight.
#pragma once

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct WorkerControl;

void runFrame(VulkanContext& context);
// Body of the recording thread; `control->context` gives the scene renderer.
void recordingThreadMain(WorkerControl* control);

} // namespace Tolmerand::Vulkan
