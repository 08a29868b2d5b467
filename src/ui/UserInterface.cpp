#include "ui/UserInterface.h"

#include <imgui.h>  // Dear ImGui

#include "ui/viewport/ViewportController.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::UI {

bool UserInterface::initialize(Vulkan::VulkanContext& context)
{
    backend.context = &context;
    if (imgui != nullptr)
        return true;
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui = ImGui::CreateContext();
    if (imgui == nullptr)
        return false;
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the stand-in keeps no layout
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height); // builds the atlas NewFrame requires
    if (previous != nullptr)
        ImGui::SetCurrentContext(previous);
    return pixels != nullptr;
}

void UserInterface::shutdown()
{
    if (imgui == nullptr)
        return;
    ImGui::DestroyContext(imgui);
    imgui = nullptr;
}

void UserInterface::beginFrame(float width, float height, float minTabWidth)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    wantCaptureMouse = io.WantCaptureMouse;
    wantCaptureKeyboard = io.WantCaptureKeyboard;
    ImGui::GetStyle().TabMinWidthForCloseButton = minTabWidth; // 1.86 has no plain minimum tab width
    ImGui::NewFrame();
}

void UserInterface::render()
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGui::Render();
}

ImDrawData* UserInterface::drawData() const
{
    if (imgui == nullptr)
        return nullptr;
    ImGui::SetCurrentContext(imgui);
    ImDrawData* data = ImGui::GetDrawData();
    return data != nullptr && data->Valid ? data : nullptr;
}

void drawNotifications(UserInterface&) {}

void uiWorkerThreadMain(UserInterface* ui)
{
    Vulkan::WorkerControl& control = ui->worker;
    for (;;) {
        std::unique_lock lock(control.mutex);
        control.condition.wait(lock, [&] { return control.quitRequested.load() || control.workRequested.load(); });
        if (control.quitRequested.load()) {
            lock.unlock();
            control.finished.store(true);
            return;
        }
        ui->render();
        if (control.context != nullptr && control.context->window != nullptr
            && control.context->window->viewportController != nullptr)
            control.context->window->viewportController->clearFrameFlags();
        control.workRequested.store(false, std::memory_order_release);
        lock.unlock();
        control.condition.notify_all();
    }
}

void waitForUiWorker(UserInterface& ui) { Vulkan::waitForWorker(ui.worker); }

void imguiVkRenderDrawData(ImDrawData*, VkCommandBuffer, VkPipeline)
{
    // The stand-in backend has no pipeline: the UI draws nothing until the UI shell lands.
}

} // namespace Tolmerand::UI
