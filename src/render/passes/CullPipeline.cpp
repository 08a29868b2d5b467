/*
 * Sizes the push constants to the 88-byte CullPushBlock for the given shader.
 */
#include "render/passes/CullPipeline.h"

namespace Tolmerand::Vulkan {

void CullComputePipeline::setupComputePipeline88(std::int32_t shader) { setUp(sizeof(CullPushBlock), 64, 1, shader); }

} // namespace Tolmerand::Vulkan
