/*
 * Carries pipeline cache data from one run to the next: creation seeds the cache from a file,
 * saving writes the driver's bytes back. Loading is best effort, so a missing, oversized or
 * unreadable file gives an empty cache, not an error. Both directions build the path with the same
 * function, so an empty cache directory turns persistence off while the cache itself still works.
 * Past its first check, saving also destroys the handle, so it belongs after the last use of the
 * cache.
 */
#include "vulkan/pipelines/PipelineCache.h"

#include <QFile>                   // QFile
#include <QFileInfo>               // QFileInfo
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <vector>                  // std::vector

#include "base/AtomicFile.h"  // writeFileAtomically, logWriteFailure
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

namespace {
// The driver validates the header itself; this bound only keeps a stray huge file out of memory.
constexpr qint64 kMaxCacheFileBytes = qint64(1) << 30;
} // namespace

std::string pipelineCachePath(const std::string& cacheDirectory)
{
    if (cacheDirectory.empty())
        return {};
    std::string path = cacheDirectory;
    // back() needs the non-empty string ensured above; "/tmp/c" and "/tmp/c/" both give
    // "/tmp/c/PipelineCache.bin".
    if (path.back() != '/')
        path += '/';
    return path + "PipelineCache.bin";
}

bool createPipelineCache(PipelineCacheRecord& record)
{
    VulkanContext& context = *record.context;
    std::vector<char> bytes;
    const QString path = QString::fromStdString(pipelineCachePath(context.settings.cacheDirectory));
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxCacheFileBytes) {
            const QByteArray content = file.readAll();
            // A read error discards the partial content, leaving `bytes` empty.
            if (file.error() == QFileDevice::NoError)
                bytes.assign(content.begin(), content.end());
        }
    }
    VkPipelineCacheCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO, nullptr, 0, bytes.size(),
                                   bytes.empty() ? nullptr : bytes.data()};
    const VkResult result = context.functions->vkCreatePipelineCache(context.device, &info, nullptr, &record.handle);
    if (result != VK_SUCCESS) {
        // A null handle makes a later savePipelineCache return at its first check.
        record.handle = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreatePipelineCache() returned %s", vkResultName(result).data());
        return false;
    }
    return true;
}

void savePipelineCache(PipelineCacheRecord& record)
{
    VulkanContext& context = *record.context;
    if (!hasDeviceCapability(context, DeviceCapability::PipelineCache) || record.handle == VK_NULL_HANDLE)
        return;
    auto destroy = [&] {
        context.functions->vkDestroyPipelineCache(context.device, record.handle, nullptr);
        record.handle = VK_NULL_HANDLE;
    };
    size_t size = 0;
    // With a null data pointer the call only reports the size needed.
    if (context.functions->vkGetPipelineCacheData(context.device, record.handle, &size, nullptr) != VK_SUCCESS || size == 0)
        return destroy();
    const std::string path = pipelineCachePath(context.settings.cacheDirectory);
    if (path.empty())
        return destroy();
    std::vector<char> data(size);
    // `size` goes in as the capacity and comes back as the bytes written, so the file takes
    // `size`, not data.size(). VK_INCOMPLETE also counts as failure here, which keeps partial data
    // off the disk.
    if (context.functions->vkGetPipelineCacheData(context.device, record.handle, &size, data.data()) != VK_SUCCESS)
        return destroy();
    // A failed write never leaves a truncated cache; the cache is only rebuilt next time, so the
    // failure goes to the log alone.
    if (const FileWriteResult written = writeFileAtomically(path, std::string_view(data.data(), size)); !written)
        logWriteFailure(written);
    destroy();
}

} // namespace Tolmerand::Vulkan
