// The SPIR-V of the GUI backend's vertex and fragment shader (sources in the .cpp).
#pragma once
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t

namespace Tolmerand::UI {

extern const std::uint32_t kImGuiVertexShader[];
extern const std::size_t kImGuiVertexShaderWords;
extern const std::uint32_t kImGuiFragmentShader[];
extern const std::size_t kImGuiFragmentShaderWords;

} // namespace Tolmerand::UI
