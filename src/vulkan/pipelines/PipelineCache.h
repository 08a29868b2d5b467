// The device's one VkPipelineCache, persisted as the raw vkGetPipelineCacheData bytes in
// "PipelineCache.bin" of the cache directory.
#pragma once
#include <string>  // std::string

namespace Tolmerand::Vulkan {

struct PipelineCacheRecord;

// The path of "PipelineCache.bin" in `cacheDirectory`; empty when the directory is empty.
std::string pipelineCachePath(const std::string& cacheDirectory);
// Creates the cache with the file's bytes as initial data; false when vkCreatePipelineCache fails.
[[nodiscard]] bool createPipelineCache(PipelineCacheRecord& record);
// Writes the file (through a temporary file and a rename) when it can; always destroys the cache.
void savePipelineCache(PipelineCacheRecord& record);

} // namespace Tolmerand::Vulkan
