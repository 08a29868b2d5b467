// Names of VkResult values for the failure texts "{:s} failed and returned {:s}.".
#pragma once
#include <string_view>        // std::string_view
#include <vulkan/vulkan_core.h> // VkResult

namespace Tolmerand::Vulkan {

// The enumerator's name as spelled in the Vulkan headers, "UNKNOWN_RESULT" for others.
std::string_view vkResultName(VkResult result);

} // namespace Tolmerand::Vulkan
