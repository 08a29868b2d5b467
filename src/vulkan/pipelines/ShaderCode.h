// The built-in shader table (46 SPIR-V modules by index, compiled from shaders/ at build time
// and stored plainly) and the per-stage holder that turns a module into a VkShaderModule.
#pragma once
#include <cstdint>               // uint8_t, uint32_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // VkShaderModule

namespace Tolmerand::Vulkan {

struct VulkanContext;

inline constexpr uint32_t kShaderCount = 46;

// The programs of the table by index, named after their files shaders/NN_name.stage; 26, 29 and
// 36 are empty, None (-1) is no shader for a stage.
enum class ShaderId : int8_t {
    None = -1,
    SurfaceAtomic = 0, SurfaceLocked = 1, AmbientOcclusionOrthographicFix = 2, OverlayLabelFragment = 3,
    AxesFragment = 4, FacesHalfVertex = 5, CullPerspective = 6, EllipsoidHalfVertex = 7, LabelLocked = 8, Cull = 9,
    Composite = 10, Blur = 11, ConeVertex = 12, BackgroundMultisample = 13, LabelAtomic = 14,
    AmbientOcclusionOrthographic = 15, SurfaceGenerateHalf = 16, EllipsoidVertex = 17, AxesVertex = 18,
    ViewOutputExport = 19, TestFill = 20, FullscreenVertex = 21, AmbientOcclusionPerspectiveFix = 22,
    SurfaceHalfVertex = 23, SphereVertex = 24, SurfaceCount = 25, SurfaceVertex = 27, Background = 28,
    SurfaceGenerate = 30, ObjectLocked = 31, OverlayLabelVertex = 32, ConeHalfVertex = 33, LabelVertex = 34,
    FullscreenFragment = 35, CylinderVertex = 37, CompositeExport = 38, CullOrthographic = 39, ObjectAtomic = 40,
    FlatFacesLocked = 41, FlatFacesAtomic = 42, AmbientOcclusionPerspective = 43, ViewOutput = 44, FacesVertex = 45,
};
// The table index of a program (-1 for None), as ShaderCode::index holds it.
constexpr int32_t shaderIndex(ShaderId id) { return static_cast<int32_t>(id); }

// The stage a holder is for (informative).
enum class ShaderStageKind : uint8_t { None = 0, Compute = 1, Vertex = 3, Fragment = 4 };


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
    int32_t index = -1; // the table index (shaderIndex); -1: no shader for this stage
    ShaderStageKind kind = ShaderStageKind::None;
    VulkanContext* context;
    VkShaderModule module = VK_NULL_HANDLE;
    VkShaderModuleCreateInfo moduleInfo{};
};

// Fills holder.code with module holder.index (0 to 45; a programming error otherwise).
void loadShaderCode(ShaderCode& holder);

} // namespace Tolmerand::Vulkan
