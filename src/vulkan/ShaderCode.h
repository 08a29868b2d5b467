// The built-in shader table (46 SPIR-V modules by index, compiled from shaders/ at build time
// and stored plainly) and the per-stage holder that turns a module into a VkShaderModule.
#pragma once
#include <cstdint>               // uint8_t, uint32_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // VkShaderModule

namespace Tolmerand::Vulkan {

struct VulkanContext;

inline constexpr uint32_t kShaderCount = 46;

struct ShaderIndexEntry {
    uint32_t offset; // bytes from the start of the blob
    uint32_t size;   // bytes; 0 for a module this build does not carry yet
};

// The index of the blob (entry i describes module i; modules follow without gaps).
const ShaderIndexEntry* shaderIndex();

class ShaderCode {
public:
    explicit ShaderCode(VulkanContext* context = nullptr) : context(context) {}
    ShaderCode(const ShaderCode&) = delete;
    ShaderCode& operator=(const ShaderCode&) = delete;
    virtual ~ShaderCode(); // destroys the module when present

    // Destroys an existing module and creates one from `code`; the error goes to the report.
    [[nodiscard]] bool createModule();
    void destroyModule();

    std::vector<uint8_t> code;
    int32_t index = -1; // -1: no shader for this stage
    int32_t kind = 0;   // 1 compute, 3 vertex, 4 fragment (informative)
    VulkanContext* context;
    VkShaderModule module = VK_NULL_HANDLE;
    VkShaderModuleCreateInfo moduleInfo{};
};

// Fills holder.code with module holder.index (0 to 45; a programming error otherwise).
void loadShaderCode(ShaderCode& holder);

} // namespace Tolmerand::Vulkan
