// Render views: creation of the GPU side, buffer synchronisation, release.
#include "render/RenderView.h"

#include <QDebug>  // qWarning (the buffer warnings go to the default category)

#include "render/RenderViewList.h"     // RenderViewList::sceneViews
#include "render/SceneViewList.h"      // findRenderViewEntry
#include "settings/RendererSettings.h" // rendererSettings (FXAA values)
#include "vulkan/resources/RenderTarget.h"       // RenderTarget
#include "vulkan/VulkanLog.h"          // logCategoryVulkan
#include "vulkan/VulkanContext.h"      // VulkanContext, registerRenderTarget

namespace Tolmerand::Vulkan {

namespace {

constexpr VkImageUsageFlags kOutputUsage = 0x9F; // transfer src/dst, sampled, storage, colour and input attachment

bool configureOutput(RenderTarget& target, std::uint32_t width, std::uint32_t height)
{
    target.imageInfo.usage = kOutputUsage;
    if (target.imageInfo.format != VK_FORMAT_A2B10G10R10_UNORM_PACK32 || target.viewInfo.format != VK_FORMAT_A2B10G10R10_UNORM_PACK32)
        target.dirty = 1;
    target.imageInfo.format = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    target.viewInfo.format = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    target.imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    target.setExtent(width, height);
    return target.create();
}

// The slot usage bits that syncBuffers adds, by role.
VkBufferUsageFlags slotUsage(int role)
{
    constexpr VkBufferUsageFlags device = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    if (role == 0 || role == 1 || role == 6 || role == 7)
        return VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | device;
    return VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT | device;
}

} // namespace

RenderView::RenderView(VulkanContext* owner, std::int32_t viewId)
    : context(owner), id(viewId), slots(owner), taskGraph(this, &slots, owner), lights(owner), pickingResult(owner),
      polyhedronFaces(owner)
{
    const RendererSettings& settings = rendererSettings();
    fxaa[0] = settings.fxaaMaxSpan;
    fxaa[1] = settings.fxaaMinReduce;
    fxaa[2] = settings.fxaaMulReduce;
    fxaa[3] = settings.fxaaLumaMin;
    fxaa[4] = settings.fxaaLumaMax;
}

RenderView::~RenderView() = default;

bool RenderView::create()
{
    if (context == nullptr)
        return false;
    if (viewImage.expired())
        viewImage = registerRenderTarget(*context, new RenderTarget(context, TargetSizing::FollowRenderExtent));
    previewImage = registerRenderTarget(*context, new RenderTarget(context, TargetSizing::Fixed));
    const std::shared_ptr<RenderTarget> image = viewImage.lock();
    const std::shared_ptr<RenderTarget> preview = previewImage.lock();
    if (!image || !preview)
        return false;
    const RenderTargetSize& size = context->renderTargetSize;
    if (!configureOutput(*image, size.width, size.height) || !configureOutput(*preview, 256, 256))
        return false;
    if (!pickingResult.create())
        return false;
    // Once per view: a re-creation after a device loss keeps the nodes it has (a second set
    // would write the same vectors).
    if (taskGraph.nodes.empty())
        buildFrameTaskGraph(taskGraph);
    if (!lights.create())
        return false;
    if (list != nullptr && list->sceneViews != nullptr)
        if (const auto entry = findRenderViewEntry(*list->sceneViews, this)) {
            taskGraph.setInput(entry->structure);
            entry->redrawRequested = 1;
        }
    frameCounter = 0;
    targetExtent = extent = extentCopy = packExtent(size.width, size.height);
    extentF[0] = static_cast<float>(size.width);
    extentF[1] = static_cast<float>(size.height);
    return true;
}

RenderView::SlotState RenderView::bufferSlotState(BufferSlotId slotIdValue) const
{
    GpuBuffer* slot = slots.find(slotIdValue);
    if (slot == nullptr)
        return {};
    return {slots.cpuByteSize(slotIdValue) == slot->createInfo.size, slot};
}

std::uint64_t RenderView::slotElementCount(BufferSlotId slotIdValue) const
{
    if (const InstanceSlot* records = slots.instances(slotIdValue))
        return records->uploadedRecords;
    const std::size_t record = BufferSlotMap::recordSize(slotIdValue);
    return record == 0 ? 0 : slots.cpuByteSize(slotIdValue) / record;
}

void RenderView::syncBuffers()
{
    {
        std::lock_guard lock(taskGraph.nodesMutex);
        for (const auto& node : taskGraph.nodes) {
            // A node still gathering is left for a later frame: waiting here would hold the GUI
            // thread (and the close button) for as long as the largest structure takes.
            if (!taskGraph.tryBeginReading(*node))
                continue;
            const auto [inSync, slot] = bufferSlotState(node->id);
            InstanceSlot* const records = slots.instances(node->id);
            // A new output (records or none) replaces what a vector let go held.
            if (node->outputWritten && records != nullptr) {
                records->releasedRecords = 0;
                records->uploadedRecords = 0; // until the new records are in the buffer
            }
            if (node->outputWritten && node->outputSize().bytes != 0 && slot != nullptr) {
                // (An empty output leaves the slot's GPU data as they were.)
                node->outputWritten = 0;
                // New data reach the GPU after the frame that asked for them has been drawn
                // (a fill, a deletion): the picture is drawn again with them.
                redrawUntil = 0.0;
                if (!inSync && slot->buffer != VK_NULL_HANDLE)
                    slot->destroy();
                slot->createInfo.usage |= slotUsage(slotRole(node->id));
                bool uploaded = false;
                if (slot->buffer != VK_NULL_HANDLE) {
                    uploaded = slot->upload();
                    if (!uploaded)
                        qWarning("Cannot update Vulkan buffer!");
                } else if (!slot->create()) {
                    qWarning("Cannot create Vulkan buffer!");
                } else if (!(uploaded = slot->upload())) {
                    qWarning("Cannot update Vulkan buffer!");
                }
                if (uploaded && records != nullptr) {
                    records->uploadedRecords = records->data.size();
                    records->releaseHostCopy(slots.releaseHostCopyFrom);
                }
            }
            // A quiet node has given this frame all it has: nothing of it waits for a frame.
            TaskGraph::markUploaded(*node);
            taskGraph.endReading(*node);
        }
        // Counters, then draw commands: their contents come from the GPU.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < kObjectKindCount; ++k)
                for (int half = 0; half < 2; ++half) {
                    const BufferSlotId id = static_cast<BufferSlotId>(8 * k + 2 + 2 * pass + half);
                    const auto [inSync, slot] = bufferSlotState(id);
                    if (slot == nullptr)
                        continue;
                    if (!inSync && slot->buffer != VK_NULL_HANDLE)
                        slot->destroy();
                    if (slot->buffer == VK_NULL_HANDLE) {
                        slot->createInfo.usage = slotUsage(2);
                        if (!slot->create() || !slot->upload())
                            qWarning("Cannot create/upload Vulkan buffer!");
                    }
                }
        // Visible lists: one index per instance of their array for each of the four levels of
        // detail; never shrink. They live on the GPU only.
        for (int k = 0; k < kObjectKindCount; ++k)
            for (int half = 0; half < 2; ++half) {
                const BufferSlotId id = static_cast<BufferSlotId>(8 * k + 6 + half);
                VisibleSlot* visible = slots.visibleList(id);
                const GpuBuffer* instances = slots.find(static_cast<BufferSlotId>(8 * k + half));
                if (visible == nullptr || instances == nullptr)
                    continue;
                visible->createInfo.usage = slotUsage(6);
                const VkDeviceSize wanted = 4 * (instances->createInfo.size / sizeof(InstanceRecord)) * sizeof(VisibleIndex);
                if (wanted == 0 || (visible->buffer != VK_NULL_HANDLE && visible->createInfo.size >= wanted))
                    continue;
                visible->destroy();
                visible->createInfo.size = wanted;
                if (!visible->create())
                    qWarning("Cannot create Vulkan buffer!");
            }
    }
    taskGraph.applyBondPlanes();
    frameCounter = 0;
    extent = targetExtent;
    extentCopy = targetExtent;
    extentF[0] = static_cast<float>(targetExtent & 0xFFFFFFFFu);
    extentF[1] = static_cast<float>(targetExtent >> 32);
    std::lock_guard inputLock(taskGraph.inputMutex);
    if (!taskGraph.input.expired())
        drawnExtent = extent;
}

void RenderView::resizeTargets()
{
    if (const std::shared_ptr<RenderTarget> image = viewImage.lock()) {
        image->setExtent(context->renderTargetSize.width, context->renderTargetSize.height);
        if (image->dirty && !image->create())
            qCWarning(logCategoryVulkan(), "Cannot resize the view image.");
    }
}

VkImageView RenderView::outputImage(int index) const
{
    const std::weak_ptr<RenderTarget>* target = index == 0 ? &viewImage : (index == 1 ? &previewImage : nullptr);
    if (target == nullptr)
        return VK_NULL_HANDLE;
    const std::shared_ptr<RenderTarget> alive = target->lock();
    return alive ? alive->view : VK_NULL_HANDLE;
}

void RenderView::releaseOutputImages()
{
    for (UiTextureHandle* texture : {&viewTexture, &previewTexture}) {
        if (*texture != 0 && context->ui != nullptr)
            context->ui->removeTexture(*texture);
        *texture = 0;
    }
    {
        std::lock_guard lock(context->renderTargets.mutex);
        for (std::weak_ptr<RenderTarget>* target : {&viewImage, &previewImage})
            if (const std::shared_ptr<RenderTarget> alive = target->lock())
                unregisterRenderTarget(*context, alive.get());
    }
    viewImage.reset();
    previewImage.reset();
}

void RenderView::releaseResources()
{
    if (lights.mapped != nullptr)
        lights.unmap();
    lights.destroy();
    if (pickingResult.mapped != nullptr)
        pickingResult.unmap();
    pickingResult.destroy();
    {
        std::lock_guard lock(*polyhedronFaces.faceMapMutex);
        polyhedronFaces.release();
    }
    taskGraph.waitAllAndReset();
    releaseOutputImages();
}

} // namespace Tolmerand::Vulkan
