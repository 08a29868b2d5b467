// exportImage and the export frame recorder.
#include "render/ImageExport.h"

#include <algorithm>               // std::min, std::max
#include <chrono>                  // std::chrono::steady_clock
#include <cmath>                   // std::ceil
#include <cstdlib>                 // std::malloc, std::free
#include <cstring>                 // std::memcpy
#include <QColor>                  // QColor
#include <QPainter>                // QPainter
#include <QPen>                    // QPen
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "base/Notifications.h"    // addNotification
#include "render/passes/FrameRecording.h"     // prepareView
#include "render/HighlightUniforms.h"  // updateHighlightUniforms
#include "render/RenderView.h"         // RenderView
#include "render/RenderViewList.h"     // RenderViewList
#include "render/RendererParts.h"      // the transparency store's size
#include "render/SceneRenderer.h"      // SceneRenderer
#include "render/SceneViewList.h"      // findRenderView
#include "scene/camera/CameraData.h"   // Scene::CameraData, CameraOSDDrawingComponent
#include "scene/camera/CameraEntity.h" // getActiveCamera
#include "scene/contexts/SceneContext.h" // Scene::SceneContext
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/SettingsStore.h"    // settings, getSelectionsShow, setShowCrosshair …
#include "vulkan/CommandPools.h"       // submitImmediate
#include "vulkan/resources/RenderTarget.h"       // RenderTarget
#include "vulkan/VulkanContext.h"      // VulkanContext
#include "vulkan/VulkanLog.h"          // logCategoryVulkan

namespace Tolmerand::Vulkan {

namespace {

// The camera's projection for a picture of `aspect` (width / height): the horizontal scale of
// the projection and the products built on it follow, the rest of the camera stays as it is.
void takeAspect(Scene::CameraData& camera, float aspect)
{
    // Written as negated comparisons so that a NaN aspect is refused along with zero and negative
    // ones; the camera then stays untouched.
    if (!(camera.aspect > 0.0f) || !(aspect > 0.0f))
        return;
    // The horizontal scale is inversely proportional to the aspect. A camera of aspect 2.0 and a
    // square picture give factor 2: the first row doubles and halfWidth halves, while the vertical
    // extent is unchanged.
    const float factor = camera.aspect / aspect;   // for the first row of the projection
    // The matrices are column-major, so column * 4 steps along the first row. Scaling that row of
    // the projection scales the same row of every product with the projection on its left, which
    // is why all three take the same factor.
    for (int column = 0; column < 4; ++column) {
        camera.projection[column * 4] *= factor;
        camera.viewProjection[column * 4] *= factor;
        camera.modelViewProjection[column * 4] *= factor;
    }
    // Scaling the first row of a matrix divides the first column of its inverse, and in
    // column-major storage that column is elements 0 to 3. Leaving this out would make unprojected
    // points disagree with the projection.
    for (int row = 0; row < 4; ++row)
        camera.inverseProjection[row] /= factor;   // its first column
    camera.halfWidth /= factor;
    camera.aspect = aspect;
}

// Both sides of a picture must lie in this range; maxExportSize can only lower the upper end.
constexpr std::uint32_t kMinExportSize = 64;
constexpr std::uint32_t kMaxExportSize = 16384;
// Upper bound of the estimate in exportAlphaBufferMiB, which also keeps its conversion from double
// to 32 bits in range.
constexpr std::uint32_t kMaxAlphaMiB = 4096;

VkImageMemoryBarrier2 imageBarrier(VkImage image, VkPipelineStageFlags2 fromStage, VkAccessFlags2 fromAccess,
                                   VkPipelineStageFlags2 toStage, VkAccessFlags2 toAccess, VkImageLayout from,
                                   VkImageLayout to)
{
    return VkImageMemoryBarrier2{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, fromStage, fromAccess, toStage,
                                 toAccess, from, to, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image,
                                 {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
}

void barriers(VulkanContext& context, VkCommandBuffer cb, const VkImageMemoryBarrier2* images, std::uint32_t count)
{
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, count, images};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

// The export set for one picture; false when a target cannot be created.
bool prepareExportTargets(SceneRenderer& renderer, std::uint32_t width, std::uint32_t height)
{
    // Every slot must hold a target object, even the multisampled ones that are not used below,
    // because the code after this dereferences them unchecked.
    for (const auto& target : renderer.exportTargets)
        if (!target)
            return false;
    RenderTarget& readBack = *renderer.exportTargets[12];
    // Tiling and usage are fixed when an image is created, so a target with other values has to be
    // marked for creation again before the new values are written over the old ones.
    if (readBack.imageInfo.tiling != VK_IMAGE_TILING_LINEAR || readBack.imageInfo.usage != VK_IMAGE_USAGE_TRANSFER_DST_BIT)
        readBack.dirty = 1;
    readBack.imageInfo.tiling = VK_IMAGE_TILING_LINEAR;
    readBack.imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    readBack.createView = 0; // a transfer-only image can have no view
    // The processor reads this image back with memcpy, so the memory must be host visible and is
    // preferably cached; reads from uncached memory are very slow.
    readBack.allocationInfo.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT;
    readBack.allocationInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_HOST;
    readBack.allocationInfo.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    readBack.allocationInfo.preferredFlags = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    readBack.allocationInfo.priority = 1.0f;
    RenderTarget& output = *renderer.exportTargets[11];
    // The picture leaves target 11 through vkCmdCopyImage, which needs the transfer-source usage.
    // The flag is added to the existing usage, so the target keeps its other roles.
    if ((output.imageInfo.usage & VK_IMAGE_USAGE_TRANSFER_SRC_BIT) == 0)
        output.dirty = 1;
    output.imageInfo.usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    // Targets 4 to 7 are missing from this list because they are the multisampled ones and are
    // handled below.
    for (int kind : {0, 1, 2, 3, 8, 9, 10, 11, 12}) {
        RenderTarget& t = *renderer.exportTargets[kind];
        t.setExtent(width, height);
        if ((t.dirty != 0 || t.image == VK_NULL_HANDLE) && !t.create())
            return false;
    }
    // Without multisampling these four are left as they are. The sample count is part of the
    // image, so a changed setting marks the target dirty before create() is considered.
    if (renderer.msaaSamples >= 2)
        for (int kind = 4; kind <= 7; ++kind) {
            RenderTarget& t = *renderer.exportTargets[kind];
            const auto samples = static_cast<VkSampleCountFlagBits>(renderer.msaaSamples);
            if (t.imageInfo.samples != samples)
                t.dirty = 1;
            t.imageInfo.samples = samples;
            t.setExtent(width, height);
            if ((t.dirty != 0 || t.image == VK_NULL_HANDLE) && !t.create())
                return false;
        }
    return true;
}

// Grows the transparency store for the first picture of a request; false when it could not be
// created at any size.
bool growAlphaBuffer(ImageExporter& exporter, const Scene::SceneContext& scene, std::uint64_t pixels)
{
    SceneRenderer& renderer = *exporter.renderer;
    const AlphaBufferState state = alphaBufferState(renderer);
    // The size and the adaptive switch are saved before anything is changed, since
    // restoreAlphaBuffer puts back exactly these two. When the store turns out to be large enough,
    // alphaChanged is not raised and nothing needs restoring.
    exporter.savedAlphaMiB = state.sizeMiB;
    exporter.savedAdaptive = state.adaptive ? 1 : 0;
    std::uint32_t needed = exportAlphaBufferMiB(scene.gpuFeedback, pixels);
    if (needed == 0 || state.sizeMiB >= needed)
        return true;
    // Automatic sizing is switched off while the export chooses the size itself;
    // restoreAlphaBuffer puts the saved switch back.
    setAlphaBufferAdaptive(renderer, false);
    bool exceeds = state.maxSizeMiB < needed;
    // Each failed attempt asks for a tenth less: with a maximum of 2000 MiB, a need of 1000 is
    // tried as 1000, 900 and 810. The limit message belongs to the first attempt only, as exceeds
    // is cleared after a failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (recreateAlphaBuffer(renderer, std::min(needed, state.maxSizeMiB))) {
            exporter.alphaChanged = 1;
            if (exceeds) {
                Toast toast;
                toast.type = ToastType::Error;
                toast.text = "Transparency buffer: GPU memory limit reached. This may cause rendering artifacts on "
                             "transparent objects.";
                addNotification(toast);
            }
            return true;
        }
        needed = static_cast<std::uint32_t>(static_cast<double>(needed) * 0.9);
        exceeds = false;
    }
    // No attempt of this call succeeded, so a raised flag comes from an earlier picture whose
    // enlarged store has not been restored; the export goes on with it.
    if (exporter.alphaChanged != 0)
        return true;
    restoreAlphaBuffer(exporter);
    return false;
}

// Point coordinates are fractions of the picture, so the same strokes fit any size. Line widths
// are not fractions and need the scale between the view and the picture.
void paintPenStrokes(QImage& image, const std::vector<Scene::CameraOSDPoint>& points, float scale)
{
    if (points.size() < 2)
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double w = image.width();
    const double h = image.height();
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A segment takes its colour and width from its end point. A separator drops both segments
        // that touch it, the one leading to it and the one leaving it.
        const Scene::CameraOSDPoint& a = points[i - 1];
        const Scene::CameraOSDPoint& b = points[i];
        if (a.x < 0.0f || b.x < 0.0f)
            continue; // a negative x separates strokes
        // The colour is packed with red in the lowest byte and alpha in the highest. Multiplying
        // by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128 becomes
        // 32896.
        QColor colour = QColor::fromRgba64(static_cast<quint16>((b.c & 0xFFu) * 257u),
                                           static_cast<quint16>(((b.c >> 8) & 0xFFu) * 257u),
                                           static_cast<quint16>(((b.c >> 16) & 0xFFu) * 257u),
                                           static_cast<quint16>(((b.c >> 24) & 0xFFu) * 257u));
        QPen pen(colour);
        pen.setWidthF(static_cast<double>(scale * b.t));
        painter.setPen(pen);
        painter.drawLine(QPointF(a.x * w, a.y * h), QPointF(b.x * w, b.y * h));
    }
}

} // namespace

ImageExporter::ImageExporter(VulkanContext* context_, SceneRenderer* renderer_)
    : context(context_), renderer(renderer_), pickingBuffer(context_)
{
}

// Estimates the store from the last view feedback: s[0] × s[1] is the shown pixel count and s[3]
// the fragment count, scaled to the picture's pixels. For 1920 × 1080 shown, 1,000,000 fragments
// and a 3840 × 2160 picture, the ratio is 4 and the margin 3, so 12,000,000 fragments of 24 bytes
// give 274 MiB.
std::uint32_t exportAlphaBufferMiB(const std::uint32_t s[4], std::uint64_t pixels)
{
    // Zero means no estimate can be made, and growAlphaBuffer then keeps the present store. The
    // test also protects the divisions by the shown pixel count.
    if (s[0] == 0 || s[1] == 0 || s[2] == 0 || s[3] == 0)
        return 0;
    const double shown = static_cast<double>(s[0]) * static_cast<double>(s[1]);
    const double ratio = static_cast<double>(pixels) / shown;
    // The margin rises from 2 to 3 when the picture has over 25 times the shown pixels, or when
    // there is more than one fragment per four shown pixels.
    const double factor = (ratio > 25.0 || static_cast<double>(s[3]) / shown > 0.25) ? 3.0 : 2.0;
    const double fragments = std::ceil(static_cast<double>(s[3]) * ratio * factor);
    const double mib = std::floor(fragments * 24.0 / 1048576.0);
    return static_cast<std::uint32_t>(std::min(static_cast<double>(kMaxAlphaMiB), mib));
}

// The smallest of the fixed limit, the device limits and the two settings wins for each side.
// Without a physical device only the fixed limit and the settings count.
ExportSize maxExportSize(const ImageExporter& exporter)
{
    ExportSize size{kMaxExportSize, kMaxExportSize};
    if (exporter.context != nullptr && exporter.context->physicalDevice != nullptr) {
        const VkPhysicalDeviceLimits& limits = exporter.context->physicalDevice->properties.limits;
        size.width = std::min({size.width, limits.maxFramebufferWidth, limits.maxImageDimension2D,
                               limits.maxViewportDimensions[0]});
        size.height = std::min({size.height, limits.maxFramebufferHeight, limits.maxImageDimension2D,
                                limits.maxViewportDimensions[1]});
    }
    const auto width = settings().getCVarInt("Vulkan.MaxExportWidth");
    const auto height = settings().getCVarInt("Vulkan.MaxExportHeight");
    // A negative setting is raised to 0 before the unsigned conversion, which would otherwise turn
    // it into a huge limit. A limit of 0 makes exportImage reject every size.
    if (width.ok())
        size.width = std::min(size.width, static_cast<std::uint32_t>(std::max(0, width.value)));
    if (height.ok())
        size.height = std::min(size.height, static_cast<std::uint32_t>(std::max(0, height.value)));
    return size;
}

void restoreAlphaBuffer(ImageExporter& exporter)
{
    SceneRenderer& renderer = *exporter.renderer;
    resetAlphaBufferSize(renderer, exporter.savedAlphaMiB);
    setAlphaBufferAdaptive(renderer, exporter.savedAdaptive != 0);
    // Cleared before the store is recreated, so a failure there is logged once and the callers
    // that test the flag do not restore a second time.
    exporter.alphaChanged = 0;
    if (!recreateAlphaBuffer(renderer, 0))
        qCWarning(logCategoryVulkan(), "Alpha buffer resize failed!");
}

// Records one complete export: highlight block, view passes, then the copy into the read-back
// image. The highlight switches are global settings, so they are changed only while recording and
// must be put back before any return.
void recordExportFrame(const ExportFrameRecorder& recorder, VkCommandBuffer cb)
{
    SceneRenderer& renderer = *recorder.renderer;
    VulkanContext& context = *renderer.owner;
    const ViewPassInfo& info = *recorder.info;
    // 1–2. The interactive highlights are off for the exported picture only.
    const bool crosshair = getRequiredBool("Renderer.ShowCrosshair");
    const bool hover = getRequiredBool("Renderer.ShowHoverEffect");
    const bool selections = getSelectionsShow();
    setShowCrosshair(false);
    setShowHoverEffect(false);
    setSelectionsShow(false);
    // The switched-off values are stored in the command buffer at this point, so restoring the
    // settings below does not bring the highlights back into this picture.
    updateHighlightUniforms(renderer, cb);
    // 3.
    const VkExtent2D swapchain = context.surface.extent;
    // exportImage sets the Export mode before it submits, so on that path the passes are recorded
    // whatever the window size. In other modes the picture must fit inside the surface.
    if ((swapchain.width >= info.width && swapchain.height >= info.height) || renderer.renderMode == RenderMode::Export)
        recordViewPasses(renderer, cb, info);
    // 4.
    setShowCrosshair(crosshair);
    setShowHoverEffect(hover);
    setSelectionsShow(selections);
    // 5–7. Export output into the host-readable image.
    const VkImage output = renderer.exportTargets[11] ? renderer.exportTargets[11]->image : VK_NULL_HANDLE;
    const VkImage readBack = renderer.exportTargets[12] ? renderer.exportTargets[12]->image : VK_NULL_HANDLE;
    // This return comes after the settings have been restored, so a missing image cannot leave the
    // highlights switched off.
    if (output == VK_NULL_HANDLE || readBack == VK_NULL_HANDLE)
        return;
    const VkImageMemoryBarrier2 before[2] = {
        imageBarrier(output, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                     VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL),
        imageBarrier(readBack, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, VK_PIPELINE_STAGE_2_COPY_BIT,
                     VK_ACCESS_2_TRANSFER_READ_BIT, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL)};
    barriers(context, cb, before, 2);
    const VkImageCopy region{{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0},
                             {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0}, {info.width, info.height, 1}};
    // An image copy does not convert formats, so the bytes read back are those of the output
    // target; exportImage relies on them being four 16-bit channels.
    context.functions->vkCmdCopyImage(cb, output, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readBack,
                                      VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    constexpr VkAccessFlags2 memory = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    // The output returns to the layout it had before the copy. The read-back image goes to
    // GENERAL, because the host may not read a linear image in the transfer layout.
    const VkImageMemoryBarrier2 after[2] = {
        imageBarrier(output, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT,
                     VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, memory, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL),
        // The copy writes the read-back image: its writes are what the host must see.
        imageBarrier(readBack, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                     VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT | VK_PIPELINE_STAGE_2_HOST_BIT, memory | VK_ACCESS_2_HOST_READ_BIT,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL)};
    barriers(context, cb, after, 2);
}

// Renders one picture of a series and returns it as a QImage. It borrows live state: the camera's
// viewport, the render mode, the transparency store and the export targets. Once the camera has
// been changed, a failure must leave through the fail lambda, which puts all of it back.
ExportImageResult exportImage(ImageExporter& exporter, const ImageExportRequest& request)
{
    ExportImageResult result;
    // One export runs at a time, because the targets, view parameters and saved store size are
    // shared by all calls on this exporter. recordMutex is taken later and also held to the end,
    // while the structure lock is held only briefly.
    std::lock_guard exportLock(exporter.exportMutex);
    // 2.
    const ExportSize limit = maxExportSize(exporter);
    if (request.width < kMinExportSize || request.height < kMinExportSize || request.width > limit.width
        || request.height > limit.height) {
        result.status = ExportImageStatus::InvalidSize;
        return result;
    }
    // 3.
    SceneRenderer& renderer = *exporter.renderer;
    VulkanContext& context = *exporter.context;
    SceneViewList* list = renderer.renderViews != nullptr ? renderer.renderViews->sceneViews : nullptr;
    const std::shared_ptr<SceneViewEntry> entry = list != nullptr ? findRenderView(*list, request.structure) : nullptr;
    const std::shared_ptr<RenderView> view = entry ? entry->view.lock() : nullptr;
    const std::shared_ptr<Structure> structure = entry ? entry->structure.lock() : nullptr;
    // The locked pointers keep the view and the structure alive until the function returns, even
    // if they are closed meanwhile.
    if (!entry || !view || !structure) {
        result.status = ExportImageStatus::NoView;
        return result;
    }
    // 4.
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t width = request.width;
    const std::uint32_t height = request.height;
    // 5.
    if (!prepareExportTargets(renderer, width, height)) {
        renderer.releaseExportAttachments();
        return result; // Failed
    }
    // 6.
    ExportViewParameters& parameters = exporter.viewParameters;
    // The exporter works on its own copy of the view's parameters, so the changes below do not
    // reach the interactive view.
    std::memcpy(parameters.viewParameters, view->viewParameters, sizeof parameters.viewParameters);
    parameters.viewSwitches = view->viewSwitches;
    std::memcpy(parameters.fxaa, view->fxaa, sizeof parameters.fxaa);
    parameters.viewSwitches.viewFlag = 0;
    parameters.viewSwitches.cursorX = parameters.viewSwitches.cursorY = -1;
    parameters.drawExtent[0] = parameters.outputExtent[0] = width;
    parameters.drawExtent[1] = parameters.outputExtent[1] = height;
    parameters.pickedValue = parameters.inspectedCopy = 0xFFFFFFFFu;
    // 7.
    std::lock_guard recordLock(renderer.recordMutex);
    Scene::SceneContext scene;
    {
        std::shared_lock hold(structure->lock);
        scene = getSceneContext(*structure);
    }
    // 8.
    if (request.imageIndex == 0 && !growAlphaBuffer(exporter, scene, static_cast<std::uint64_t>(width) * height)) {
        // The camera and the render mode have not been touched yet, so releasing the targets is
        // enough here.
        renderer.releaseExportAttachments();
        result.status = ExportImageStatus::TransparencyStoreFailed;
        return result;
    }
    // 9. The camera renders at the picture's size.
    const auto camera = static_cast<entt::entity>(entry->camera);
    Scene::CameraData cameraCopy;
    std::uint32_t savedSize[2] = {0, 0};
    bool savedFixed = false;
    bool haveCamera = false;
    {
        std::shared_lock hold(structure->lock);
        if (structure->registry.valid(camera))
            if (Scene::CameraData* data = structure->registry.try_get<Scene::CameraData>(camera)) {
                // The shared structure lock keeps the registry in place, and the camera's own
                // mutex guards the fields written here. The copy is taken after the new size is
                // set, so it already carries the picture's viewport.
                std::lock_guard guard(data->mutex.get());
                savedSize[0] = data->viewportWidth;
                savedSize[1] = data->viewportHeight;
                savedFixed = data->fixedAspect;
                data->fixedAspect = false;
                data->viewportWidth = width;
                data->viewportHeight = height;
                cameraCopy = *data;
                haveCamera = true;
            }
    }
    // Without a camera component the picture is still rendered, from a default CameraData with
    // only the size filled in, and restoreCamera has nothing to do.
    if (!haveCamera) {
        cameraCopy.viewportWidth = width;
        cameraCopy.viewportHeight = height;
    }
    // The projection takes the picture's own aspect: the view's would stretch the scene to a
    // picture of other proportions. The vertical extent stays, the horizontal one follows.
    if (width > 0 && height > 0)
        takeAspect(cameraCopy, static_cast<float>(width) / static_cast<float>(height));
    // The entity is looked up again instead of keeping a pointer, since the structure lock was
    // released in between and the camera may be gone or its component moved.
    const auto restoreCamera = [&] {
        if (!haveCamera)
            return;
        std::shared_lock hold(structure->lock);
        if (structure->registry.valid(camera))
            if (Scene::CameraData* data = structure->registry.try_get<Scene::CameraData>(camera)) {
                std::lock_guard guard(data->mutex.get());
                data->viewportWidth = savedSize[0];
                data->viewportHeight = savedSize[1];
                data->fixedAspect = savedFixed;
            }
    };
    // 10. A viewport never sized yet scales pen strokes by 1.
    const float scale = savedSize[1] != 0 ? static_cast<float>(height) / static_cast<float>(savedSize[1]) : 1.0f;
    // takeAspect must have run by now, as the pass info is built from the copied camera. The
    // assignments that follow replace what differs between the picture and the view.
    ViewPassInfo info = prepareView(renderer, *view, scene, cameraCopy, true);
    info.width = width;
    info.height = height;
    info.renderScale[0] = info.renderScale[1] = scale;
    info.outputImage = renderer.exportTargets[11]->image;
    info.outputView = renderer.exportTargets[11]->view;
    info.previewImage = VK_NULL_HANDLE;
    info.previewView = VK_NULL_HANDLE;
    info.pickingBuffer = exporter.pickingBuffer.buffer;
    // This refers to the exporter's storage rather than a local copy, so it must stay unchanged
    // until the recording is done.
    info.viewParameters = parameters.viewParameters;
    info.viewWords[0] = parameters.pickedValue;
    info.viewWords[1] = parameters.inspectedCopy;
    info.viewWords[2] = info.viewWords[3] = 0xFFFFFFFFu;
    info.viewFlag = 0;
    info.needsRefresh = false;
    // "Current setting" keeps the structure's own switch; mode 1 hides the axes.
    info.axesShown = info.axesShown && request.axesMode != 1;
    // Request modes 1, 2 and 3 mean opaque black, fully transparent and opaque white. Any other
    // mode keeps the view's own background.
    const float backgrounds[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    if (request.backgroundMode >= 1 && request.backgroundMode <= 3) {
        info.backgroundType = 0;
        for (auto& colour : info.backgroundColors)
            std::memcpy(colour, backgrounds[request.backgroundMode - 1], sizeof colour);
    }
    // 11.
    const RenderMode savedMode = renderer.renderMode;
    renderer.renderMode = RenderMode::Export;
    const ExportFrameRecorder recorder{&renderer, &info};
    // The picture is read right after this call, so the code depends on it returning only once the
    // GPU work has finished.
    const bool submitted = context.device != VK_NULL_HANDLE
        && submitImmediate(context, [&recorder](VkCommandBuffer cb) { recordExportFrame(recorder, cb); });
    // 12.
    if (exporter.alphaChanged != 0 && request.imageIndex + 1 == request.imageCount)
        restoreAlphaBuffer(exporter);
    // Common exit for failures after the camera was changed. If the last picture has just restored
    // the store, alphaChanged is 0 and that step is skipped; on an earlier picture it ends the
    // series' enlarged store.
    const auto fail = [&] {
        if (exporter.alphaChanged != 0)
            restoreAlphaBuffer(exporter);
        restoreCamera();
        renderer.releaseExportAttachments();
        renderer.renderMode = savedMode;
        result.status = ExportImageStatus::Failed;
        result.image = QImage();
        return result;
    };
    if (!submitted)
        return fail(); // a failed or lost submission has no picture to read
    // 13. The read-back image, invalidated before reading (it may be cached, non-coherent memory).
    RenderTarget& readBack = *renderer.exportTargets[12];
    const VkImageSubresource subresource{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
    VkSubresourceLayout layout{};
    context.functions->vkGetImageSubresourceLayout(context.device, readBack.image, &subresource, &layout);
    // A pixel takes 8 bytes, four channels of 16 bits. A 1000 × 500 picture has rows of 8000 bytes
    // and 4,000,000 bytes in all.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 8;
    const std::uint64_t tight = rowBytes * height;
    // The last row needs no padding behind it, so the smallest valid size is height - 1 full
    // pitches plus one packed row. The minimum picture size keeps height - 1 from wrapping.
    if (layout.rowPitch < rowBytes || layout.size < layout.rowPitch * (height - 1) + rowBytes)
        return fail();
    // Allocated with malloc because the QImage made below takes the buffer over and releases it
    // with std::free. Until then, each failure has to free it here.
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(tight)));
    if (pixels == nullptr)
        return fail();
    void* mapped = nullptr;
    if (vmaMapMemory(context.allocator, readBack.allocation, &mapped) != VK_SUCCESS || mapped == nullptr) {
        std::free(pixels);
        return fail();
    }
    vmaInvalidateAllocation(context.allocator, readBack.allocation, 0, VK_WHOLE_SIZE);
    const std::uint8_t* source = static_cast<const std::uint8_t*>(mapped) + layout.offset;
    // 14. Rows longer than the picture are packed tightly.
    const std::uint64_t pitch = layout.rowPitch / 8 * 8;
    // With a pitch equal to the packed row one copy is enough. For a 1000-pixel row and a pitch of
    // 8192, each row copies 8000 bytes and skips 192.
    if (pitch == rowBytes)
        std::memcpy(pixels, source, static_cast<std::size_t>(tight));
    else
        for (std::uint32_t y = 0; y < height; ++y)
            std::memcpy(pixels + rowBytes * y, source + pitch * y, static_cast<std::size_t>(rowBytes));
    vmaUnmapMemory(context.allocator, readBack.allocation);
    // 15.
    restoreCamera();
    renderer.releaseExportAttachments();
    renderer.renderMode = savedMode;
    // 16.
    QImage image(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<qsizetype>(rowBytes),
                 QImage::Format_RGBA64, [](void* bytes) { std::free(bytes); }, pixels);
    // 17. Pen strokes of the active camera.
    if ((scene.visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::OnScreenDrawings)) != 0) {
        // The strokes are copied out under the lock so that painting, which can take a while, runs
        // without it.
        std::vector<Scene::CameraOSDPoint> strokes;
        const entt::entity active = getActiveCamera(*structure);
        {
            std::shared_lock hold(structure->lock);
            if (active != entt::null && structure->registry.valid(active))
                if (const auto* drawing = structure->registry.try_get<Scene::CameraOSDDrawingComponent>(active))
                    strokes = drawing->strokes;
        }
        paintPenStrokes(image, strokes, scale);
    }
    // 18.
    if (request.imageIndex == 0 && request.rememberSettings != 0) {
        // Exclusive this time, because the scene context is written. Only the first picture of a
        // series stores the choices, and only after it has been rendered and read back.
        std::unique_lock hold(structure->lock);
        Scene::SceneContext& stored = getSceneContext(*structure);
        stored.imageWidth = static_cast<std::int32_t>(width);
        stored.imageHeight = static_cast<std::int32_t>(height);
        stored.imageAxes = request.axesMode;
        stored.imageBackgroundType = request.backgroundMode;
        stored.imageColorDepth = request.colourMode;
        stored.imageEmbed = request.option;
    }
    // 19–20.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The time starts after the size and view checks. It includes any wait for recordMutex and the
    // pen strokes, but not the conversion to 8 bits below.
    result.renderTimeMs = static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1e6);
    // Mode 1 keeps 16 bits per channel and mode 0 reduces to 8 bits, after the strokes were drawn
    // at full depth. Any other mode fails with an empty image although the picture was rendered.
    if (request.colourMode == 1) {
        result.status = ExportImageStatus::Success;
        result.image = std::move(image);
    } else if (request.colourMode == 0) {
        result.status = ExportImageStatus::Success;
        result.image = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        result.status = ExportImageStatus::Failed;
    }
    return result;
}

} // namespace Tolmerand::Vulkan
