// The renderer's clock: seconds since program start on the steady clock, as a double.
#pragma once

namespace Tolmerand::Vulkan {

// Seconds since the render library was loaded (the start of the program).
double rendererSeconds();

} // namespace Tolmerand::Vulkan
