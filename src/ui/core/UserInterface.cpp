// Sections: start-up and teardown · fonts · pictures and textures · platform hooks · the frame ·
// the UI worker.
#include "ui/core/UserInterface.h"

#include <algorithm>               // std::clamp
#include <cmath>                   // std::round
#include <imgui.h>                 // Dear ImGui
#include <QClipboard>              // the system clipboard
#include <QGuiApplication>         // its clipboard
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanInstance>         // getInstanceProcAddr

#include "base/AppDirectories.h"   // the font directory, the user directory
#include "base/AtomicFile.h"       // writeFileAtomically
#include "base/Logging.h"          // logCategoryApp
#include "base/Notifications.h"    // addNotification, the start-up toast
#include "settings/RendererSettings.h" // the font size
#include "settings/SettingsStore.h"    // the current theme
#include "ui/core/ImGuiVulkanBackend.h"
#include "ui/core/ThemeStyle.h"             // installThemeStyle
#include "ui/core/TimedRedraw.h"            // redrawAt, redrawIn
#include "ui/core/UiPass.h"                 // recordUiPass
#include "ui/core/Widgets.h"                // setUiFontLookup
#include "imgui_ext/PlatformIO.h"   // clipboard and open-in-shell hooks
#include "imgui_ext/TextureData.h"  // the font atlas's texture records
#include "implot/ImPlot.h"          // the plots' context
#include "vulkan/FrameViews.h"         // FrameViews, the render views' textures
#include "vulkan/GpuInstance.h"        // the Vulkan error list
#include "imgui_ext/ExtraWidgets.h" // ImGuiExt::TakeFrameWait, RequestCaretBlinkFrame
#include "imgui_ext/InputQueue.h"   // ImGuiExt::ApplyInputEvents, DiscardInputEvents, PendingInputEvents
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"       // vkResultName
#include "vulkan/VulkanWindow.h"
#include "vulkan/WindowInput.h"        // WindowInput::clearFrameFlags
#include "vulkan/resources/GpuImage.h" // the pictures on the GPU

namespace Tolmerand::UI {

namespace {

constexpr std::uint32_t kPoolDescriptors = 1024;
constexpr std::uint32_t kPoolSets = 3072;

// The GUI's own allocations (draw lists, windows, the font atlas, the plots). Its default
// allocator is malloc, whose null it writes through (a SIGSEGV in ImDrawList::PrimReserve once
// memory is spent); operator new instead calls the failed-allocation handler, which shows the
// box before the process ends.
void* allocateGuiMemory(std::size_t bytes, void*)
{
    return ::operator new(bytes);
}

void releaseGuiMemory(void* block, void*)
{
    ::operator delete(block);
}

struct LoaderData {
    QVulkanInstance* instance;
    VkDevice device;
    PFN_vkGetDeviceProcAddr deviceProcAddr;
};

PFN_vkVoidFunction resolve(const char* name, void* user)
{
    const auto* data = static_cast<const LoaderData*>(user);
    if (data->deviceProcAddr != nullptr)
        if (PFN_vkVoidFunction f = data->deviceProcAddr(data->device, name))
            return f;
    return data->instance->getInstanceProcAddr(name);
}

// Selects the interface's GUI context for the scope and gives the previous one back after.
class ContextScope
{
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext())
    {
        if (context != nullptr)
            ImGui::SetCurrentContext(context);
    }
    ~ContextScope()
    {
        if (previous_ != nullptr)
            ImGui::SetCurrentContext(previous_);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// A lost device during the GUI's own calls ends the program as a failed frame submission does.
void onDeviceLost(void* user)
{
    auto* context = static_cast<Vulkan::VulkanContext*>(user);
    if (context != nullptr)
        context->quitRequested = 1;
}

// The program's style values; sizes in pixels.
void applyStyleValues(ImGuiStyle& style)
{
    style.WindowPadding = ImVec2(8.0f, 12.0f);
    style.WindowMinSize = ImVec2(100.0f, 100.0f);
    style.WindowMenuButtonPosition = ImGuiDir_Right;
    style.FramePadding = ImVec2(4.0f, 4.0f);
    style.FrameRounding = 6.0f;
    style.FrameBorderSize = 1.0f;
    style.ItemSpacing = ImVec2(8.0f, 8.0f);
    style.CellPadding = ImVec2(4.0f, 4.0f);
    style.ScrollbarRounding = 12.0f;
    style.GrabRounding = 6.0f;
    style.TabBorderSize = 0.0f;
}

// The built-in dark set with its blue accent, over the GUI's own dark colours.
void applyBuiltInColours(ImGuiStyle& style)
{
    ImVec4* c = style.Colors;
    const ImVec4 background(0.13f, 0.14f, 0.15f, 1.0f);
    const auto highlight = [](float alpha) { return ImVec4(0.26f, 0.59f, 0.98f, alpha); };
    c[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    c[ImGuiCol_TextDisabled] = ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
    c[ImGuiCol_WindowBg] = background;
    c[ImGuiCol_ChildBg] = background;
    c[ImGuiCol_PopupBg] = background;
    c[ImGuiCol_Border] = ImVec4(0.43f, 0.43f, 0.50f, 0.50f);
    c[ImGuiCol_FrameBg] = ImVec4(0.25f, 0.25f, 0.25f, 1.0f);
    c[ImGuiCol_FrameBgHovered] = highlight(0.40f);
    c[ImGuiCol_FrameBgActive] = highlight(0.67f);
    c[ImGuiCol_CheckMark] = ImVec4(0.11f, 0.64f, 0.92f, 1.0f);
    c[ImGuiCol_SliderGrab] = ImVec4(0.11f, 0.64f, 0.92f, 1.0f);
    c[ImGuiCol_SliderGrabActive] = highlight(1.0f);
    c[ImGuiCol_Button] = highlight(0.40f);
    c[ImGuiCol_ButtonHovered] = highlight(1.0f);
    c[ImGuiCol_ButtonActive] = ImVec4(0.06f, 0.53f, 0.98f, 1.0f);
    c[ImGuiCol_Header] = highlight(0.31f);
    c[ImGuiCol_HeaderHovered] = highlight(0.80f);
    c[ImGuiCol_HeaderActive] = highlight(1.0f);
    c[ImGuiCol_TextSelectedBg] = highlight(0.35f);
    c[ImGuiCol_NavHighlight] = highlight(1.0f);
}

// The clipboard text handed to the GUI lives here until the next call: the whole text, so a
// long paste is neither cut nor split inside a UTF-8 sequence.
std::string& clipboardBuffer()
{
    static std::string buffer;
    return buffer;
}

const char* getClipboardText(ImGuiContext*)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app != nullptr && QGuiApplication::clipboard() != nullptr)
        clipboardBuffer() = QGuiApplication::clipboard()->text().toStdString();
    return clipboardBuffer().c_str();
}

void setClipboardText(ImGuiContext*, const char* text)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QGuiApplication::clipboard() == nullptr)
        return;
    QGuiApplication::clipboard()->setText(text != nullptr ? QString::fromUtf8(text) : QString());
}

// The interface whose GUI context is current (one per context: the Application's).
UserInterface*& shellOwner()
{
    static UserInterface* owner = nullptr;
    return owner;
}

bool openInShell(ImGuiContext*, const char* path)
{
    UserInterface* ui = shellOwner();
    if (ui != nullptr && ui->openUrl && path != nullptr)
        ui->openUrl(path);
    return true;
}

std::string layoutFilePath()
{
    const std::string user = appDirectories().userDirectory(DirectoryKind::Root);
    return user.empty() ? std::string("UI.ini") : user + "UI.ini";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up and teardown
// ---------------------------------------------------------------------------------------------

UserInterface::UserInterface(Vulkan::VulkanContext* context_)
    : context(context_)
    , layers(context_)
    , iniPath(layoutFilePath())
{
    backend.context = context_;
    notifications.loadSettings(settings());
    // The start-up toast: the first sign that the interface is up and drawing.
    Toast started;
    started.type = ToastType::Success;
    started.durationMs = 3000;
    started.text = kStartupToastText;
    addNotification(std::move(started));
    withNotifications([this](std::vector<Toast>& toasts) {
        if (!toasts.empty() && toasts.back().text == kStartupToastText)
            startupToastId_ = toasts.back().windowId;
    });
}

UserInterface::~UserInterface()
{
    if (imgui != nullptr) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGuiExt::destroyPlatformIO(imgui);
        ImGuiExt::DiscardInputEvents(imgui);
        ImGui::DestroyContext(imgui);
        ImGui::SetCurrentContext(previous != imgui ? previous : nullptr);
        imgui = nullptr;
    }
    if (plots != nullptr)
        ImPlot::DestroyContext(plots);
    if (shellOwner() == this)
        shellOwner() = nullptr;
}

bool UserInterface::initialize(Vulkan::VulkanContext& vulkan)
{
    context = &vulkan;
    backend.context = &vulkan;
    layers.context = &vulkan;
    if (vulkan.device == VK_NULL_HANDLE || vulkan.instance == nullptr || vulkan.physicalDevice == nullptr
        || vulkan.functions == nullptr)
        return false;
    if (imgui != nullptr) {
        const ContextScope scope(imgui);
        if (imguiVkBackend() != nullptr)
            return true;
    }
    // 1. The descriptor pool of every GUI texture.
    if (descriptorPool == VK_NULL_HANDLE) {
        const VkDescriptorPoolSize sizes[3] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kPoolDescriptors},
                                               {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kPoolDescriptors},
                                               {VK_DESCRIPTOR_TYPE_SAMPLER, kPoolDescriptors}};
        const VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, nullptr,
                                              VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT, kPoolSets, 3, sizes};
        const VkResult created = vulkan.functions->vkCreateDescriptorPool(vulkan.device, &info, nullptr, &descriptorPool);
        if (created != VK_SUCCESS)
            qCWarning(Vulkan::logCategoryVulkan(), "vkCreateDescriptorPool returned: %s",
                      std::string(Vulkan::vkResultName(created)).c_str());
        if (descriptorPool == VK_NULL_HANDLE)
            return false;
    }
    // 2. The pictures.
    if (!loadImages())
        return false;
    // 3. The backend's commands are resolved inside imguiVkInit; its failure is reported below.
    // 4.–5. The GUI context and its configuration.
    if (imgui == nullptr) {
        IMGUI_CHECKVERSION();
        ImGui::SetAllocatorFunctions(allocateGuiMemory, releaseGuiMemory);
        imgui = ImGui::CreateContext();
        if (imgui == nullptr)
            return false;
    }
    if (plots == nullptr)
        plots = ImPlot::CreateContext();
    const ContextScope scope(imgui);
    shellOwner() = this;
    // The shared widgets find the fonts of whichever interface owns the current GUI context.
    setUiFontLookup([](std::uint8_t id) -> ImFont* {
        const UserInterface* owner = shellOwner();
        return owner != nullptr ? findUiFont(*owner, static_cast<UiFontId>(id)) : nullptr;
    });
    ImGuiIO& io = ImGui::GetIO();
    // Keyboard navigation is switched on with the first frame that has a key map (beginFrame);
    // this Dear ImGui has no docking flag.
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    // The layout is read here and written by saveLayout, through the program's checked atomic
    // write: the GUI's own writer truncates the file first and looks at no write error. A file
    // the GUI cannot read is kept aside first, as the settings file is.
    io.IniFilename = nullptr;
    (void)keepUnreadableFileAndTell(iniPath, "layout file", "Quorvin starts with the default window layout.");
    ImGui::LoadIniSettingsFromDisk(iniPath.c_str());
    ImGuiExt::ImGuiPlatformIO* platform = ImGuiExt::getPlatformIO();
    platform->Platform_GetClipboardTextFn = getClipboardText;
    platform->Platform_SetClipboardTextFn = setClipboardText;
    platform->Platform_OpenInShellFn = openInShell;
    ImGuiExt::installClipboardHooks();
    // 6. The backend.
    QVulkanInstance& instance = vulkan.instance->instance;
    LoaderData loader{&instance, vulkan.device,
                      reinterpret_cast<PFN_vkGetDeviceProcAddr>(instance.getInstanceProcAddr("vkGetDeviceProcAddr"))};
    ImGuiVulkanInitInfo info;
    info.instance = instance.vkInstance();
    info.physicalDevice = vulkan.physicalDevice->handle;
    info.device = vulkan.device;
    info.queueFamily = static_cast<std::uint32_t>(std::max(0, vulkan.physicalDevice->graphicsQueueFamily));
    info.queue = vulkan.queue;
    info.queueMutex = &vulkan.queueMutex;
    info.descriptorPool = descriptorPool;
    info.descriptorPoolSize = 0;
    info.minImageCount = std::max(2u, vulkan.surface.minImageCount);
    info.imageCount = std::max(info.minImageCount, static_cast<std::uint32_t>(vulkan.swapchain.images.size()));
    info.pipelineCache = vulkan.pipelineCache.handle;
    info.pipelineInfoMain.colorFormats = {vulkan.surface.format != VK_FORMAT_UNDEFINED ? vulkan.surface.format
                                                                                        : VK_FORMAT_B8G8R8A8_UNORM};
    info.pipelineInfoMain.renderingInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    info.deviceLost = onDeviceLost;
    info.deviceLostUser = &vulkan;
    info.loader = resolve;
    info.loaderUser = &loader;
    ImGuiVulkanFunctions probe;
    if (!imguiVkLoadFunctions(probe, resolve, &loader)) {
        Vulkan::appendVulkanMessage(*vulkan.instance, "ImGui_ImplVulkan_LoadFunctions failed.");
        return false;
    }
    if (!imguiVkInit(info))
        return false;
    // 7. Cursor shapes are honoured; the texture requests are this layer's own (ImGuiExt).
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    // 8. The fonts.
    rebuildFonts();
    // 10. The style: the GUI's dark set, the program's values and colours, then the theme.
    installThemeStyle();
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    applyStyleValues(style);
    applyBuiltInColours(style);
    settings().themes().applyCurrent();
    // The pictures' textures; the render views register theirs when their targets are made.
    std::lock_guard textures(textureMutex);
    addImageTexturesLocked();
    return true;
}

void UserInterface::shutdown()
{
    if (imgui == nullptr)
        return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui);
    releaseTextures();
    imguiVkShutdown();
    // The layout's last state, before the context that holds it ends.
    saveLayout();
    ImGuiExt::clearTextures();
    ImGuiExt::destroyPlatformIO(imgui);
    ImGuiExt::DiscardInputEvents(imgui);
    ImGui::DestroyContext(imgui);
    ImGui::SetCurrentContext(previous != imgui ? previous : nullptr);
    imgui = nullptr;
    ImPlot::DestroyContext(plots);
    plots = nullptr;
    fonts.clear();
    if (shellOwner() == this)
        shellOwner() = nullptr;
    for (auto& [id, image] : images)
        if (image.gpuImage)
            image.gpuImage->destroy();
    images.clear();
    if (descriptorPool != VK_NULL_HANDLE && context != nullptr && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyDescriptorPool(context->device, descriptorPool, nullptr);
    descriptorPool = VK_NULL_HANDLE;
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

namespace {

// Latin with Latin-1, Greek, general punctuation, arrows and mathematical operators. The icon
// block U+F000–F36B stays out of it, so the merged icon font's glyphs are the ones drawn there.
constexpr ImWchar kTextRanges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0};
constexpr ImWchar kForkAwesomeRanges[] = {0xF000, 0xF36B, 0};
constexpr ImWchar kMaterialRanges[] = {0xE000, 0xF8FF, 0};

// The canonical path of a font file in the font directory (the user's first), or empty.
std::string fontPath(const char* file)
{
    std::string name = file;
    if (appDirectories().resolve(name, DirectoryKind::Fonts, LookupMode::UserThenProgram) != 0) {
        qCWarning(logCategoryApp(), "Font '%s' not found!", file);
        return {};
    }
    return name;
}

ImFont* addFont(const char* file, float pixels, const ImWchar* ranges, bool merge, float minAdvance)
{
    const std::string path = fontPath(file);
    if (path.empty())
        return nullptr;
    ImFontConfig config;
    config.MergeMode = merge;
    config.GlyphMinAdvanceX = minAdvance;
    config.RasterizerMultiply = 1.0f;
    config.FontDataOwnedByAtlas = true;
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), pixels, &config, ranges);
}

} // namespace

void UserInterface::rebuildFonts()
{
    if (imgui == nullptr)
        return;
    const ContextScope scope(imgui);
    const Vulkan::VulkanWindow* window = context != nullptr ? context->window : nullptr;
    float s = uiScale().effective();
    if (window != nullptr)
        s = window->uiScale > 0.0f ? window->uiScale : window->pixelRatioTracker.devicePixelRatio;
    if (!(s > 0.0f))
        s = 1.0f;
    // Baked at the pixel size and drawn at it, so "Font/FontSize" sets the size on screen.
    const float pixels = std::round(s * std::clamp(rendererSettings().fontSize, 10.0f, 96.0f));
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    fonts.clear();
    if (ImFont* regular = addFont("Roboto-Regular.ttf", pixels, kTextRanges, false, 0.0f)) {
        fonts[UiFontId::Regular] = regular;
        (void)addFont("ForkAwesome.ttf", pixels, kForkAwesomeRanges, true, 14.0f);
    }
    if (ImFont* mono = addFont("DejaVuSansMono.ttf", pixels, kTextRanges, false, 0.0f))
        fonts[UiFontId::Monospace] = mono;
    if (ImFont* bold = addFont("Roboto-Bold.ttf", pixels, kTextRanges, false, 0.0f))
        fonts[UiFontId::Bold] = bold;
    if (ImFont* icons = addFont("MaterialIcons-Regular.ttf", pixels, kMaterialRanges, false, 14.0f))
        fonts[UiFontId::Icons] = icons;
    if (atlas->Fonts.empty() || !atlas->Build()) {
        // No usable file: the GUI's built-in font keeps the interface readable.
        qCWarning(logCategoryApp(), "The interface fonts could not be built; using the built-in font.");
        atlas->Clear();
        fonts.clear();
        ImFontConfig config;
        config.SizePixels = pixels;
        atlas->AddFontDefault(&config);
        (void)atlas->Build();
    }
    ImGui::GetIO().FontDefault = fonts.count(UiFontId::Regular) != 0 ? fonts[UiFontId::Regular] : nullptr;
    ImGuiExt::updateFontAtlasTexture();
}

void UserInterface::reloadFonts()
{
    rebuildFonts();
}

ImFont* findUiFont(const UserInterface& ui, UiFontId id)
{
    const auto it = ui.fonts.find(id);
    return it != ui.fonts.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pictures and textures
// ---------------------------------------------------------------------------------------------

bool UserInterface::loadImages()
{
    for (const auto& [id, path] : {std::pair{UiImageId::AppLogo, ":/app/applogo.png"},
                                   std::pair{UiImageId::AppIcon, ":/app/appicon.png"}}) {
        UiImage& image = images.try_emplace(id).first->second;
        image.id = id;
        if (image.picture.isNull()) {
            QImage loaded(QString::fromUtf8(path));
            if (loaded.isNull() || loaded.width() < 1 || loaded.height() < 1) {
                qCCritical(Vulkan::logCategoryVulkan(), "Could not load image file %s.", path);
                return false;
            }
            image.picture = loaded.convertToFormat(QImage::Format_RGBA8888);
        }
        if (!image.gpuImage)
            image.gpuImage = std::make_unique<Vulkan::GpuImage>(context, image.picture);
        if ((image.gpuImage->view == VK_NULL_HANDLE && !image.gpuImage->create()) || !image.gpuImage->upload()) {
            qCCritical(Vulkan::logCategoryVulkan(), "Could not upload image resource file %s to GPU.", path);
            return false;
        }
    }
    return true;
}

VkDescriptorSet UserInterface::findImage(UiImageId id) const
{
    const auto it = images.find(id);
    return it != images.end() ? it->second.texture : VK_NULL_HANDLE;
}

float UserInterface::imageAspectRatio(UiImageId id) const
{
    const auto it = images.find(id);
    if (it == images.end() || it->second.picture.height() < 1)
        return 1.0f;
    return static_cast<float>(it->second.picture.width()) / static_cast<float>(it->second.picture.height());
}

void UserInterface::releaseTexturesLocked()
{
    if (context != nullptr && context->views != nullptr)
        context->views->releaseUiTextures();
    for (auto& [id, image] : images)
        if (image.texture != VK_NULL_HANDLE) {
            removeTexture(reinterpret_cast<Vulkan::UiTextureHandle>(image.texture));
            image.texture = VK_NULL_HANDLE;
        }
}

void UserInterface::releaseTextures()
{
    std::lock_guard textures(textureMutex);
    releaseTexturesLocked();
}

void UserInterface::recreateImageDescriptors()
{
    std::lock_guard textures(textureMutex);
    releaseTexturesLocked();
    addImageTexturesLocked();
    if (context != nullptr && context->views != nullptr)
        context->views->registerUiTextures();
}

void UserInterface::addImageTexturesLocked()
{
    for (UiImageId id : {UiImageId::AppLogo, UiImageId::AppIcon}) {
        const auto it = images.find(id);
        if (it == images.end() || !it->second.gpuImage)
            continue;
        it->second.texture = reinterpret_cast<VkDescriptorSet>(addTexture(it->second.gpuImage->view));
        if (it->second.texture == VK_NULL_HANDLE) {
            qCWarning(Vulkan::logCategoryVulkan(), "Failed to create image descriptors.");
            break;
        }
    }
}

Vulkan::UiTextureHandle UserInterface::addTexture(VkImageView view)
{
    if (imgui == nullptr)
        return 0;
    const ContextScope scope(imgui);
    if (imguiVkBackend() == nullptr)
        return 0;
    return reinterpret_cast<Vulkan::UiTextureHandle>(imguiVkAddTexture(view));
}

void UserInterface::removeTexture(Vulkan::UiTextureHandle texture)
{
    if (imgui == nullptr || texture == 0)
        return;
    const ContextScope scope(imgui);
    if (imguiVkBackend() != nullptr)
        imguiVkRemoveTexture(reinterpret_cast<VkDescriptorSet>(texture));
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

Qt::CursorShape cursorShapeForUi(int cursor)
{
    switch (cursor) {
    case ImGuiMouseCursor_None: return Qt::BlankCursor;
    case ImGuiMouseCursor_Arrow: return Qt::ArrowCursor;
    case ImGuiMouseCursor_TextInput: return Qt::IBeamCursor;
    case ImGuiMouseCursor_ResizeAll: return Qt::SizeAllCursor;
    case ImGuiMouseCursor_ResizeNS: return Qt::SizeVerCursor;
    case ImGuiMouseCursor_ResizeEW: return Qt::SizeHorCursor;
    case ImGuiMouseCursor_ResizeNESW: return Qt::SizeBDiagCursor;
    case ImGuiMouseCursor_ResizeNWSE: return Qt::SizeFDiagCursor;
    case ImGuiMouseCursor_Hand: return Qt::PointingHandCursor;
    case ImGuiMouseCursor_NotAllowed: return Qt::ForbiddenCursor; // 8 in this Dear ImGui, so by name
    case 12: return Qt::OpenHandCursor;   // the interface's own, past the library's cursors
    default: return Qt::ArrowCursor;
    }
}

float guiFrameSeconds(std::chrono::steady_clock::time_point previous, std::chrono::steady_clock::time_point now)
{
    if (previous == std::chrono::steady_clock::time_point{})
        return 1.0f / 60.0f;
    const float seconds = std::chrono::duration<float>(now - previous).count();
    return seconds > 1.0e-6f ? seconds : 1.0e-6f;
}

void UserInterface::beginFrame(float width, float height, float minTabWidth)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    const auto now = std::chrono::steady_clock::now();
    if (previousFrame_ == std::chrono::steady_clock::time_point{} && !startupToastId_.empty()) {
        // The device, the fonts and the files named on the command line may take longer than the
        // toast's three seconds: they count from the first frame, which shows it.
        withNotifications([&](std::vector<Toast>& toasts) {
            for (Toast& toast : toasts)
                if (toast.windowId == startupToastId_)
                    toast.created = now;
        });
        startupToastId_.clear();
    }
    io.DeltaTime = guiFrameSeconds(previousFrame_, now);
    previousFrame_ = now;
    // Every size the windows scale follows the window's scale from this frame on.
    if (const Vulkan::VulkanWindow* window = context != nullptr ? context->window : nullptr) {
        uiScale().user = window->uiScale;
        uiScale().automatic = window->pixelRatioTracker.devicePixelRatio > 0.0f ? window->pixelRatioTracker.devicePixelRatio : 1.0f;
    }
    guiWantsMouse = io.WantCaptureMouse;
    guiWantsKeyboard = io.WantCaptureKeyboard;
    // This Dear ImGui refuses keyboard navigation without a key map; the input layer sets it.
    if (io.KeyMap[ImGuiKey_Space] != -1)
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::GetStyle().TabMinWidthForCloseButton = minTabWidth; // 1.86 has no plain minimum tab width
    ImGuiExt::ApplyInputEvents();
    ImGuiExt::newFrameTextures();
    ImGui::NewFrame();
    // The GUI asks for the write a few seconds after a change of the layout, not at every move.
    if (io.WantSaveIniSettings)
        saveLayout();
}

void UserInterface::saveLayout()
{
    if (imgui == nullptr || iniPath.empty())
        return;
    ImGui::SetCurrentContext(imgui);
    std::size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    ImGui::GetIO().WantSaveIniSettings = false;   // asked again after the next change
    const FileWriteResult written = writeFileAtomically(iniPath, std::string_view(text, size));
    if (!written)
        logWriteFailure(written);   // the layout is written again at its next change
}

void UserInterface::drawFrame(float width, float height, float minTabWidth)
{
    beginFrame(width, height, minTabWidth);
    if (imgui == nullptr)
        return;
    layers.drawLayers();
    drawNotifications(*this);
    // The next routed mouse event goes where this frame's hover sends it.
    guiWantsMouse = ImGuiExt::ForecastMouseCapture();
    ImGuiExt::RequestCaretBlinkFrame();
    if (const double wait = ImGuiExt::TakeFrameWait(); wait >= 0.0)
        redrawIn(wait);
    // The queue hands a press and its release to separate frames: the later ones must come.
    if (ImGuiExt::PendingInputEvents() > 0)
        redrawAt(RedrawClock::now());
}

void UserInterface::applyCursor(Vulkan::VulkanWindow& window)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    const ImGuiIO& io = ImGui::GetIO();
    if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)
        return;
    const Qt::CursorShape shape = io.MouseDrawCursor ? Qt::BlankCursor : cursorShapeForUi(ImGui::GetMouseCursor());
    window.setWindowCursor(shape, true);
}

void UserInterface::recordPass(VkCommandBuffer commandBuffer, VkImage image, VkImageView view)
{
    recordUiPass(backend, commandBuffer, image, view);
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

// ---------------------------------------------------------------------------------------------
// The UI worker
// ---------------------------------------------------------------------------------------------

void UserInterface::runWorker() { uiWorkerThreadMain(this); }

void uiWorkerThreadMain(UserInterface* ui)
{
    Vulkan::WorkerControl& control = ui->worker;
    for (;;) {
        std::unique_lock lock(control.mutex);
        control.condition.wait(lock, [&] { return control.quitRequested.load() || control.workRequested.load(); });
        if (control.quitRequested.load()) {
            // A job handed over but not started is dropped.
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

} // namespace Tolmerand::UI
