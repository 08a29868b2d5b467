// One frame of the whole window, run from the window's paint and update handling, and the
// scene-recording thread. Exactly one frame is in flight.
#pragma once

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct WorkerControl;

// Starts with the end of a frame still in flight that is over, and returns at once while it
// is not; the new frame's submission goes to the submission thread (FrameSubmission).
void runFrame(VulkanContext& context);
// The end of a handed frame that is over, on the GUI thread: its fence, the presentation's
// notice to Qt, the picking read-back and the frame's settling (endOfFrame). False while none
// is over, or when its end was taken already.
bool endHandedFrame(VulkanContext& context);
// Body of the recording thread; `control->context` gives the scene renderer.
void recordingThreadMain(WorkerControl* control);

} // namespace Tolmerand::Vulkan
