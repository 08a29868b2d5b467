// The library below and ImGui are allowed; Vulkan is not named by the row.
#include "low/Low.h"
#include <imgui.h>
#include <vulkan/vulkan.h>
