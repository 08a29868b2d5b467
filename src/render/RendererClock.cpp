/*
 * Subtracts a time point taken during static initialisation from the steady clock, so setting the
 * system time never moves the result backwards.
 */
#include "render/RendererClock.h"

#include <chrono>  // std::chrono::steady_clock

namespace Tolmerand::Vulkan {

namespace {
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
} // namespace

double rendererSeconds()
{
    const auto elapsed = std::chrono::steady_clock::now() - programStart;
    return std::chrono::duration<double>(elapsed).count();
}

} // namespace Tolmerand::Vulkan
