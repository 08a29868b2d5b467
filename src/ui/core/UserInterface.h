// The in-window user interface, a member of the Application that the platform reaches as its
// FrameUi: a Dear ImGui context with its Vulkan backend, the window list with the start-up
// windows, the UI fonts and pictures, the UI worker's control record and the flags the frame
// driver copies. Layering: ui/ may use actions/, vulkan/ and what they use; never render/ or
// ui/viewport/.
#pragma once
#include <chrono>                // the GUI clock
#include <cstdint>               // font and image ids
#include <functional>            // the open-url hook
#include <map>                   // fonts by id
#include <memory>                // the pictures' GPU images
#include <mutex>                 // std::mutex
#include <string>                // the layout file's path
#include <unordered_map>         // pictures by id
#include <Qt>                    // Qt::CursorShape
#include <QImage>                // the pictures
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "ui/core/ImGuiLayer.h"        // ImGuiLayerStack
#include "ui/core/NotificationCenter.h" // NotificationCenter
#include "vulkan/FrameUi.h"       // FrameUi, UiTextureHandle
#include "vulkan/WorkerControl.h" // WorkerControl

struct ImGuiContext;
struct ImPlotContext;
struct ImDrawData;
struct ImFont;

namespace Tolmerand::Vulkan {
struct VulkanContext;
class FrameViews;
class GpuImage;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

struct UserInterface;

// The UI's Vulkan backend: its first member is the context (recordUiPass reads it), then the
// interface whose draw data it records.
struct UiBackend {
    Vulkan::VulkanContext* context = nullptr;
    UserInterface* ui = nullptr;
};

enum class UiFontId : std::uint8_t {
    Regular = 0,    // Roboto with the ForkAwesome icon glyphs merged in
    Monospace = 1,  // DejaVu Sans Mono
    Bold = 2,       // Roboto Bold
    Icons = 3,      // Material Icons, a font of its own
};

enum class UiImageId : std::uint8_t {
    AppLogo = 0,  // ":/app/applogo.png"
    AppIcon = 1,  // ":/app/appicon.png"
};

// One of the program's own pictures as a GPU texture.
struct UiImage {
    UiImageId id = UiImageId::AppLogo;
    std::unique_ptr<Vulkan::GpuImage> gpuImage;
    QImage picture;                       // RGBA8888
    VkDescriptorSet texture = VK_NULL_HANDLE; // the GUI's identifier; null while there is none
};

// The text of the start-up toast (type Success, 3000 ms, no title).
inline constexpr const char* kStartupToastText = "Quorvin started";

struct UserInterface final : Vulkan::FrameUi {
    // Lists the start-up windows; the GUI context comes with `initialize`.
    explicit UserInterface(Vulkan::VulkanContext* context = nullptr);
    ~UserInterface() override;
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    Vulkan::VulkanContext* context = nullptr;
    ImGuiLayerStack layers;
    Vulkan::WorkerControl worker;       // the UI worker's hand-over record
    NotificationCenter notifications;
    UiBackend backend{nullptr, this};
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE; // the GUI backend's sets
    std::unordered_map<UiImageId, UiImage> images;
    std::map<UiFontId, ImFont*> fonts;  // owned by the GUI's font atlas; absent when its file is missing
    std::string iniPath;                // "UI.ini" in the user directory
    bool guiWantsMouse = false;         // Dear ImGui's wish for the mouse: copied at a frame's start, forecast at its end
    bool guiWantsKeyboard = false;
    std::mutex textureMutex;            // the GUI textures of `images` and of the render views
    ImGuiContext* imgui = nullptr;
    ImPlotContext* plots = nullptr;   // the plots' context, beside the GUI's
    // Opens a path or an address for the GUI's links; the Application enqueues an OpenUrlEvent.
    std::function<void(const std::string&)> openUrl;

    // Creates the descriptor pool, the pictures, the Dear ImGui context and its Vulkan backend,
    // the fonts and the style, and reads "UI.ini" (an unreadable one is kept aside first); false
    // on the first failure. Needs the device of `context`.
    [[nodiscard]] bool initialize(Vulkan::VulkanContext& context) override;
    // Writes "UI.ini" (saveLayout), frees the textures, shuts the backend down, destroys the Dear
    // ImGui context, the pictures and the pool.
    void shutdown() override;

    // Builds every UI font at the current scale and size and fills `fonts` afresh.
    void rebuildFonts();
    // Empties the font atlas and builds the fonts again (the ReloadUiFontsEvent listener's step,
    // after the UI worker and the device are idle).
    void reloadFonts();
    // Loads both pictures and uploads them; false when one failed.
    [[nodiscard]] bool loadImages();
    // The picture's GUI texture, or null.
    VkDescriptorSet findImage(UiImageId id) const;
    // Picture width / height; 1 when absent or empty.
    float imageAspectRatio(UiImageId id) const;
    // Frees the GUI textures of the pictures and of the render views.
    void releaseTextures();
    // Frees and makes again the GUI textures of the pictures and of the render views.
    void recreateImageDescriptors();

    // Display size, the time since the previous frame, the interface scale of the window,
    // capture flags of the previous frame, ImGui::NewFrame.
    void beginFrame(float width, float height, float minTabWidth);
    // Writes the GUI's window and dock layout to `iniPath` (atomically; a failure is logged).
    // Called when the GUI asks for it and before the context ends. GUI thread.
    void saveLayout();
    // beginFrame, the window list in draw order, the notifications; then asks for the frame of
    // the next change by time alone and for the frames that deliver input still queued.
    void drawFrame(float width, float height, float minTabWidth) override;
    // Dear ImGui's cursor on the window, unless the configuration forbids cursor changes.
    void applyCursor(Vulkan::VulkanWindow& window) override;
    // ImGui::Render (the UI worker's job).
    void render() override;
    // recordUiPass of this interface's backend.
    void recordPass(VkCommandBuffer commandBuffer, VkImage image, VkImageView view) override;
    Vulkan::WorkerControl& workerControl() override { return worker; }
    // uiWorkerThreadMain of this interface.
    void runWorker() override;
    Vulkan::UiTextureHandle addTexture(VkImageView view) override;
    void removeTexture(Vulkan::UiTextureHandle texture) override;
    std::mutex& textureLock() override { return textureMutex; }
    // The main viewport's draw data when valid, else null.
    ImDrawData* drawData() const;

private:
    void releaseTexturesLocked();
    void addImageTexturesLocked();

    std::chrono::steady_clock::time_point previousFrame_{}; // the start of the last frame; none before the first
    std::string startupToastId_;   // the start-up toast's window id: its time starts with the first frame
};

// The GUI's time step: the seconds from the previous frame's start to `now`, so that delays and
// fades follow the clock however seldom frames run; 1/60 s for the first frame (no previous),
// and never 0 (the GUI asks for a positive step).
float guiFrameSeconds(std::chrono::steady_clock::time_point previous, std::chrono::steady_clock::time_point now);

// The font of `id` of the current interface, or null when absent.
ImFont* findUiFont(const UserInterface& ui, UiFontId id);

// Dear ImGui's cursor (1.86 enumerators, mapped by name) to a Qt shape; others give the arrow.
Qt::CursorShape cursorShapeForUi(int imguiCursor);

void drawNotifications(UserInterface& ui);
// Body of the UI worker thread: ImGui::Render, then empty the viewport's per-frame flags.
void uiWorkerThreadMain(UserInterface* ui);
// Returns at once when no job is pending, the worker quits or there is none.
void waitForUiWorker(UserInterface& ui);
// Records the draw data inside the caller's rendering; with none it records nothing.
void imguiVkRenderDrawData(ImDrawData* drawData, VkCommandBuffer commandBuffer, VkPipeline pipeline);

} // namespace Tolmerand::UI
