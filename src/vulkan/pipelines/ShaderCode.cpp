// The shader blob and index come from the build (cmake/Shaders.cmake); the modules are stored
// plainly as 32-bit words, so the table is naturally aligned for vkCreateShaderModule.
#include "vulkan/pipelines/ShaderCode.h"

#include <cstring>                 // std::memcpy
#include <fmt/format.h>            // fmt::format
#include <QtGlobal>                // qFatal
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

namespace {

// A leading zero word keeps the array non-empty in a build without shaders; offsets skip it.
constexpr uint32_t kBlob[] = {
    0u,
#include "shaders/ShaderBlob.inc"
};

constexpr ShaderIndexEntry kIndex[kShaderCount] = {
#include "shaders/ShaderIndex.inc"
};

} // namespace

const ShaderIndexEntry* shaderIndex() { return kIndex; }

void loadShaderCode(ShaderCode& holder)
{
    if (holder.index < 0 || holder.index >= static_cast<int32_t>(kShaderCount))
        qFatal("loadShaderCode: shader index %d out of range", holder.index);
    const ShaderIndexEntry& entry = kIndex[holder.index];
    holder.code.clear();
    holder.code.reserve(entry.size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(kBlob + 1) + entry.offset;
    holder.code.insert(holder.code.end(), bytes, bytes + entry.size);
}

ShaderCode::~ShaderCode() { destroyModule(); }

void ShaderCode::destroyModule()
{
    if (module != VK_NULL_HANDLE && context != nullptr && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyShaderModule(context->device, module, nullptr);
    module = VK_NULL_HANDLE;
}

bool ShaderCode::createModule()
{
    destroyModule();
    if (code.empty() || code.size() % 4 != 0) {
        // A module this build does not carry: report it like a failed creation, without the call.
        if (context->instance != nullptr)
            appendVulkanMessage(*context->instance, fmt::format("vkCreateShaderModule failed and returned {:s}.",
                                                                vkResultName(VK_ERROR_INVALID_SHADER_NV)));
        return false;
    }
    moduleInfo = {VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0, code.size(),
                  reinterpret_cast<const uint32_t*>(code.data())};
    const VkResult r = context->functions->vkCreateShaderModule(context->device, &moduleInfo, nullptr, &module);
    if (r != VK_SUCCESS) {
        module = VK_NULL_HANDLE;
        if (context->instance != nullptr)
            appendVulkanMessage(*context->instance,
                                fmt::format("vkCreateShaderModule failed and returned {:s}.", vkResultName(r)));
        return false;
    }
    return true;
}

} // namespace Tolmerand::Vulkan
