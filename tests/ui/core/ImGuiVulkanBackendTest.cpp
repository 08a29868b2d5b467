// The GUI backend on lavapipe, into an offscreen 256×256 target: clipping and scissors, an empty
// framebuffer, and the deferred destruction of a retired font-atlas texture.
#include "ui/core/ImGuiVulkanBackend.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <QVulkanDeviceFunctions>
#include <QVulkanInstance>

#include <cstring>
#include <memory>
#include <vector>

#include "ui/core/UserInterface.h"
#include "imgui_ext/TextureData.h"
#include "vulkan/VulkanTestHost.h"

using namespace Tolmerand;
using namespace Tolmerand::UI;
using QuorvinTest::VulkanTestHost;

namespace {

// Every scissor and draw the backend records, and its queue submissions (texture uploads).
struct CallLog {
    // Holds the first rectangle of each vkCmdSetScissor call, in recording order, so the tests can
    // read index 0 as the first scissor set.
    std::vector<VkRect2D> scissors;
    int draws = 0;
    int submits = 0;
    // These hold the real entry points. load() fills them when the backend asks for the names, and
    // the logged functions forward through them, so a logged function needs load() to have run
    // first.
    PFN_vkCmdSetScissor setScissor = nullptr;
    PFN_vkCmdDrawIndexed drawIndexed = nullptr;
    PFN_vkQueueSubmit queueSubmit = nullptr;
};
// Global because a Vulkan entry point has no user pointer through which a log could be passed. The
// fixture resets the counts for each test but leaves the function pointers alone.
CallLog calls;

// Takes the place of vkCmdSetScissor in the backend's function table. It logs rects[0] alone,
// which exists because Vulkan requires a scissor count above zero, and forwards the whole array
// unchanged.
void VKAPI_CALL loggedSetScissor(VkCommandBuffer cb, uint32_t first, uint32_t count, const VkRect2D* rects)
{
    calls.scissors.push_back(rects[0]);
    calls.setScissor(cb, first, count, rects);
}
void VKAPI_CALL loggedDrawIndexed(VkCommandBuffer cb, uint32_t indices, uint32_t instances, uint32_t firstIndex,
                                  int32_t vertexOffset, uint32_t firstInstance)
{
    ++calls.draws;
    calls.drawIndexed(cb, indices, instances, firstIndex, vertexOffset, firstInstance);
}
// Counts what the backend submits through its loaded table. OffscreenGui::record() submits through
// QVulkanDeviceFunctions instead, so its own submission never adds to this number.
VkResult VKAPI_CALL loggedQueueSubmit(VkQueue queue, uint32_t count, const VkSubmitInfo* submits, VkFence fence)
{
    ++calls.submits;
    return calls.queueSubmit(queue, count, submits, fence);
}

struct Loader {
    QVulkanInstance* instance;
    VkDevice device;
};

// Resolves a function name for the backend and swaps three of the results for logging wrappers.
// The real pointer is stored in calls before the wrapper is handed out, so the wrapper has
// somewhere to forward to.
PFN_vkVoidFunction load(const char* name, void* user)
{
    auto* l = static_cast<Loader*>(user);
    auto deviceProc = reinterpret_cast<PFN_vkGetDeviceProcAddr>(l->instance->getInstanceProcAddr("vkGetDeviceProcAddr"));
    // The device is asked first. vkGetDeviceProcAddr gives null for instance-level functions, and
    // those are then looked up through the instance.
    PFN_vkVoidFunction f = deviceProc(l->device, name);
    if (f == nullptr)
        f = l->instance->getInstanceProcAddr(name);
    // Copied into a string so that == compares characters; on the bare pointers it would compare
    // addresses.
    const std::string n = name;
    if (n == "vkCmdSetScissor") {
        calls.setScissor = reinterpret_cast<PFN_vkCmdSetScissor>(f);
        return reinterpret_cast<PFN_vkVoidFunction>(&loggedSetScissor);
    }
    if (n == "vkCmdDrawIndexed") {
        calls.drawIndexed = reinterpret_cast<PFN_vkCmdDrawIndexed>(f);
        return reinterpret_cast<PFN_vkVoidFunction>(&loggedDrawIndexed);
    }
    if (n == "vkQueueSubmit") {
        calls.queueSubmit = reinterpret_cast<PFN_vkQueueSubmit>(f);
        return reinterpret_cast<PFN_vkVoidFunction>(&loggedQueueSubmit);
    }
    return f;
}

// Edge length of the square target in pixels. The image, the render area, the read-back buffer and
// the index in pixel() all depend on it, and the expected coordinates in the tests assume 256.
constexpr std::uint32_t kSize = 256;
// Handed to the backend as its image count. It also sets the length of the retirement test: with
// 3, a retired texture outlives two more recorded frames and is destroyed in the third.
constexpr std::uint32_t kImageCount = 3;

// A GUI context of its own with a second backend on the host's device, an RGBA8 colour target and
// a host-visible read-back buffer.
class OffscreenGui
{
public:
    // Builds the GUI in dependency order: the context first, then the font atlas and its texture
    // record, then the backend, then the target. A failure shows in ready, which the caller has to
    // check before using frame() or record().
    explicit OffscreenGui(VulkanTestHost& host) : host_(host), f_(host.context.functions)
    {
        // Remembered so that the destructor can make the host's context, or none, current again.
        previous_ = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        // A null name stops ImGui from reading or writing its ini file, so window state from
        // another run cannot leak into a test.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().Fonts->AddFontDefault();
        ImGui::GetIO().Fonts->Build();
        // Makes the atlas record for this context. Nothing reaches the GPU yet: the record waits
        // as WantCreate until a frame with a non-empty framebuffer is rendered.
        ImGuiExt::updateFontAtlasTexture();
        loader_ = {&host.gpu.instance, host.context.device};
        ImGuiVulkanInitInfo info;
        info.instance = host.gpu.instance.vkInstance();
        info.physicalDevice = host.context.physicalDevice->handle;
        info.device = host.context.device;
        info.queueFamily = static_cast<std::uint32_t>(host.context.physicalDevice->graphicsQueueFamily);
        info.queue = host.context.queue;
        // The same mutex that record() locks around its submission. Vulkan requires access to a
        // queue to be synchronised by its users.
        info.queueMutex = &host.context.queueMutex;
        info.descriptorPoolSize = 16;
        info.minImageCount = 2;
        info.imageCount = kImageCount;
        // Has to match the format of the view made in makeTarget(), because dynamic rendering
        // takes the attachment formats from the pipeline and not from a render pass.
        info.pipelineInfoMain.colorFormats = {VK_FORMAT_R8G8B8A8_UNORM};
        info.pipelineInfoMain.renderingInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
        info.loader = load;
        info.loaderUser = &loader_;
        // The target is made after the backend has started, and the && skips it when that fails.
        // The handles then stay null, which the vkDestroy and vkFree calls in the destructor
        // accept.
        ready = imguiVkInit(info) && makeTarget();
    }
    ~OffscreenGui()
    {
        // Another context may have become current since the last frame, so this one is selected
        // before anything that belongs to it is taken down.
        ImGui::SetCurrentContext(context_);
        // Vulkan forbids destroying objects that pending commands still use, so the device has to
        // be idle before the backend and the target go.
        f_->vkDeviceWaitIdle(host_.context.device);
        imguiVkShutdown();
        // The view goes before its image, and the image before the memory bound to it.
        f_->vkDestroyImageView(host_.context.device, view_, nullptr);
        f_->vkDestroyImage(host_.context.device, image_, nullptr);
        f_->vkFreeMemory(host_.context.device, imageMemory_, nullptr);
        f_->vkDestroyBuffer(host_.context.device, readback_, nullptr);
        f_->vkFreeMemory(host_.context.device, readbackMemory_, nullptr);
        // Destroying the pool also frees cb_, which therefore has no call of its own.
        f_->vkDestroyCommandPool(host_.context.device, pool_, nullptr);
        // The texture records are dropped while the context is still alive and after the backend
        // has shut down.
        ImGuiExt::clearTextures();
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }

    // One GUI frame of the given display size: `build` draws into the background list.
    template <class Build>
    ImDrawData* frame(float width, float height, Build&& build)
    {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        // The display size decides the framebuffer size the backend sees. A width of 0 gives the
        // empty framebuffer of the second test, while the Vulkan target stays 256×256.
        io.DisplaySize = ImVec2(width, height);
        // A fixed step keeps the frames independent of real time; ImGui expects a positive value
        // here.
        io.DeltaTime = 1.0f / 60.0f;
        // Runs before NewFrame() and clears out texture records that were destroyed in an earlier
        // frame.
        ImGuiExt::newFrameTextures();
        ImGui::NewFrame();
        build(*ImGui::GetBackgroundDrawList());
        ImGui::Render();
        // ImGui owns the returned data and reuses it, so it has to go to record() before the next
        // call of frame().
        return ImGui::GetDrawData();
    }

    // Records the draw data into the target, submits, waits and reads the pixels back.
    std::vector<std::uint32_t> record(ImDrawData* data)
    {
        VkDevice device = host_.context.device;
        // The pool was created without the flag for resetting single command buffers, so cb_ is
        // made recordable again by resetting the whole pool. That is allowed because the previous
        // record() waited for the queue to become idle.
        f_->vkResetCommandPool(device, pool_, 0);
        const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                             VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        f_->vkBeginCommandBuffer(cb_, &begin);
        // Starting from UNDEFINED discards the old pixels and is valid whatever layout the last
        // call left behind. Nothing is lost, since the attachment is cleared on load.
        barrier(VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
        VkRenderingAttachmentInfo colour{};
        colour.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        colour.imageView = view_;
        colour.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        colour.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        // Opaque black, which reads back as 0xFF000000. The tests take this value to mean that
        // nothing was drawn at a pixel.
        colour.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
        VkRenderingInfo rendering{};
        rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
        rendering.renderArea = {{0, 0}, {kSize, kSize}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &colour;
        host_.context.deviceFunctions.vkCmdBeginRendering(cb_, &rendering);
        // The queue mutex is not held here, because the backend has a pointer to the same mutex
        // and may submit a texture upload during this call.
        imguiVkRenderDrawData(data, cb_, VK_NULL_HANDLE);
        host_.context.deviceFunctions.vkCmdEndRendering(cb_);
        // Makes the copy wait for the colour writes and moves the image into the layout that the
        // copy names. Without it the transfer could read unfinished pixels.
        barrier(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        // A row length and image height of 0 mean tightly packed rows, so pixel (x, y) lands at
        // word y * 256 + x, as pixel() expects.
        const VkBufferImageCopy region{0, 0, 0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0}, {kSize, kSize, 1}};
        f_->vkCmdCopyImageToBuffer(cb_, image_, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback_, 1, &region);
        f_->vkEndCommandBuffer(cb_);
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cb_;
        {
            std::lock_guard lock(host_.context.queueMutex);
            f_->vkQueueSubmit(host_.context.queue, 1, &submit, VK_NULL_HANDLE);
            // Waiting here, with the lock still held, finishes the copy before the memory is
            // mapped and lets the next call reset the pool.
            f_->vkQueueWaitIdle(host_.context.queue);
        }
        std::vector<std::uint32_t> pixels(kSize * kSize);
        void* mapped = nullptr;
        f_->vkMapMemory(device, readbackMemory_, 0, VK_WHOLE_SIZE, 0, &mapped);
        // 256 × 256 pixels of 4 bytes make 262144 bytes. The memory is host-coherent, so no
        // vkInvalidateMappedMemoryRanges call is needed before reading.
        std::memcpy(pixels.data(), mapped, pixels.size() * 4);
        f_->vkUnmapMemory(device, readbackMemory_);
        return pixels;
    }

    // True once both the backend and the target exist; SetUp() stops the test when it is false.
    bool ready = false;

private:
    // Returns the first memory type that the resource allows and that has every wanted property.
    // Bit i of bits stands for type i, so bits = 0b0110 leaves types 1 and 2 to choose from.
    std::uint32_t memoryType(std::uint32_t bits, VkMemoryPropertyFlags wanted)
    {
        VkPhysicalDeviceMemoryProperties properties{};
        host_.gpu.instance.functions()->vkGetPhysicalDeviceMemoryProperties(host_.context.physicalDevice->handle,
                                                                            &properties);
        // Comparing the masked flags with wanted demands all of them: for host-visible (2) and
        // host-coherent (4), wanted is 6, and a type with just 2 is passed over.
        for (std::uint32_t i = 0; i < properties.memoryTypeCount; ++i)
            if ((bits & (1u << i)) && (properties.memoryTypes[i].propertyFlags & wanted) == wanted)
                return i;
        return 0;
    }

    // Creates the image, its view, the read-back buffer and the command buffer, and stops at the
    // first failure. Whatever was created by then is already in a member, so the destructor
    // releases it.
    bool makeTarget()
    {
        VkDevice device = host_.context.device;
        VkImageCreateInfo image{};
        image.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
        image.imageType = VK_IMAGE_TYPE_2D;
        image.format = VK_FORMAT_R8G8B8A8_UNORM;
        image.extent = {kSize, kSize, 1};
        image.mipLevels = image.arrayLayers = 1;
        image.samples = VK_SAMPLE_COUNT_1_BIT;
        // Colour attachment for the rendering and transfer source for the copy in record(); Vulkan
        // requires each use to be declared here.
        image.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        if (f_->vkCreateImage(device, &image, nullptr, &image_) != VK_SUCCESS)
            return false;
        VkMemoryRequirements r{};
        f_->vkGetImageMemoryRequirements(device, image_, &r);
        // The size comes from the requirements and not from the extent, since a driver may ask for
        // more than the bare pixels.
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, r.size,
                                      memoryType(r.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT)};
        if (f_->vkAllocateMemory(device, &allocate, nullptr, &imageMemory_) != VK_SUCCESS
            || f_->vkBindImageMemory(device, image_, imageMemory_, 0) != VK_SUCCESS)
            return false;
        VkImageViewCreateInfo view{};
        view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        view.image = image_;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = VK_FORMAT_R8G8B8A8_UNORM;
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        if (f_->vkCreateImageView(device, &view, nullptr, &view_) != VK_SUCCESS)
            return false;
        VkBufferCreateInfo buffer{};
        buffer.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
        buffer.size = kSize * kSize * 4;
        buffer.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        if (f_->vkCreateBuffer(device, &buffer, nullptr, &readback_) != VK_SUCCESS)
            return false;
        // r and allocate are reused for the buffer, so both the size and the type index have to be
        // replaced before the second allocation.
        f_->vkGetBufferMemoryRequirements(device, readback_, &r);
        allocate.allocationSize = r.size;
        allocate.memoryTypeIndex = memoryType(r.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT
                                                                    | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        if (f_->vkAllocateMemory(device, &allocate, nullptr, &readbackMemory_) != VK_SUCCESS
            || f_->vkBindBufferMemory(device, readback_, readbackMemory_, 0) != VK_SUCCESS)
            return false;
        // The queue family has to be that of the queue record() submits to, as command buffers
        // cannot go to a queue of another family.
        const VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0,
                                           static_cast<std::uint32_t>(host_.context.physicalDevice->graphicsQueueFamily)};
        if (f_->vkCreateCommandPool(device, &pool, nullptr, &pool_) != VK_SUCCESS)
            return false;
        const VkCommandBufferAllocateInfo cb{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pool_,
                                             VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
        return f_->vkAllocateCommandBuffers(device, &cb, &cb_) == VK_SUCCESS;
    }

    // Records a layout change of the whole target into cb_, so it can be called only between the
    // begin and the end of recording. Commands in srcStage finish, and their srcAccess writes
    // become available, before dstStage starts.
    void barrier(VkImageLayout from, VkImageLayout to, VkAccessFlags srcAccess, VkAccessFlags dstAccess,
                 VkPipelineStageFlags srcStage, VkPipelineStageFlags dstStage)
    {
        VkImageMemoryBarrier b{};
        b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        b.srcAccessMask = srcAccess;
        b.dstAccessMask = dstAccess;
        b.oldLayout = from;
        b.newLayout = to;
        // IGNORED on both sides means that the image stays with its queue family and just its
        // layout changes.
        b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.image = image_;
        b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        f_->vkCmdPipelineBarrier(cb_, srcStage, dstStage, 0, 0, nullptr, 0, nullptr, 1, &b);
    }

    // Borrowed, as are the device functions below, so the host has to outlive this object.
    VulkanTestHost& host_;
    QVulkanDeviceFunctions* f_;
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* context_ = nullptr;
    // The backend is given the address of this struct, so it is a member and not a local of the
    // constructor.
    Loader loader_{};
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory imageMemory_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    VkBuffer readback_ = VK_NULL_HANDLE;
    VkDeviceMemory readbackMemory_ = VK_NULL_HANDLE;
    VkCommandPool pool_ = VK_NULL_HANDLE;
    VkCommandBuffer cb_ = VK_NULL_HANDLE;
};

// Returns the RGBA8 bytes as one word. On a little-endian machine red is the lowest byte and alpha
// the highest, so opaque red is 0xFF0000FF. Pixel (20, 20) is word 20 * 256 + 20 = 5140.
std::uint32_t pixel(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y)
{
    return pixels[y * kSize + x];
}

// A device brought up on lavapipe and an offscreen GUI on it.
class ImGuiVulkanBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body but still run TearDown(),
        // where resetting a null gui does nothing.
        ASSERT_TRUE(host.bringUp());
        gui = std::make_unique<OffscreenGui>(host);
        ASSERT_TRUE(gui->ready);
        // Cleared after the GUI is built, so that a test counts just what its own frames cause.
        calls.draws = calls.submits = 0;
        calls.scissors.clear();
    }
    // The GUI uses the host's device in its destructor, so it has to go first. The member order
    // below gives the same sequence.
    void TearDown() override { gui.reset(); }

    VulkanTestHost host;
    std::unique_ptr<OffscreenGui> gui;
};

} // namespace

TEST_F(ImGuiVulkanBackendTest, DrawsClippedRectanglesAndSkipsOnesOutsideTheTarget)
{
    ImDrawData* data = gui->frame(256.0f, 256.0f, [](ImDrawList& list) {
        // Red, clipped to its left half; green, clipped to a rectangle beyond the target.
        list.PushClipRect(ImVec2(0, 0), ImVec2(48, 256));
        // The rectangle spans x from 16 to 80 and the clip ends at 48. Pixel (20, 20) is therefore
        // red, while (60, 20) is inside the rectangle but cut away.
        list.AddRectFilled(ImVec2(16, 16), ImVec2(80, 80), IM_COL32(255, 0, 0, 255));
        list.PopClipRect();
        list.PushClipRect(ImVec2(300, 300), ImVec2(400, 400));
        // This one would cover pixel (150, 150) if its clip were ignored. The clip starts at 300,
        // beyond the 256 pixels of the target, so nothing of it remains.
        list.AddRectFilled(ImVec2(100, 100), ImVec2(400, 400), IM_COL32(0, 255, 0, 255));
        list.PopClipRect();
    });
    const std::vector<std::uint32_t> pixels = gui->record(data);

    EXPECT_EQ(pixel(pixels, 20, 20), 0xFF0000FFu) << "red inside its clip rectangle";
    EXPECT_EQ(pixel(pixels, 60, 20), 0xFF000000u) << "red clipped at x = 48";
    EXPECT_EQ(pixel(pixels, 150, 150), 0xFF000000u) << "green lies outside the target: skipped";
    // The two clip rectangles give two draw commands, of which the backend may issue just the red
    // one.
    EXPECT_EQ(calls.draws, 1);
    EXPECT_EQ(calls.submits, 1) << "the font atlas was uploaded with the first frame";
    // The drawn command's scissor, then the whole framebuffer at the end: nothing for the skipped one.
    ASSERT_EQ(calls.scissors.size(), 2u);
    EXPECT_EQ(calls.scissors[0].offset.x, 0);
    EXPECT_EQ(calls.scissors[0].extent.width, 48u);
    EXPECT_EQ(calls.scissors[0].extent.height, 256u);
    EXPECT_EQ(calls.scissors[1].extent.width, kSize);
    // Checked last, so that messages raised while recording and submitting count as well.
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST_F(ImGuiVulkanBackendTest, AnEmptyFramebufferRecordsNothingNotEvenTheAtlasUpload)
{
    // One zero side is enough for an empty framebuffer. The rectangle is still added, so there is
    // draw data that the backend has to turn down.
    ImDrawData* data = gui->frame(0.0f, 256.0f, [](ImDrawList& list) {
        list.AddRectFilled(ImVec2(16, 16), ImVec2(80, 80), IM_COL32(255, 0, 0, 255));
    });
    (void)gui->record(data);
    // record() still clears, submits and copies its target here, but none of that goes through the
    // logged functions.
    EXPECT_EQ(calls.draws, 0);
    EXPECT_EQ(calls.submits, 0);
    EXPECT_TRUE(calls.scissors.empty());
    ASSERT_FALSE(ImGuiExt::textures().empty());
    // The record keeps its request, so a later frame with a real size can still create the
    // texture.
    EXPECT_EQ(ImGuiExt::textures().back()->status, ImGuiExt::ImTextureStatus::WantCreate);
}

TEST_F(ImGuiVulkanBackendTest, ARetiredAtlasTextureLivesForImageCountFrames)
{
    const auto square = [](ImDrawList& list) { list.AddRectFilled(ImVec2(0, 0), ImVec2(8, 8), IM_COL32_WHITE); };
    (void)gui->record(gui->frame(256.0f, 256.0f, square));
    // A plain pointer into a record that the texture list owns. It stays valid until a frame start
    // drops the record, so old must not be read after the last frame() of this test.
    ImGuiExt::ImTextureData* old = ImGuiExt::textures().back().get();
    ASSERT_EQ(old->status, ImGuiExt::ImTextureStatus::OK);
    ASSERT_NE(old->texId, nullptr);

    // A font rebuild retires the old atlas record and makes a new one.
    ImGuiExt::updateFontAtlasTexture();
    EXPECT_EQ(old->status, ImGuiExt::ImTextureStatus::WantDestroy);
    // With an image count of 3 this runs for frames 1 and 2, and the backend's data for the old
    // texture has to survive both.
    for (std::uint32_t frame = 1; frame < kImageCount; ++frame) {
        (void)gui->record(gui->frame(256.0f, 256.0f, square));
        EXPECT_NE(old->backendUserData, nullptr) << "frame " << frame << " may still be in flight with it";
    }
    // Taken before the third frame, while the retired record is still listed beside its
    // replacement.
    const std::size_t listed = ImGuiExt::textures().size();
    std::vector<std::uint32_t> pixels = gui->record(gui->frame(256.0f, 256.0f, square));
    // The third frame destroys the texture but leaves its record in the list, now marked
    // Destroyed, so the size has not changed yet.
    EXPECT_EQ(ImGuiExt::textures().size(), listed);
    EXPECT_EQ(old->backendUserData, nullptr);
    EXPECT_EQ(old->status, ImGuiExt::ImTextureStatus::Destroyed);
    EXPECT_EQ(pixel(pixels, 4, 4), 0xFFFFFFFFu) << "drawn with the new atlas";
    // Destroyed records leave the list at the next frame start.
    (void)gui->frame(256.0f, 256.0f, square);
    EXPECT_EQ(ImGuiExt::textures().size(), listed - 1);
}

