// The eight view switches of a render view's view parameter block. Their place in the block is
// fixed: the output pass pushes the block as it lies, so the switches stay eight 32-bit words.
#pragma once

#include <cstdint>  // int32_t

namespace Tolmerand::Vulkan {

struct ViewSwitches {
    std::int32_t viewFlag = 0;      // the word behind the frame's view flag
    std::int32_t unused[4] = {0, 0, 0, 0};
    std::int32_t fxaa = 1;          // the FXAA renderer feature, written by the viewport window
    // The cursor over the view image in whole pixels from its top-left corner; -1 and -1 when it
    // is not over the image (kept by the viewport window, read by the passes).
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
};
static_assert(sizeof(ViewSwitches) == 8 * sizeof(std::int32_t), "the view parameter block holds eight switches");

} // namespace Tolmerand::Vulkan
