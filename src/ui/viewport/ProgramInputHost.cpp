/*
 * Connects the viewport's mouse and keyboard tools to the running program, so that they reach the
 * window, GUI, documents and scene views through one host object. Queries read the current state
 * from the parts given at construction, and missing pieces yield neutral results such as an empty
 * pointer, false or a ratio of 1. Calls into Dear ImGui first make the program's context current.
 * createProgramInputActions builds the host and hands its ownership to the input actions, while
 * the controller keeps a callback into it. Two free functions at the end clear the viewport focus
 * and hover and give input over a scene image back to the program.
 */
#include "ui/viewport/ProgramInputHost.h"

#include <QClipboard>       // QClipboard::text
#include <QGuiApplication>  // QGuiApplication::clipboard
#include <imgui.h>          // ImGui::GetIO, GetMouseCursor, the resize cursors

#include "actions/ActionContext.h"          // ActionContext
#include "actions/ActionServices.h"         // ActionServices::requestViewportOpen
#include "base/ProcessClock.h"          // secondsSinceStart
#include "documents/DocumentList.h"     // DocumentList
#include "render/RenderView.h"              // RenderView
#include "render/SceneViewList.h"           // SceneViewList, findRenderViewByViewport
#include "settings/RendererSettings.h"      // rendererSettings
#include "ui/core/StructureSelector.h"           // activateStructure
#include "ui/core/UserInterface.h"               // UserInterface::imgui
#include "imgui_ext/InputQueue.h"        // ImGuiExt::AddMousePosEvent, AddMouseButtonEvent, SetNextFrameWantCaptureKeyboard
#include "ui/viewport/InputController.h"    // InputController, its bindings
#include "vulkan/VulkanContext.h"           // VulkanContext::surface
#include "vulkan/VulkanWindow.h"            // VulkanWindow: pixel ratio, window state

namespace Tolmerand::UI {

ProgramInputHost::ProgramInputHost(ProgramInputParts parts) : parts_(parts) {}

std::int32_t ProgramInputHost::extentWidth() const
{
    // The size of the whole window surface, not of a single scene view. It can be 0, which the
    // navigation tools handle with fixed factors.
    return static_cast<std::int32_t>(parts_.context.surface.extent.width);
}

std::int32_t ProgramInputHost::extentHeight() const
{
    return static_cast<std::int32_t>(parts_.context.surface.extent.height);
}

double ProgramInputHost::devicePixelRatio() const
{
    const Vulkan::VulkanWindow* window = parts_.context.window;
    // Without a window, 1.0 leaves cursor positions unscaled.
    return window != nullptr ? window->pixelRatioTracker.devicePixelRatio : 1.0;
}

bool ProgramInputHost::interactionEnabled(Interaction id) const { return parts_.controller.interactionEnabled(id); }

bool ProgramInputHost::sceneMouseChannelOpen() const
{
    return parts_.controller.channelOpen(InputChannel::SceneMouseInput);
}

void ProgramInputHost::setButtonIndexPressed(MouseButtonIndex index, bool pressed)
{
    if (pressed)
        parts_.controller.pressedButtons.insert(static_cast<std::uint8_t>(index));
    else
        parts_.controller.pressedButtons.erase(static_cast<std::uint8_t>(index));
}

void ProgramInputHost::addDragEndedButton(MouseButtonIndex index)
{
    parts_.controller.dragEndedButtons.insert(static_cast<std::uint8_t>(index));
}

// Dear ImGui works on a global current context, so each GUI call in this class has to pass through
// here first. False means that the GUI does not exist and ImGui must not be called.
bool ProgramInputHost::withGui() const
{
    if (parts_.ui.imgui == nullptr)
        return false;
    ImGui::SetCurrentContext(parts_.ui.imgui);
    return true;
}

void ProgramInputHost::guiMousePosition(std::int32_t x, std::int32_t y)
{
    if (withGui())
        ImGuiExt::AddMousePosEvent(static_cast<float>(x), static_cast<float>(y));
}

// Forwards releases only, and only for the three buttons listed; other buttons are dropped.
void ProgramInputHost::guiMouseButtonReleased(MouseButtonIndex index)
{
    if (!withGui())
        return;
    switch (index) {
    case MouseButtonIndex::Left: ImGuiExt::AddMouseButtonEvent(ImGuiMouseButton_Left, false); break;
    case MouseButtonIndex::Right: ImGuiExt::AddMouseButtonEvent(ImGuiMouseButton_Right, false); break;
    case MouseButtonIndex::Middle: ImGuiExt::AddMouseButtonEvent(ImGuiMouseButton_Middle, false); break;
    default: break;
    }
}

bool ProgramInputHost::guiCursorIsResize() const
{
    if (!withGui())
        return false;
    const ImGuiMouseCursor cursor = ImGui::GetMouseCursor();
    // Relies on Dear ImGui declaring its resize cursors consecutively, from ResizeAll to
    // ResizeNWSE. Arrow and TextInput come before that range and Hand after it, so they do not
    // match.
    return cursor >= ImGuiMouseCursor_ResizeAll && cursor <= ImGuiMouseCursor_ResizeNWSE;
}

bool ProgramInputHost::hasStructures() const { return parts_.actions.documents.hasStructures(); }

std::weak_ptr<Structure> ProgramInputHost::hoveredViewportStructure() const
{
    const std::shared_ptr<Vulkan::SceneViewEntry> entry =
        Vulkan::findRenderViewByViewport(parts_.sceneViews, parts_.sceneViews.hoveredViewport);
    // The remembered viewport alone is not enough: its entry must still exist, be flagged as
    // hovered and have a live view. Otherwise the result is an empty weak pointer, which callers
    // see as expired.
    if (!entry || entry->hovered == 0 || entry->view.expired())
        return {};
    return entry->structure;
}

// Has no expiry test, unlike hoveredViewportStructure: the returned weak pointer is to the view
// itself, so the caller notices when it has gone.
std::weak_ptr<Vulkan::RenderView> ProgramInputHost::hoveredRenderView() const
{
    const std::shared_ptr<Vulkan::SceneViewEntry> entry =
        Vulkan::findRenderViewByViewport(parts_.sceneViews, parts_.sceneViews.hoveredViewport);
    if (!entry || entry->hovered == 0)
        return {};
    return entry->view;
}

std::weak_ptr<Structure> ProgramInputHost::activeStructure() const { return parts_.actions.documents.activeStructure(); }

void ProgramInputHost::forEachStructure(const std::function<void(const std::weak_ptr<Structure>&)>& visit) const
{
    parts_.actions.documents.forEachStructure([&](std::weak_ptr<Structure> structure) { visit(structure); });
}

const RendererFeatureSet& ProgramInputHost::rendererFeatures() const { return rendererSettings(); }

entt::dispatcher& ProgramInputHost::dispatcher() { return parts_.actions.dispatcher; }

std::recursive_mutex& ProgramInputHost::dispatcherMutex() { return parts_.actions.dispatcherMutex; }

bool ProgramInputHost::sceneViewportFocused() const { return parts_.sceneViews.activeViewport != nullptr; }

// The order matters: GetIO needs a current context, and the short circuit skips it when there is
// no GUI.
bool ProgramInputHost::guiWantsTextInput() const { return withGui() && ImGui::GetIO().WantTextInput; }

std::string ProgramInputHost::clipboardText() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
}

bool ProgramInputHost::isFullScreen() const
{
    const Vulkan::VulkanWindow* window = parts_.context.window;
    return window != nullptr && window->windowStates().testFlag(Qt::WindowFullScreen);
}

double ProgramInputHost::now() const { return secondsSinceStart(); }

MouseButtonBinding& ProgramInputHost::toolBinding() { return parts_.controller.bindings[0]; }

void ProgramInputHost::saveCurrentDocument()
{
    // The callback is optional; when it is unset, the request does nothing.
    if (parts_.saveCurrentDocument)
        parts_.saveCurrentDocument();
}

// Collects the pointers the activation needs in a local struct and passes it on together with the
// structure's document. The function for opening a viewport is set only if action services exist,
// so it may be empty.
bool ProgramInputHost::activateStructure(const std::shared_ptr<Structure>& structure)
{
    DocumentList& documents = parts_.actions.documents;
    const std::weak_ptr<Document> document = documents.findDocumentOf(structure);
    StructureActivation services;
    services.documents = &documents;
    services.dispatcher = &parts_.actions.dispatcher;
    if (ActionServices* windows = parts_.actions.services)
        services.requestOpenViewport = [windows](const std::weak_ptr<Structure>& shown) {
            return windows->requestViewportOpen(shown);
        };
    // The application's dispatcher mutex is recursive, the activation's plain: held here instead.
    std::lock_guard hold(parts_.actions.dispatcherMutex);
    // The UI:: prefix is needed: inside this class the plain name would find this member function
    // instead of the free one. The lock is held until the activation has returned its result.
    return UI::activateStructure(services, document, structure, true);
}

std::shared_ptr<Vulkan::RenderView> ProgramInputHost::focusedRenderView() const
{
    // Looks up the active viewport, not the hovered one, so the result does not depend on where
    // the cursor is. It is null when no entry matches or its view has gone.
    const std::shared_ptr<Vulkan::SceneViewEntry> entry =
        Vulkan::findRenderViewByViewport(parts_.sceneViews, parts_.sceneViews.activeViewport);
    return entry ? entry->view.lock() : nullptr;
}

void createProgramInputActions(ProgramInputParts parts)
{
    InputController& controller = parts.controller;
    Vulkan::VulkanContext& context = parts.context;
    UserInterface& ui = parts.ui;
    // Without a window no host is created and the controller's callback stays as it was.
    if (context.window == nullptr)
        return;
    auto host = std::make_unique<ProgramInputHost>(parts);
    // The raw pointer is taken before host is moved from. Moving the unique_ptr leaves the object
    // at its address, so the callback stays valid for as long as the new owner keeps the host, and
    // must not be called after that.
    const ProgramInputHost* focus = host.get();
    controller.focusedRenderView = [focus] { return focus->focusedRenderView(); };
    createInputActions(controller, context, ui, *context.window, std::move(host));
}

// Resets only the two pointers; the hovered flags in the entries keep their values. Afterwards
// sceneViewportFocused() returns false.
void clearViewportFocusAndHover(Vulkan::SceneViewList& sceneViews)
{
    sceneViews.activeViewport = nullptr;
    sceneViews.hoveredViewport = nullptr;
}

// Both overrides hold for the next frame only, so this has to be called again in each frame while
// the pointer is over the image. Without a current ImGui context it does nothing.
void releaseGuiCaptureOverScene(bool imageHovered)
{
    if (!imageHovered || ImGui::GetCurrentContext() == nullptr)
        return;
    ImGui::CaptureMouseFromApp(false);
    // Through the input layer: this Dear ImGui lets keyboard navigation of another focused window
    // override CaptureKeyboardFromApp, which kept the tool keys from a pointer over the image.
    ImGuiExt::SetNextFrameWantCaptureKeyboard(false);
}

} // namespace Tolmerand::UI
