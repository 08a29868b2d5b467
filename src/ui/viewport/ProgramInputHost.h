// What the mouse tools, bindings and key actions reach in the running program: the routing's
// button sets, the window's extent and pixel ratio, the GUI's input queue, the documents, the
// dispatcher, and the focus and hover that the scene viewport windows publish every frame.
#pragma once

#include <functional>  // the save of the current document
#include <memory>      // std::shared_ptr

#include "ui/viewport/Shortcuts.h"  // ShortcutHost

struct ActionContext;

namespace Tolmerand::Vulkan {
struct VulkanContext;
class SceneViewList;
class RenderView;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

class InputController;
struct UserInterface;

struct ProgramInputParts {
    InputController& controller;
    Vulkan::VulkanContext& context;   // swapchain extent, the window (pixel ratio, window state)
    UserInterface& ui;                // the GUI whose input queue and cursor the tools use
    ActionContext& actions;           // dispatcher with its mutex, the documents, the viewports' open requests
    Vulkan::SceneViewList& sceneViews;   // the focused and hovered scene viewports
    std::function<void()> saveCurrentDocument;   // what File › Save File does
};

class ProgramInputHost final : public ShortcutHost {
public:
    explicit ProgramInputHost(ProgramInputParts parts);

    std::int32_t extentWidth() const override;
    std::int32_t extentHeight() const override;
    double devicePixelRatio() const override;
    bool interactionEnabled(Interaction id) const override;
    bool sceneMouseChannelOpen() const override;
    void setButtonIndexPressed(MouseButtonIndex index, bool pressed) override;
    void addDragEndedButton(MouseButtonIndex index) override;
    void guiMousePosition(std::int32_t x, std::int32_t y) override;
    void guiMouseButtonReleased(MouseButtonIndex index) override;
    bool guiCursorIsResize() const override;
    bool hasStructures() const override;
    std::weak_ptr<Structure> hoveredViewportStructure() const override;
    std::weak_ptr<Vulkan::RenderView> hoveredRenderView() const override;
    std::weak_ptr<Structure> activeStructure() const override;
    void forEachStructure(const std::function<void(const std::weak_ptr<Structure>&)>& visit) const override;
    const RendererFeatureSet& rendererFeatures() const override;
    entt::dispatcher& dispatcher() override;
    std::recursive_mutex& dispatcherMutex() override;

    bool sceneViewportFocused() const override;
    bool guiWantsTextInput() const override;
    std::string clipboardText() const override;
    bool isFullScreen() const override;
    double now() const override;
    MouseButtonBinding& toolBinding() override;
    bool activateStructure(const std::shared_ptr<Structure>& structure) override;
    void saveCurrentDocument() override;

    // The render view of the scene viewport that had keyboard focus in the last frame; null when
    // none had (the routing's focusedRenderView).
    std::shared_ptr<Vulkan::RenderView> focusedRenderView() const;

private:
    // Makes the GUI context current; false when there is none.
    bool withGui() const;

    ProgramInputParts parts_;
};

// Builds the program's host over the parts and, with it, the whole action list and the bindings'
// tools (createInputActions); the routing's focusedRenderView answers through the host.
void createProgramInputActions(ProgramInputParts parts);

// The frame's first step for the input: the scene viewports publish focus and hover again while
// they draw, so what the actions read is always the last frame's.
void clearViewportFocusAndHover(Vulkan::SceneViewList& sceneViews);
// Called by a scene viewport window after drawing its image: while the image is under the mouse
// the GUI claims neither mouse nor keyboard in the next frame, so that the wheel, the clicks and
// the camera keys reach the scene actions behind the GUI (a text field still keeps its typing).
void releaseGuiCaptureOverScene(bool imageHovered);

} // namespace Tolmerand::UI
