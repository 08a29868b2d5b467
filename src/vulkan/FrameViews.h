// The render views as the platform drives them: render/RenderViewList implements it, the frame
// driver, bring-up, resize and shutdown call it through `VulkanContext::views`, and the user
// interface re-registers the views' textures through it when its backend is rebuilt.
#pragma once

namespace Tolmerand::Vulkan {

class FrameViews {
public:
    virtual ~FrameViews() = default;

    // Once per frame on the GUI thread: activates the pending views (updateRenderViews).
    virtual void update() = 0;
    // After a window resize: every view draws again in the coming frames.
    virtual void redrawAll() = 0;
    // After a swapchain re-creation: every view's targets follow the render extent.
    virtual void resizeTargets() = 0;
    // Bring-up: the GPU objects of every active view; false when one could not be made.
    [[nodiscard]] virtual bool createGpuObjects() = 0;
    // Shutdown: every view's GPU objects.
    virtual void release() = 0;
    // The user interface's textures of the views' output images: forgotten before its backend
    // goes (the caller holds the texture mutex), and registered again once it is back.
    virtual void releaseUiTextures() = 0;
    virtual void registerUiTextures() = 0;
    // Whether the views still have work that needs frames (pending views, running frame-data
    // tasks, data waiting for upload); the window stops its frames only when they have none.
    [[nodiscard]] virtual bool workPending() = 0;
};

} // namespace Tolmerand::Vulkan
