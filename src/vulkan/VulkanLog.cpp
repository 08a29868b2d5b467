/*
 * Keeps one log category in a function-local static, shared by all callers.
 */
#include "vulkan/VulkanLog.h"

namespace Tolmerand::Vulkan {

const QLoggingCategory& logCategoryVulkan()
{
    static const QLoggingCategory category("Quorvin.VLK");
    return category;
}

} // namespace Tolmerand::Vulkan
