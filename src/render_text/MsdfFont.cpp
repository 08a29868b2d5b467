/*
 * Owns the life of one label font's atlas on the GPU and fills that atlas glyph by glyph on the
 * CPU. The constructor describes the image without creating it; uploadAtlas later creates the
 * image and sampler and copies the finished RGBA bytes in through a staging buffer. atlasWidth and
 * atlasHeight have to be set before that call, because they give both the expected byte count and
 * the copied area. generateAtlasGlyph uses none of this state and writes to the bitmap of its job.
 */
#include "render_text/MsdfFont.h"

#include <QVulkanDeviceFunctions>

#include "vulkan/CommandPools.h"      // submitImmediate
#include "vulkan/resources/GpuBufferClasses.h"  // ImageUploadBuffer
#include "msdf/AtlasGenerator.h" // AtlasGeneratorJob
#include "msdf/MsdfGenerator.h"  // generateMSDF
#include "vulkan/VulkanContext.h"     // VulkanContext
#include "vulkan/VulkanLog.h"         // logCategoryVulkan

namespace Tolmerand::Vulkan {

MsdfFont::MsdfFont(SceneRenderer* renderer, VulkanContext* context)
    : owner(renderer), atlas(context, TargetSizing::Fixed), glyphs(std::make_unique<MsdfGlyphData>())
{
    // The atlas holds distances, not colours: it is read linearly, since an sRGB view would
    // decode the bytes and move the outline away from the 0.5 level.
    atlas.imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    atlas.viewInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    atlas.imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // Nothing is created here: the set flag sends the first uploadAtlas call through atlas.create.
    atlas.dirty = 1;
}

MsdfFont::~MsdfFont() { destroy(); }

// Works on a font that was never uploaded, as null handles are skipped. The GPU must be done with
// the sampler and image, which is why evictUnusedFonts waits for the device before it erases
// fonts.
void MsdfFont::destroy()
{
    VulkanContext* context = atlas.context;
    if (sampler != VK_NULL_HANDLE && context != nullptr && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroySampler(context->device, sampler, nullptr);
    sampler = VK_NULL_HANDLE;
    if (context != nullptr && (atlas.image != VK_NULL_HANDLE || atlas.view != VK_NULL_HANDLE))
        atlas.destroy();
}

bool MsdfFont::uploadAtlas(const std::uint8_t* bytes, std::size_t length)
{
    VulkanContext* context = atlas.context;
    if (context == nullptr || context->device == VK_NULL_HANDLE)
        return false;
    if (atlas.dirty != 0) {
        destroy();
        if (!atlas.create()) {
            qCWarning(logCategoryVulkan(), "Warning! Cannot create VkImage for the font atlas.");
            return false;
        }
    }
    if (createSampler(*context, atlas.samplerInfo, &sampler) != VK_SUCCESS) {
        qCWarning(logCategoryVulkan(), "Warning! Cannot create VkSampler for the font atlas.");
        return false;
    }
    // The factors are widened first so that the product is formed in 64 bits. An atlas of 1024 ×
    // 512 needs exactly 1024 × 512 × 4 = 2097152 bytes; one byte more or less is refused.
    const std::uint64_t expected = static_cast<std::uint64_t>(atlasWidth) * static_cast<std::uint64_t>(atlasHeight) * 4;
    if (length == 0 || bytes == nullptr || length != expected)
        return false;
    ImageUploadBuffer staging(context, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    staging.data.assign(bytes, bytes + length);
    if (!staging.sync()) {
        staging.destroy();
        return false;
    }
    const bool submitted = submitImmediate(*context, [&](VkCommandBuffer commandBuffer) {
        recordTargetUpload(*context, commandBuffer, atlas, staging.buffer, static_cast<std::uint32_t>(atlasWidth),
                           static_cast<std::uint32_t>(atlasHeight));
    });
    // The submission has blocked until the copy ended, so the staging buffer is no longer in use.
    staging.destroy();
    return submitted;
}

// True also comes back for skipped glyphs and bad indices, so it does not tell whether pixels were
// written.
bool generateAtlasGlyph(Msdf::AtlasGeneratorJob& job, int glyphIndex, int threadIndex)
{
    if (glyphIndex < 0 || glyphIndex >= job.glyphCount || threadIndex < 0
        || threadIndex >= static_cast<int>(job.scratch.size()) || threadIndex >= static_cast<int>(job.attributes.size()))
        return true;
    const Msdf::GlyphGeometry& glyph = job.glyphs[glyphIndex];
    if (glyph.isWhitespace())
        return true;
    int x = 0, y = 0, w = 0, h = 0;
    glyph.getBoxRect(x, y, w, h);
    if (w <= 0 || h <= 0 || job.atlas == nullptr)
        return true;
    // Scratch bitmap and attributes belong to one thread index, so two threads running at once
    // must not share an index. The bitmap is resized for each glyph because boxes differ in size.
    Msdf::Bitmap3& scratch = job.scratch[static_cast<size_t>(threadIndex)];
    scratch.resize(w, h);
    const Msdf::GeneratorAttributes& attributes = job.attributes[static_cast<size_t>(threadIndex)];
    Msdf::generateMSDF(scratch.ref(), glyph.getShape(), glyph.getBoxProjection(), glyph.getBox().range, attributes.config,
                       attributes.scanlinePass);
    job.atlas->put(x, y, scratch.ref());
    return true;
}

} // namespace Tolmerand::Vulkan
